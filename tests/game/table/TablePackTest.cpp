// The scene on the common pack the build generates into bin/skins.

#include "TableSceneFixture.h"

TEST_F(TableSceneTest, EveryPictureTheSceneNamesIsInTheGeneratedPack)
{
    Start(0);
    for (const TablePicture& picture : TablePictures())
        EXPECT_NE(m_scene.GetImageFrame(picture.pszName, 0).m_nImageId, 0u) << picture.pszName;
    // Room for all 33 face cells, 26 apart.
    const ImageFrameRef faces = m_scene.GetImageFrame("长牌牌面", 0);
    const ImageFrameRef upright = m_scene.GetImageFrame("牌面竖", 0);
    EXPECT_GE(faces.m_nWidth, 26 * 32 + 25);
    EXPECT_GE(upright.m_nHeight, 26 * 32 + 25);
    EXPECT_TRUE(m_sounds.m_alerts.empty()) << m_sounds.m_alerts.front();
    // The widgets made from the pack stand where they belong.
    ASSERT_NE(m_scene.m_pResultBox, nullptr);
    ASSERT_NE(m_scene.m_pStartButton, nullptr);
    EXPECT_EQ(m_scene.m_pStartButton->GetEntity()->GetX(), 512);
    EXPECT_EQ(m_scene.m_pResultBox->GetWidth(), m_scene.GetImageFrame("结算框", 0).m_nWidth);
    // A dealt own card shows its face cell.
    CCardSprite* pCard = m_scene.TakeFromWall(9);
    m_scene.GetOwnSeat()->TakeCard(pCard);
    m_scene.GetOwnSeat()->LayoutCards();
    EXPECT_EQ(pCard->GetFaceFrame().m_nSrcX, faces.m_nSrcX + 26 * GetCardAtlasCell(GetCardCode(9)));
    CFakeClock::Set(1000);
    EXPECT_EQ(m_scene.RunFrameTick(), 1);
    const CFrameSurface* pFrame = m_scene.GetPresented();
    ASSERT_NE(pFrame, nullptr);
    // The felt is not the fill of an empty scene.
    EXPECT_NE(pFrame->GetPixel(5, 5) & 0xFFFFFF, 0u);
}
