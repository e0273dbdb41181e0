/*
 * Exercises what an entity can carry: pictures, clones, drawing planes, particle emitters, point
 * sets and item lists, together with the player of timed frame sequences. An entity is created
 * with a payload kind, and a light typed wrapper around it then builds and reads the payload; the
 * state lives in the entity, so a fresh wrapper sees what an earlier one did. Pictures and planes
 * take their pixels from images registered in the fixture. Timed work moves only when a test sets
 * the fake clock and runs the world's applies, so the order of those two calls matters. Effects on
 * the screen are read from the calls the fixture's renderer records.
 */
#include "engine/ActionSteps.h"
#include "engine/CloneEntity.h"
#include "engine/ListPayloads.h"
#include "engine/ParticleEntity.h"
#include "engine/SequencePayload.h"
#include "engine/MarkupText.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"

#include "TestImages.h"
#include "WorldFixture.h"

#include <cstring>

namespace {

struct PayloadTest : WorldTest
{
    // Entities start at (50, 50) and have no payload until a wrapper's Create or Bind gives them
    // one.
    CEntity* MakeKind(int nKind, int nWidth = 10, int nHeight = 10)
    {
        return m_world.CreateEntity(nKind, "k", 50, 50, nWidth, nHeight, 0, 0, 1, 1.0);
    }
    // Frames are 4 pixels wide and stacked downwards in the image, so frame n starts at source row
    // n * nFrameHeight. Create must come before the attach, because an entity with no payload gets
    // no sprite.
    CEntity* MakePicture(uint32_t nImageId, int nFrameHeight = 2)
    {
        CEntity* p = MakeKind(PAYLOAD_PICTURE);
        CPictureEntity(p).Create(nImageId, 0, 0, 4, nFrameHeight, COLOR_NONE);
        p->AttachToRenderer(m_world.GetRenderer(), 1);
        return p;
    }

    CTestImages m_images;
};

TEST_F(PayloadTest, PictureFramesAndDelays)
{
    const uint32_t nTimed = m_images.Add("timed", 4, 2, 4, 0xFF000010, { 100, 200, 300, 400 });
    const uint32_t nPlain = m_images.Add("plain", 4, 2, 3, 0xFF000020);
    ASSERT_NE(0u, nTimed);

    CEntity* pBefore = MakeKind(PAYLOAD_PICTURE);
    EXPECT_EQ(0u, pBefore->AttachToRenderer(m_world.GetRenderer(), 1));   // no payload yet

    CEntity* pEntity = MakePicture(nTimed);
    ASSERT_TRUE(pEntity->IsAttached());
    CPictureEntity picture(pEntity);
    EXPECT_EQ(nTimed, pEntity->GetPayload()->m_nSourceId);
    EXPECT_EQ(4, picture.GetFrameCount());
    EXPECT_EQ(400, picture.SetFrame(-1));          // 65535 % 4 = 3
    EXPECT_EQ(3, picture.GetFrame());
    EXPECT_EQ(6, picture.Record()->m_nSrcY);
    // The delays of frames 0, 1 and 2 add up to 100 + 200 + 300; the end frame's own delay is not
    // counted. An end frame of 4 is out of range and gives 0.
    EXPECT_EQ(600, picture.GetTimeBetween(0, 3));
    EXPECT_EQ(0, picture.GetTimeBetween(0, 4));
    EXPECT_EQ(1000, picture.GetTotalTime());
    // Frame 1 covers 100 to 299 of the 1000 ms loop. The result is the new frame's delay, or 0
    // when the frame did not change, as at 1290.
    EXPECT_EQ(200, picture.SetFrameByTime(1250));  // 250 into the loop: frame 1
    EXPECT_EQ(1, picture.GetFrame());
    EXPECT_EQ(0, picture.SetFrameByTime(1290));    // still frame 1
    // Time 0 does not select frame 0. The picture stays on frame 1, which is why the next step
    // lands on frame 2 with its delay of 300 and source row 4.
    EXPECT_EQ(0, picture.SetFrameByTime(0));
    EXPECT_EQ(300, picture.NextFrame());
    EXPECT_EQ(4, picture.Record()->m_nSrcY);

    CPictureEntity plain(MakePicture(nPlain));
    // An image without stored delays counts 100 ms a frame, hence 300 for three frames, yet
    // selecting a frame still returns 0.
    EXPECT_EQ(100, plain.GetFrameDelay(1));
    EXPECT_EQ(0, plain.SetFrame(2));               // no stored delays
    EXPECT_EQ(300, plain.GetTotalTime());
    EXPECT_EQ(0, plain.NextFrame());
    EXPECT_EQ(0, plain.GetFrame());                // wrapped

    // A picture may name an image that does not exist; it then has no frames, and the calls must
    // give 0 instead of dividing by the frame count.
    CPictureEntity unknown(MakePicture(12345));
    EXPECT_EQ(0, unknown.GetFrameCount());
    EXPECT_EQ(0, unknown.SetFrame(1));
    EXPECT_EQ(0, unknown.GetFrameDelay(0));
    EXPECT_EQ(0, CPictureEntity(MakeKind(PAYLOAD_NONE)).SetFrame(1));   // not a picture
}

TEST_F(PayloadTest, PictureNextFrameUpdatesOnlyVisibleAttachedEntities)
{
    const uint32_t nId = m_images.Add("next", 4, 2, 2, 0xFF000030);
    CEntity* pEntity = MakePicture(nId);
    pEntity->Hide();
    // Update runs before the list is cleared, so that whatever hiding sends to the renderer is not
    // counted against NextFrame.
    pEntity->Update();
    m_pRenderer->m_calls.clear();
    CPictureEntity(pEntity).NextFrame();
    EXPECT_TRUE(m_pRenderer->m_calls.empty());
    pEntity->Show();
    CPictureEntity(pEntity).NextFrame();
    // The one call covers Show and NextFrame together.
    EXPECT_EQ(1u, m_pRenderer->m_calls.size());
}

TEST_F(PayloadTest, CloneNamesTheSourceSpriteAndMayCopyItsLook)
{
    const uint32_t nId = m_images.Add("clone", 4, 2, 1, 0xFF000040);
    CEntity* pSource = MakePicture(nId);
    pSource->SetSize(30, 20);
    pSource->SetRotation(45);
    pSource->SetAlpha(0.5);
    CEntity* pClone = MakeKind(PAYLOAD_CLONE);
    // The clone records the source's sprite id, so the source has to be attached first;
    // MakePicture has done that.
    CCloneEntity(pClone).Bind(pSource, 1);
    ASSERT_NE(nullptr, CCloneEntity(pClone).Record());
    EXPECT_EQ(pSource->GetSpriteId(), CCloneEntity(pClone).Record()->m_nSourceSprite);
    EXPECT_EQ(1, CCloneEntity(pClone).Record()->m_nSourceLayer);
    EXPECT_EQ(30, pClone->GetWidth());
    EXPECT_EQ(45, pClone->GetRotation());
    EXPECT_EQ(0.5, pClone->GetAlpha());
    EXPECT_EQ(50, pClone->GetX());

    CEntity* pSecond = MakeKind(PAYLOAD_CLONE);
    CCloneEntity(pSecond).Bind(pClone, 1);       // a clone of a clone is refused
    CCloneEntity(pSecond).Bind(nullptr, 1);
    // A refused Bind leaves the entity without a payload instead of with a half-filled one.
    EXPECT_EQ(nullptr, pSecond->GetPayload());
}

// Pixels of a plane: B in the low byte, alpha in the top one.
const uint32_t kRed = 0xFFFF0000;
// Colour arguments carry red in the low byte, the reverse of a pixel. That is why the fill
// 0x0000FF below reads back as kRed and the border 0xFF0000 as kBlue.
const uint32_t kBlue = 0xFF0000FF;

TEST_F(PayloadTest, PlaneFillPixelsBorderAndKey)
{
    CEntity* pEntity = MakeKind(PAYLOAD_PLANE, 1, 1);
    CPlaneEntity plane(pEntity);
    // A side of 0 is refused and creates nothing. The valid Create also sets the entity's size,
    // here from 1 x 1 to 4 x 3.
    plane.Create(0, 5, 0, 0x0000FF);
    EXPECT_EQ(nullptr, pEntity->GetPayload());
    plane.Create(4, 3, 0, 0x0000FF);
    ASSERT_NE(nullptr, plane.GetBits());
    EXPECT_EQ(4, pEntity->GetWidth());
    EXPECT_EQ(3, pEntity->GetHeight());
    EXPECT_EQ(kRed, plane.GetBits()[0]);
    EXPECT_EQ(std::string("宋体"), plane.Record()->m_font.szFace);
    EXPECT_EQ(1, plane.Record()->m_font.nSize);

    // COLOR_NONE as fill clears the alpha too, so the pixels become 0 and not opaque black.
    plane.SetFillColor(COLOR_NONE);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(0u, plane.GetBits()[i]);

    plane.SetFillColor(0x00FF00);
    plane.DrawBorder(0xFF0000);
    plane.SetPixel(4, 0, 0);       // outside: ignored
    plane.SetPixel(-1, 0, 0);
    const uint32_t g = 0xFF00FF00;
    const uint32_t b = kBlue;
    // In the 4 x 3 plane only pixels 5 and 6 are inside the border. The two SetPixel calls with x
    // = 4 and x = -1 must not spill into a neighbouring row.
    EXPECT_EQ((std::vector<uint32_t>{ b, b, b, b, b, g, g, b, b, b, b, b }),
              std::vector<uint32_t>(plane.GetBits(), plane.GetBits() + 12));

    plane.GetBits()[5] = 0xFFFF00FF;   // the key colour drawn opaque
    plane.ApplyColorKey();
    // Keying clears only the alpha byte and keeps the colour, and it leaves pixels of other
    // colours as they were.
    EXPECT_EQ(0x00FF00FFu, plane.GetBits()[5]);
    EXPECT_EQ(g, plane.GetBits()[6]);
    EXPECT_EQ(0u, ColorToPixel(COLOR_NONE, COLOR_NONE) >> 24);
}

TEST_F(PayloadTest, PlaneResizeScalesPixelsButNotTheEntity)
{
    CEntity* pEntity = MakeKind(PAYLOAD_PLANE);
    CPlaneEntity plane(pEntity);
    plane.Create(2, 1, 0, 0x0000FF);
    plane.SetPixel(1, 0, 0xFF0000);
    // Doubling both sides turns the row red, blue into two rows of red, red, blue, blue. Record
    // and payload take the new size, while the entity keeps the width of 2 that Create gave it.
    plane.Resize(4, 2);
    EXPECT_EQ(4, plane.Record()->m_nWidth);
    EXPECT_EQ(2, plane.Record()->m_nHeight);
    EXPECT_EQ(4, pEntity->GetPayload()->m_nWidth);
    EXPECT_EQ(2, pEntity->GetWidth());
    EXPECT_EQ((std::vector<uint32_t>{ kRed, kRed, kBlue, kBlue, kRed, kRed, kBlue, kBlue }),
              std::vector<uint32_t>(plane.GetBits(), plane.GetBits() + 8));
    plane.Resize(0, 3);            // refused
    EXPECT_EQ(4, plane.Record()->m_nWidth);
}

TEST_F(PayloadTest, PlaneTextUsesItsOwnStateAndGivesTheSharedDrawerItsBack)
{
    CTextDrawer shared;
    shared.Init(nullptr);
    shared.SetFont(30, 700, "黑体", 0, 0);
    FontState before;
    shared.GetFontState(&before);

    CEntity* pEntity = MakeKind(PAYLOAD_PLANE);
    CPlaneEntity plane(pEntity);
    plane.Create(40, 40, 0, 0x000000);
    // With 0 the plane keeps its own font while borrowing the drawer; with 1, at the end of the
    // test, it takes over the drawer's font and so its size of 30.
    plane.AttachTextDrawer(&shared, 0);
    plane.SetFont(12, 400, "宋体");
    // The size tag changes the font in the middle of the text, so a drawer that was not restored
    // would show it in the comparison below.
    plane.DrawText(0, 0, "ab<size=20>cd");
    FontState after;
    shared.GetFontState(&after);
    EXPECT_EQ(0, memcmp(&before, &after, sizeof(FontState)));

    plane.SetTextAndFit("ab<break>cd");
    // A second drawer, given the plane's recorded font, measures the same text independently. The
    // shared one cannot serve here because it holds its own font of size 30.
    CTextDrawer reference;
    reference.Init(nullptr);
    reference.SetFontState(plane.Record()->m_font);
    int nWidest = 0, nHeight = 0;
    reference.MeasureString(0, 0, "ab<break>cd", &nWidest, &nHeight);
    EXPECT_EQ(nWidest, plane.Record()->m_nWidth);
    EXPECT_EQ(nHeight, plane.Record()->m_nHeight);
    EXPECT_GT(nHeight, 12);        // two lines
    for (int i = 0; i < nWidest * nHeight; ++i)
        ASSERT_EQ(0xFF000000u, plane.GetBits()[i]) << i;   // nothing drawn

    plane.AttachTextDrawer(&shared, 1);
    EXPECT_EQ(30, plane.Record()->m_font.nSize);
}

TEST_F(PayloadTest, PlaneBlitDrawsThePictureInsideThePlaneOnly)
{
    const uint32_t nId = m_images.Add("blit", 4, 4, 1, 0xFF123456);
    CEntity* pEntity = MakeKind(PAYLOAD_PLANE);
    CPlaneEntity plane(pEntity);
    plane.Create(8, 8, 0, 0x000000);
    const ImageFrameRef frame = { nId, 0, 0, 4, 4, nullptr };
    // BlitImage takes the top left corner, so a 4 x 4 picture at (2, 2) covers 2 to 5 in both
    // directions.
    plane.BlitImage(2, 2, frame, 4, 4, 0, 1.0, COLOR_NONE);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool bInside = x >= 2 && x < 6 && y >= 2 && y < 6;
            EXPECT_EQ(bInside ? 0xFF123456u : 0xFF000000u, plane.GetBits()[y * 8 + x]) << x << "," << y;
        }
    // Setting the fill colour repaints the whole plane, which wipes the first picture before the
    // centred draws.
    plane.SetFillColor(0);
    plane.BlitImageCentered(20, 20, frame, 4, 4, 0, 1.0, COLOR_NONE);   // wholly outside
    plane.BlitImageCentered(0, 0, { 0, 0, 0, 4, 4, nullptr }, 4, 4, 0, 1.0, COLOR_NONE);   // no image
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(0xFF000000u, plane.GetBits()[i]);
    // Centred on (0, 0) the picture spans -2 to 1, so only its lower right quarter lands on the
    // plane: (1, 1) is painted and (2, 2) is not.
    plane.BlitImageCentered(0, 0, frame, 4, 4, 0, 1.0, COLOR_NONE);     // partly inside: clipped
    EXPECT_EQ(0xFF123456u, plane.GetBits()[0]);
    EXPECT_EQ(0xFF123456u, plane.GetBits()[1 * 8 + 1]);
    EXPECT_EQ(0xFF000000u, plane.GetBits()[2 * 8 + 2]);
}

// Particles of these tests live two steps and move one pixel right a step.
Particle* TwoStepCreate(void*)
{
    // The memory comes from calloc, so it must be released with free, and the fields not set here
    // start at 0.
    auto* p = static_cast<Particle*>(calloc(1, sizeof(Particle)));
    p->m_nLife = 2;
    p->m_nVx = 1;
    return p;
}

TEST_F(PayloadTest, EmitterEmitsByPeriodAndEndsOneStepAfterTheLastParticle)
{
    const uint32_t nId = m_images.Add("spark", 4, 2, 1, 0xFF0000AA);
    m_world.SetFrameInterval(30);
    CEntity* pEntity = MakeKind(PAYLOAD_PARTICLES);
    pEntity->MoveTo(100, 50);
    CParticleEntity emitter(pEntity);
    // The sprite is cut from the 4 x 2 image starting at column 2, which leaves 2 x 2 pixels of
    // the 10 x 10 asked for. Index 3 is then its last pixel.
    emitter.Create(nId, 2, 0, 10, 10);      // cut to 2 x 2
    ASSERT_NE(nullptr, emitter.Record());
    EXPECT_EQ(2, emitter.Record()->m_nSpriteWidth);
    EXPECT_EQ(2, emitter.Record()->m_nSpriteHeight);
    EXPECT_EQ(0xFF0000AAu, emitter.Record()->m_pSprite[3]);
    emitter.SetCallbacks(TwoStepCreate, DefaultParticleUpdate);
    // Five particles in total, one for each 100 ms period.
    emitter.SetEmission(5, 100, nullptr);
    ASSERT_NE(0u, pEntity->AttachToRenderer(m_world.GetRenderer(), 2));
    CWorldObject* pScene = MakeWidget(1);
    ASSERT_NE(0u, pScene->ApplyParticles(pEntity, 0, 77, nullptr, 0));

    struct { UINT t; int nLive; int nToEmit; } steps[] = {
        { 30, 0, 5 }, { 100, 0, 5 },     // not more than one period yet
        { 350, 3, 2 },                    // a late frame emits the 3 periods at once
        { 380, 0, 2 },                    // all three lived two steps
        { 600, 2, 0 }, { 630, 0, 0 },
    };
    for (const auto& s : steps) {
        CFakeClock::Set(s.t);
        m_world.RunApplies();
        EXPECT_EQ(s.nLive, emitter.Record()->m_nLive) << s.t;
        EXPECT_EQ(s.nToEmit, emitter.Record()->m_nToEmit) << s.t;
    }
    // At 630 the last particle is gone but the emitter still runs. The next step notices that
    // nothing is alive or left to emit, stops it and posts the message.
    EXPECT_EQ(0, m_world.GetMessageCount());
    CFakeClock::Set(660);
    m_world.RunApplies();
    EXPECT_EQ(1, m_world.GetMessageCount());
    EXPECT_FALSE(emitter.Record()->m_bRunning);
    ASSERT_FALSE(m_pRenderer->m_invalidRects.empty());
    // The first invalid rectangle belongs to the burst at 350, before any movement: a 2 x 2 sprite
    // centred on (100, 50) spans 99 to 101 and 49 to 51.
    const RECT rc = m_pRenderer->m_invalidRects.front();   // three particles at the centre, 2 x 2 sprites
    EXPECT_EQ((std::vector<LONG>{ 99, 49, 101, 51 }), (std::vector<LONG>{ rc.left, rc.top, rc.right, rc.bottom }));
    EXPECT_EQ(pEntity->GetSpriteId(), m_pRenderer->m_invalidated.front().second);
}

TEST_F(PayloadTest, ParticleCallbacks)
{
    Particle* p = DefaultParticleCreate(nullptr);
    EXPECT_EQ(100, p->m_nLife);
    EXPECT_EQ(1.0, p->m_dAlpha);
    EXPECT_GE(p->m_nVx, -5);
    EXPECT_LT(p->m_nVx, 5);
    p->m_nLife = 2;
    p->m_nVx = 3;
    // Alpha is the life before this step over 100, so 2 gives 0.02. The second call uses up the
    // last step and returns 0 but leaves the particle allocated; freeing it is the caller's task.
    EXPECT_EQ(1, DefaultParticleUpdate(p, nullptr));
    EXPECT_EQ(3, p->m_nOffsetX);
    EXPECT_EQ(0.02, p->m_dAlpha);
    EXPECT_EQ(0, DefaultParticleUpdate(p, nullptr));
    free(p);

    ParticlePresetSettings settings = { 0, 0, 0, 0, 2 };   // a life limit of 0 must not divide by zero
    p = ParticlePresetCreate(&settings);
    EXPECT_EQ(1, p->m_nLife);
    EXPECT_EQ(0, p->m_nOriginX);
    EXPECT_GE(p->m_nVy, 1);
    p->m_nVx = 4;
    p->m_nVy = 2;
    p->m_nLife = 3;
    // The settings are read again on each update, so the new limit counts at once: life 3 of 4
    // gives an alpha of 0.75.
    settings.m_nLifeLimit = 4;
    EXPECT_EQ(1, ParticlePresetUpdate(p, &settings));
    EXPECT_EQ(-6, p->m_nOffsetY);                           // rises by the grown speed
    EXPECT_EQ(0.75, p->m_dAlpha);
    free(p);
}

TEST_F(PayloadTest, SequencePlaysItsTracksAndSurvivesLongGaps)
{
    // Image 1 shows for 100 ms and image 2, at source row 5, for 50 ms, which makes up the track's
    // 150 ms. No track follows it.
    SequenceItem items[] = { { 1, 0, 0, 100 }, { 2, 0, 5, 50 } };
    SequenceTrack track = { 10, 5, items, 2, 150, nullptr };
    // Each scenario starts from a fresh record, because the player keeps its start time, flags and
    // repeat count in it. The first call made with a playing record sets the start time.
    auto start = [&](int nFlags) {
        SequenceRecord r = {};
        r.m_bActive = 1;
        r.m_pTrack = &track;
        r.m_dSpeed = 1.0;
        r.m_nFlags = SEQ_PLAYING | nFlags;
        return r;
    };
    SequenceRecord r = start(0);
    EXPECT_EQ(1, FrameSequencePlayer(&r, 1000));
    EXPECT_EQ(1u, r.m_nImageId);
    EXPECT_EQ(10, r.m_nWidth);
    EXPECT_EQ(1, FrameSequencePlayer(&r, 1120));
    EXPECT_EQ(2u, r.m_nImageId);
    EXPECT_EQ(5, r.m_nSrcY);
    EXPECT_EQ(0, FrameSequencePlayer(&r, 1150));           // the only track ended
    EXPECT_FALSE(r.m_bActive);
    EXPECT_FALSE(r.m_nFlags & SEQ_PLAYING);

    r = start(SEQ_REPEAT_LAST);
    FrameSequencePlayer(&r, 1000);
    // 150020 ms are 1000 passes and 20 ms, so the start time moves by 150000 and image 1 is
    // showing. The player must get there by arithmetic on the elapsed time and not by replaying
    // from the old start.
    EXPECT_EQ(1, FrameSequencePlayer(&r, 1000 + 150020));  // a thousand passes at once
    EXPECT_EQ(1u, r.m_nImageId);
    EXPECT_EQ(151000u, r.m_nStartTime);
    r = start(SEQ_REPEAT_LAST);
    FrameSequencePlayer(&r, 1000);
    // 450 ms are exactly three passes, but the start moves by only two. The remaining 150 ms equal
    // the track's length, so this call reports an end before the next pass begins.
    EXPECT_EQ(0, FrameSequencePlayer(&r, 1450));           // ends exactly on a pass boundary
    EXPECT_EQ(1300u, r.m_nStartTime);

    r = start(SEQ_REWIND | SEQ_END_4096);
    r.m_nRepeat = 2;
    FrameSequencePlayer(&r, 1000);
    // 400 ms use up both repeats (300 ms) and stand 100 ms into the third play. At 1460 that play
    // is 160 ms old and over; the end flag's value is returned and the rewind sets the start time
    // to 0.
    EXPECT_EQ(1, FrameSequencePlayer(&r, 1400));           // third play
    EXPECT_EQ(0, r.m_nRepeat);
    EXPECT_EQ(4096, FrameSequencePlayer(&r, 1460));
    EXPECT_EQ(0u, r.m_nStartTime);

    r = start(0);
    r.m_nFlags = 0;
    r.m_nElapsed = 40;
    // While paused the start time is dragged along as now minus elapsed, 500 - 40, so that playing
    // can resume 40 ms into the track.
    EXPECT_EQ(2, FrameSequencePlayer(&r, 500));            // paused
    EXPECT_EQ(460u, r.m_nStartTime);

    // With a length of 0 there is no pass to divide by or to repeat, so even the repeating player
    // has to end.
    SequenceTrack empty = { 1, 1, nullptr, 0, 0, nullptr };
    r = start(SEQ_REPEAT_LAST);
    r.m_pTrack = &empty;
    EXPECT_EQ(0, FrameSequencePlayer(&r, 10));
    EXPECT_EQ(0, FrameSequencePlayer(&r, 100000));         // no endless replay of nothing
}

int g_nReleased = 0;
// Serves as an item's release callback: it counts the call and frees the data, which the item
// allocated with malloc.
void CountRelease(void* pData)
{
    ++g_nReleased;
    free(pData);
}

TEST_F(PayloadTest, PointSetsAndItemListsAreFreedWithTheirEntity)
{
    CEntity* pPoints = MakeKind(PAYLOAD_POINT_SET);
    CPointSetEntity(pPoints).Create();
    CPointSetEntity(pPoints).Create();             // the first record is freed
    ASSERT_NE(nullptr, CPointSetEntity(pPoints).Record());
    EXPECT_EQ(36, pPoints->GetPayload()->m_nRecordSize);
    EXPECT_EQ(2u, pPoints->GetPayload()->m_nExtra);

    // The array is handed over to the list and not freed here. The second item has no callback,
    // which the list must tolerate when it is destroyed.
    auto* pItems = static_cast<ListItem*>(calloc(2, sizeof(ListItem)));
    pItems[0] = { 0, malloc(4), 0, CountRelease };
    pItems[1] = { 0, nullptr, 0, nullptr };
    CEntity* pList = MakeKind(PAYLOAD_ITEM_LIST);
    CItemListEntity(pList).Create(pItems, 2, 1);
    ASSERT_EQ(2u, CItemListEntity(pList).Record()->size());
    ASSERT_TRUE(pPoints->AttachToRenderer(m_world.GetRenderer(), 1));

    // The count is reset after Create, so it shows only the releases made by deleting the entity.
    g_nReleased = 0;
    m_world.DeleteEntity(pList->GetId());
    EXPECT_EQ(1, g_nReleased);
    m_world.DeleteEntity(pPoints->GetId());
    EXPECT_EQ(0, m_world.GetEntityCount());
}

TEST_F(PayloadTest, AnimationModes)
{
    const uint32_t nId = m_images.Add("anim", 4, 2, 4, 0xFF000050, { 100, 100, 100, 100 });
    CWorldObject* pScene = MakeWidget(1);
    CEntity* pPlay = MakePicture(nId);
    CEntity* pCount = MakePicture(nId);
    CEntity* pSet = MakePicture(nId);
    // 4 is not a known mode, so no apply is made and 0 comes back. The same entity can then still
    // be given a valid one.
    EXPECT_EQ(0u, pScene->ApplyAnimate(pPlay, 4, 1, 0, 0, 0, nullptr, 0));
    EXPECT_NE(0u, pScene->ApplyAnimate(pPlay, 0, 1, 0, 0, 0, nullptr, 0));
    EXPECT_NE(0u, pScene->ApplyAnimate(pCount, 1, 2, 0, 0, 0, nullptr, 0));
    EXPECT_NE(0u, pScene->ApplyAnimate(pSet, 3, 6, 1, 0, 0, nullptr, 0));
    EXPECT_EQ(1, CPictureEntity(pSet).GetFrame());   // the start frame is selected at once

    std::vector<int> play, count;
    for (UINT t = 100; t <= 600; t += 100) {
        CFakeClock::Set(t);
        m_world.RunApplies();
        play.push_back(CPictureEntity(pPlay).GetFrame());
        count.push_back(CPictureEntity(pCount).GetFrame());
    }
    // Mode 0 plays through once and holds the last frame from 400 on. Mode 1 advances by the
    // number given, here 2, and then holds. Mode 3 jumps to the frame given, wrapped by the frame
    // count.
    EXPECT_EQ((std::vector<int>{ 0, 1, 2, 3, 3, 3 }), play);
    EXPECT_EQ((std::vector<int>{ 1, 2, 2, 2, 2, 2 }), count);
    EXPECT_EQ(2, CPictureEntity(pSet).GetFrame());   // 6 % 4
    // All three applies have ended by now, so none may stay behind in the world.
    EXPECT_FALSE(m_world.HasWork());
}

} // namespace
