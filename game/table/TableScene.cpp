// The table scene's set-up: the engine hooks, the widgets it creates, the
// chair-to-seat mapping, the tip box and the hidden command.

#include "game/table/TableScene.h"

#include "engine/EngineSupport.h"
#include "engine/SceneRenderer.h"
#include "game/table/TableText.h"

#include <algorithm>
#include <cstring>

namespace {
const char* const kSkinFolder = "skins\\Common";
const char* const kCommonPack = "skins\\common\\common.kzr";
const int kSmallScreenWidth = 780;
const int kFixedHeight = 720;
// Below this device height OnDeviceResize stops mapping pixels one to one and scales a picture
// kFixedHeight high instead.
const int kMinDeviceHeight = 670;
const int kOffScreen = -100000;
const int kHoverDelayMs = 300;
const int kDrawPixelExact = 4;
const int kDigitUnitCode = 16;
}

// The host is kept as a plain pointer, not owned, and may be null; methods that use it test it
// first.
CTableScene::CTableScene(ITableSceneHost* pApp) : m_pApp(pApp)
{
}

CTableScene::~CTableScene() = default;

// Returns the address of the host's own object, so the caller must not free it, and null when
// there is no host.
CGameInfo* CTableScene::GetGameInfo() const
{
    return m_pApp ? &m_pApp->GetGameInfo() : nullptr;
}

// ---- Set-up ----

void CTableScene::ConfigureScreen()
{
    // A small screen gets a logical size of 780 x 720; otherwise the size is left to
    // OnDeviceResize.
    if (m_pApp && m_pApp->IsSmallScreen())
        SetLogicalScreen(kSmallScreenWidth, kFixedHeight, 1);
}

void CTableScene::LoadCursors()
{
    // Must precede the loads, whose file names are given without a folder.
    SetResourceDir(kSkinFolder);
    LoadCursorFile("标准.ani", "标准", 1);
    LoadCursorFile("出牌.ani", "出牌", 1);
    // The cursor of a dragged card.
    LoadCursorFile("移牌.ani", "移牌", 1);
    // Selects by the name under which the first load registered its cursor, so it has to come
    // after it.
    SetCursorResource("标准");
}

// Loads palette, pack, background and the skill bar's pieces. A failed load is logged and the rest
// goes on; later lookups of a missing image give a frame with image id 0. It has to run before
// InitScene, whose controls are built from these images.
void CTableScene::LoadResources()
{
    Log("启动资源载入!");
    SetResourceDir(kSkinFolder);
    if (!LoadPaletteFile("pal.quad", 1))
        WriteGameLog("调色板pal.quad载入失败!");
    if (!LoadResourcePack(kCommonPack, 1, nullptr))
        WriteGameLog("资源包%s载入失败!", kCommonPack);
    const ImageFrameRef table = FindImage("大字牌桌面");
    if (table.m_nImageId)
        SetBackgroundImage(table);
    m_pSkillBar = NewResArray(0);
    // The order left, right, middle matters: CreateControls hands the pieces to the button frame
    // by index.
    const char* const apszPieces[] = { "大字牌技能栏左", "大字牌技能栏右", "大字牌技能栏中" };
    for (const char* pszPiece : apszPieces) {
        if (!m_pSkillBar)
            break;
        if (m_pSkillBar->m_nCount >= m_pSkillBar->m_nCapacity) {
            // The result goes to a local first, so a failed growth leaves the old items and their
            // pointer in place. The capacity is passed by address for the call to update.
            void* pItems = GrowResArray(m_pSkillBar->m_pItems, sizeof(ImageFrameRef), &m_pSkillBar->m_nCapacity,
                                        m_pSkillBar->m_nGrowStep);
            if (!pItems)
                break;
            m_pSkillBar->m_pItems = pItems;
        }
        // A piece whose image is missing is stored too, with image id 0, so the positions of the
        // others do not shift.
        static_cast<ImageFrameRef*>(m_pSkillBar->m_pItems)[m_pSkillBar->m_nCount++] = FindImage(pszPiece);
    }
    Log("资源载入完毕!");
}

// Builds the scene in an order that matters: chair, watcher flag and voice first, as the seats are
// created from them; then the widgets; then ResetTable, which works on seats, cards and result
// pictures; and Layout after that, to place what has been made.
void CTableScene::InitScene()
{
    Log("全局初始化开始!");
    if (m_pApp) {
        m_nOwnChair = m_pApp->GetChairNO();
        m_bWatcher = m_pApp->IsLookOn();
        m_bMandarin = m_pApp->GetSettings().nPuTongHua ? 1 : 0;
    }
    // The own chair is the base of the seat mapping and an index into the seats, so a bad number
    // is logged and replaced by chair 0.
    if (m_nOwnChair < 0 || m_nOwnChair >= kChairCount) {
        WriteGameLog("座位号%d不正确!", m_nOwnChair);
        m_nOwnChair = 0;
    }
    CreateOtherControls();
    SetFullScreenInvalidate(0);
    CreateControls();
    CreateSeats();
    CreateCardSprites();
    CreateCountdown();
    CreateResultBox();
    ResetTable();
    GetSoundPlayer().InitBass();
    SetSoundFolder("Common");
    // Only switches the sound off; with the setting on, or without a host, the player keeps its
    // state.
    if (m_pApp && !m_pApp->GetSettings().nSoundEffect)
        GetSoundPlayer().SetMute(1);
    Layout();
    CreateDragButton();
    Log("全局初始化结束!");
}

// Chooses between joining a game under way and waiting for a new one. A returning player or a
// watcher gets the table restored if state bit 0 is set; a player who is neither gets the start
// button. With the bit clear, the first two get neither.
void CTableScene::OnGameBegin()
{
    Log("游戏开始!...");
    CGameInfo* pInfo = GetGameInfo();
    const int bResuming = m_pApp && m_pApp->IsResumingGame();
    const int bLookOn = m_pApp && m_pApp->IsLookOn();
    if ((bResuming || bLookOn) && pInfo && pInfo->GetStateBit0()) {
        RestoreTable();
        if (bLookOn && m_pSeeCardsButton)
            m_pSeeCardsButton->Show();
    } else if (!bResuming && !bLookOn && m_pStartButton) {
        m_pStartButton->Show();
    }
    ShowIdleButtons();
    BringToFront();
    // Asks for the window to come to the front once more after a delay of 3000, besides the direct
    // call above.
    ApplyDelay(3000, TMSG_BRING_TO_FRONT, nullptr, 0, 0);
}

void CTableScene::OnLayout()
{
    ViewRecord view = {};
    GetViewRect(&view);
    // The origin is moved to the centre of the new view before Layout places anything; the full
    // redraw comes last, so that it shows the new positions.
    SetViewOrigin(view.m_nCenterX, view.m_nCenterY);
    Layout();
    InvalidateAll();
}

// Picks the logical screen for a new device size. From a height of 670 up, logical and device
// pixels are the same; below it the logical height is held at 720 and the picture is scaled.
void CTableScene::OnDeviceResize(int nWidth, int nHeight)
{
    CreateStretchBuffer(nWidth, nHeight);
    if (nHeight >= kMinDeviceHeight) {
        SetLogicalScreen(nWidth, nHeight, 0);
        return;
    }
    int nScreenWidth = 0, nScreenHeight = 0;
    if (m_pApp)
        m_pApp->GetScreenSize(nScreenWidth, nScreenHeight);
    if (nScreenWidth <= 0 || nScreenHeight <= 0) {
        // Without the display's resolution the device's own aspect ratio serves.
        nScreenWidth = nWidth;
        // Keeps the divisor below from being zero when the device reports no height.
        nScreenHeight = nHeight > 0 ? nHeight : 1;
    }
    // The width follows the aspect ratio at height 720: a 1920 x 1080 display gives 1920 * 720 /
    // 1080 = 1280. Multiplying before dividing keeps the precision of the integer arithmetic.
    SetLogicalScreen(nScreenWidth * kFixedHeight / nScreenHeight, kFixedHeight, 1);
}

// Redraws the one shared tip box with the new text, moves it to the pointer and fades it in.
// Without a box or a text nothing is shown. The result is 0 in either case.
int CTableScene::ShowTip(const char* pszText)
{
    CPlaneEntity plane(m_pTipBox);
    if (!m_pTipBox || !pszText)
        return 0;
    const ImageFrameRef frame = FindImage("提示框");
    // The plane is reused for each tip, so the last text has to be cleared before the frame and
    // the new text are drawn.
    plane.Fill();
    if (frame.m_nImageId)
        plane.BlitImage(0, 0, frame, frame.m_nWidth, frame.m_nHeight, 0, 1.0, COLOR_NONE);
    plane.SetTextColor(0xff0000);
    plane.SetFont(15, 400, "宋体");
    // Escaping keeps characters that the text drawing would read as markup visible as they are.
    plane.DrawText(m_pTipBox->GetWidth() / 4, m_pTipBox->GetHeight() / 4, EscapeMarkup(pszText));
    if (const InputState* pState = GetInputState())
        m_pTipBox->MoveTo(pState->m_nX, pState->m_nY - frame.m_nHeight / 2);
    // Made transparent before it is shown, so it does not flash at full strength ahead of the
    // fade.
    m_pTipBox->SetAlpha(0);
    ShowEntity(m_pTipBox, 1);
    m_pTipBox->Update();
    ApplyFade(m_pTipBox, 0.15, 0.8, 0, 0, 0, nullptr, 0, 0);
    return 0;
}

// Hides the box at once, without a fade, and returns 1 even if there is no box.
int CTableScene::HideTip()
{
    if (m_pTipBox)
        ShowEntity(m_pTipBox, 0);
    return 1;
}

void CTableScene::OnHiddenCommand()
{
    GetSoundPlayer().PlayFile(GetTableSoundFile(TABLE_SOUND_HIDDEN_COMMAND));
    const int x = GetViewWidth() / 2, y = GetViewHeight() / 2;
    CEntity* pPicture = MakePicture("lumenwisp", x, y, Z_TIP, "lumenwisp");
    // Without the image only the sound is played.
    if (!pPicture)
        return;
    CreateBlankPlane(CARD_RENDER_LAYER, x, y, pPicture->GetWidth(), pPicture->GetHeight(), COLOR_NONE);
    pPicture->SetAlpha(0);
    ShowEntity(pPicture, 1);
    // The effects up to EndEvent are gathered as stages divided by NextEvent: fade in, fade out,
    // delete. Nothing of this waits here; StartEvent sets the sequence going by the number taken
    // from BeginEvent.
    const UINT nEvent = BeginEvent();
    // The target lies above full opacity on purpose of timing: at 0.01 a step, 1.3 takes 130
    // steps, and the last 30 hold the picture fully visible before it fades.
    ApplyFade(pPicture, 0.01, 1.3, 0, 0, 0, nullptr, 0, 0);
    NextEvent();
    ApplyFade(pPicture, -0.01, 0, 0, 0, 0, nullptr, 0, 0);
    NextEvent();
    // The deletion has to be the last stage. The pointer is held only in this method, so no member
    // is left referring to the deleted picture.
    ApplyDelete(pPicture, 0, 0, 0, nullptr);
    EndEvent();
    StartEvent(nEvent);
}

// ---- Creation ----

ImageFrameRef CTableScene::FindImage(const char* pszImage)
{
    // A missing image is logged but still returned, as a frame with image id 0; callers test that
    // id before they draw.
    ImageFrameRef frame = GetImageFrame(pszImage, 0);
    if (!frame.m_nImageId)
        WriteGameLog("图片%s不存在!", pszImage);
    return frame;
}

// Makes a picture of the image's own size. It returns null when the image or the entity is
// missing, so members filled from it have to be tested before use.
CEntity* CTableScene::MakePicture(const char* pszImage, int x, int y, int nZ, const char* pszName)
{
    const ImageFrameRef frame = FindImage(pszImage);
    if (!frame.m_nImageId)
        return nullptr;
    CEntity* pPicture = CreatePictureEntity(CARD_RENDER_LAYER, x, y, frame, pszName, COLOR_NONE);
    if (pPicture) {
        pPicture->SetZ(nZ);
        pPicture->Update();
    }
    return pPicture;
}

// A plane of the size given (or of the image's size when 0) with the image drawn into it.
static CEntity* MakeImagePlane(CTableScene& scene, const ImageFrameRef& frame, int nWidth, int nHeight, int nZ,
                               const char* pszName)
{
    // Without the image only a plane of a size of its own is made.
    if (!frame.m_nImageId && (!nWidth || !nHeight))
        return nullptr;
    // Each side falls back to the image's on its own, and the creation below raises a side that is
    // not positive to 1. The tip box passes 0, 0 and takes the image's size; the base silver plate
    // passes an empty frame with 200 x 40 and becomes a blank plane.
    const int w = nWidth ? nWidth : frame.m_nWidth, h = nHeight ? nHeight : frame.m_nHeight;
    CEntity* pPlane = scene.CreatePlaneEntity(CARD_RENDER_LAYER, -100, -100, w > 0 ? w : 1, h > 0 ? h : 1,
                                              COLOR_NONE, pszName);
    if (!pPlane)
        return nullptr;
    if (frame.m_nImageId)
        CPlaneEntity(pPlane).BlitImage(0, 0, frame, frame.m_nWidth, frame.m_nHeight, 0, 1.0, COLOR_NONE);
    pPlane->SetZ(nZ);
    pPlane->Update();
    return pPlane;
}

// Creates the table's pictures, buttons and operate bar. Most positions here are provisional:
// Layout sets the real ones from the view size. It relies on LoadResources having filled the skill
// bar's array.
void CTableScene::CreateControls()
{
    SetHoverDelay(kHoverDelayMs);
    if (CInputDispatcher* pDispatcher = GetInputDispatcherPtr())
        if (CControlRecord* pRecord = pDispatcher->GetControlRecord())
            pRecord->SetHandler(INPUT_KEY_DOWN, TMSG_KEY_DOWN, 0, nullptr);

    m_pTipBox = MakeImagePlane(*this, FindImage("提示框"), 0, 0, Z_TIP, "提示框");
    m_pLogo = MakeImagePlane(*this, FindImage("logo1"), 440, 277, Z_LOGO, "logo1");
    if (m_pLogo)
        ShowEntity(m_pLogo, 1);
    m_pWaitIndicator = MakePicture("等待操作", GetViewWidth() / 2, GetViewHeight() / 2, Z_WAIT, "等待操作");
    // Kept far outside the view until PlaceGlow finds an open card to mark.
    m_pGlow = MakePicture("光晕", kOffScreen, kOffScreen, Z_GLOW, "光晕");
    m_pAutoPlayLabel = MakeImagePlane(*this, FindImage("托管中"), 160, 45, Z_AUTO_PLAY_LABEL, "托管中");
    m_pBaseSilverPlate = MakeImagePlane(*this, ImageFrameRef{}, 200, 40, Z_BASE_SILVER, "基础银");

    m_pBaseSilverDigits = new CDigitStrip;
    GetGameWorld().InstallWidget(m_pBaseSilverDigits);
    const ImageFrameRef digits = FindImage("基础分基础银数字");
    // The setup points to the local frame, so Setup has to be called while that frame is alive.
    DigitStripSetup setup = { &digits, 6, 0, 0, 0, DIGIT_BLANK_ZEROS | DIGIT_UNIT_CELL, nullptr };
    m_pBaseSilverDigits->Setup(setup);
    // The unit cell 两 is frame 1 of the digits' image.
    ImageFrameRef unit = GetImageFrame("基础分基础银数字", 1);
    // Cut to at most 40 x 40, the size given to the unit's cell below.
    unit.m_nWidth = std::min(unit.m_nWidth, 40);
    unit.m_nHeight = std::min(unit.m_nHeight, 40);
    m_pBaseSilverDigits->AddSymbol(kDigitUnitCode, "两", unit);
    m_pBaseSilverDigits->SetUnit(kDigitUnitCode);
    m_pBaseSilverDigits->SetCellSizes(0, 0, 40, 40);
    m_pBaseSilverDigits->SetCellGaps(0, -5);
    if (m_pBaseSilverPlate && m_pBaseSilverDigits->GetEntity()) {
        // The digits go to the plate's position before they are linked to it, so that the link
        // starts from a matching place.
        m_pBaseSilverDigits->MoveTo(m_pBaseSilverPlate->GetX(), m_pBaseSilverPlate->GetY());
        LinkChildEntity(m_pBaseSilverPlate, m_pBaseSilverDigits->GetEntity(), TABLE_LINK_FLAGS);
    }

    m_pStartButton = CreateImageButton("开始按钮", TMSG_START, "", kDrawPixelExact);
    // Replaces the Z that CreateImageButton gives to its buttons.
    if (m_pStartButton)
        m_pStartButton->SetZ(Z_START);
    m_pSortButton = CreateImageButton("排序按钮", TMSG_SORT, "", kDrawPixelExact);
    m_pAutoPlayButton = CreateImageButton("托管按钮", TMSG_AUTO_PLAY, "", kDrawPixelExact);
    m_pScreenshotButton = CreateImageButton("截图按钮", TMSG_SCREENSHOT, "", kDrawPixelExact);
    // Both voice buttons send the same message; which one is on view depends on m_bMandarin.
    m_pMandarinButton = CreateImageButton("普通话按钮", TMSG_VOICE_TOGGLE, "", kDrawPixelExact);
    m_pDialectButton = CreateImageButton("苍屿话按钮", TMSG_VOICE_TOGGLE, "", kDrawPixelExact);

    const ImageFrameRef seeCards = FindImage("请求看牌");
    // A missing image still yields a button, of at least 1 x 1, instead of a zero size.
    m_pSeeCardsButton = CreateAdvancedButton(TMSG_SEE_CARDS, -100, -100, seeCards.m_nWidth > 0 ? seeCards.m_nWidth : 1,
                                             seeCards.m_nHeight > 0 ? seeCards.m_nHeight : 1, 0);
    if (m_pSeeCardsButton) {
        if (seeCards.m_nImageId)
            m_pSeeCardsButton->SetImageFrames(seeCards, 0, 1.0, 1);
        m_pSeeCardsButton->SetSounds(TABLE_SOUND_DOWN, TABLE_SOUND_OVER, 0);
    }

    ButtonFrameLayout layout = {};
    // The pieces are used only as a complete set; otherwise the frame is created from an empty
    // layout.
    if (m_pSkillBar && m_pSkillBar->m_nCount == 3) {
        const ImageFrameRef* pPieces = static_cast<const ImageFrameRef*>(m_pSkillBar->m_pItems);
        layout = { pPieces[0], pPieces[1], pPieces[2] };
    }
    m_pOperateBar = CreateButtonFrame(OP_BUTTON_COUNT, &layout);
    const ImageFrameRef strip = FindImage("过吃碰杠胡消");
    for (int i = 0; i < OP_BUTTON_COUNT; ++i) {
        // The message is counted up from TMSG_PASS, so the operation messages must be consecutive
        // and in the same order as the cells of the strip image.
        CAdvancedButton* pButton = CreateAdvancedButton(TMSG_PASS + i, -100, -100, 28, 51, 1);
        m_apOperateButtons[i] = pButton;
        if (!pButton)
            continue;
        ImageFrameRef cell = strip;
        // Cuts the button's own cell out of the shared strip, 28 pixels each: button 2 starts 56
        // pixels in.
        cell.m_nSrcX = strip.m_nSrcX + 28 * i;
        cell.m_nWidth = 28;
        cell.m_nHeight = 51;
        if (strip.m_nImageId)
            pButton->SetImageFrames(cell, 0, 1.0, 1);
        pButton->SetBackColor(COLOR_NONE);
        pButton->SetSounds(TABLE_SOUND_DOWN, TABLE_SOUND_OVER, 0);
        // Each operation starts disabled, and the bar itself is hidden below.
        pButton->Enable(0);
        if (m_pOperateBar)
            m_pOperateBar->OnButton(i, pButton->GetControlRecord());
    }
    if (m_pOperateBar) {
        m_pOperateBar->SetZ(Z_OPERATE_BAR);
        m_pOperateBar->Hide();
    }
}

// Creates a button from a named image, with sounds, pointer events and an optional tip. It returns
// null if the image is missing, which is why users of the button members test them. The button
// comes back hidden, so the caller has to show it or fade it in.
CImageButton* CTableScene::CreateImageButton(const char* pszImage, int nMessage, const char* pszTip, int nDrawFlags)
{
    if (!FindImage(pszImage).m_nImageId)
        return nullptr;
    auto* pButton = new CImageButton;
    GetGameWorld().InstallWidget(pButton);
    pButton->Create(pszImage, nMessage, nullptr, 0);
    pButton->SetSounds(CVariant(TABLE_SOUND_DOWN), CVariant(TABLE_SOUND_OVER), CVariant(""));
    pButton->SetDrawFlags(nDrawFlags);
    pButton->SetEventHandler(INPUT_CLICK, EMSG_CLICK, nullptr);
    pButton->SetEventHandler(INPUT_ENTER, EMSG_POINTER_ENTER, nullptr);
    pButton->SetEventHandler(INPUT_LEAVE, EMSG_POINTER_LEAVE, nullptr);
    pButton->SetEventHandler(INPUT_LBUTTON_DOWN, EMSG_LBUTTON_DOWN, nullptr);
    pButton->SetEventHandler(INPUT_LBUTTON_UP, EMSG_LBUTTON_UP, nullptr);
    CString strTip = pszTip ? pszTip : "";
    // A tip of blanks alone counts as no tip, and then no hover handlers are set.
    strTip.Trim();
    if (!strTip.IsEmpty()) {
        const size_t nSize = strTip.GetLength() + 1;
        // The text needs a copy of its own because strTip ends with this method, while the hover
        // handler uses the text later. The size includes the closing zero.
        if (void* pText = malloc(nSize)) {
            memcpy(pText, strTip.GetString(), nSize);
            if (CControlRecord* pRecord = pButton->GetControlRecord()) {
                pRecord->SetHandler(INPUT_HOVER, 91, 0, pText);
                pRecord->SetHandler(INPUT_HOVER_END, 92, 0, nullptr);
                // The record frees the text with itself.
                pRecord->m_nFlags |= CONTROL_OWNS_DATA;
                pRecord->m_pData = pText;
            }
        }
    }
    pButton->SetZ(Z_BUTTON);
    pButton->Hide();
    return pButton;
}

void CTableScene::CreateSeats()
{
    const char* pszFolder = m_pApp ? m_pApp->GetProgramFolder() : "";
    // No separator is added between the parts, so the program folder has to end with one.
    const CString strVoices = CString(pszFolder) + "sound\\";
    // m_apSeats is indexed by chair; the place on the screen comes from GetSeatOfChair, so
    // m_nOwnChair must be final by now.
    for (int nChair = 0; nChair < kChairCount; ++nChair) {
        auto* pSeat = new CSeatArea(GetSoundPlayer());
        GetGameWorld().InstallWidget(pSeat);
        m_apSeats[nChair] = pSeat;
        pSeat->SetTable(this);
        pSeat->Setup(nChair, GetSeatOfChair(nChair), GetPlayerName(nChair), PLATE_WIDTH, PLATE_HEIGHT);
        CEntity* pPlate = pSeat->GetPlate();
        CEntity* apMarks[3] = {};
        // The order ready, dealer, disconnected is the one in which SetMarks receives them. A mark
        // without an image is passed on as null.
        const char* const apszMarks[3] = { "准备", "庄", "断线" };
        for (int i = 0; i < 3; ++i) {
            apMarks[i] = MakePicture(apszMarks[i], -100, -100, Z_PLATE, apszMarks[i]);
            if (apMarks[i] && pPlate)
                LinkChildEntity(pPlate, apMarks[i], TABLE_LINK_FLAGS);
        }
        pSeat->SetMarks(apMarks[0], apMarks[1], apMarks[2]);
        // The last argument is the dialect choice, the opposite of m_bMandarin.
        pSeat->SetVoice(strVoices, m_pApp ? m_pApp->GetPlayerGender(nChair) : 0, !m_bMandarin);
    }
    SetSoundFolder("common");
}

CString CTableScene::GetPlayerName(int nChair) const
{
    // Without a host or a record for the chair the name is empty.
    const UserRecord* pRecord = m_pApp ? m_pApp->GetPlayerRecord(nChair) : nullptr;
    if (!pRecord)
        return CString();
    // The hall's field need not end within itself.
    return CString(pRecord->szName, static_cast<int>(strnlen(pRecord->szName, sizeof(pRecord->szName))));
}

// Fills each slot with a sprite that knows its index. Which card a sprite stands for is settled
// later, in TakeFromWall.
void CTableScene::CreateCardSprites()
{
    for (int i = 0; i < kCardCount; ++i) {
        auto* pCard = new CCardSprite;
        pCard->m_nIndex = i;
        GetGameWorld().InstallWidget(pCard);
        m_apCards[i] = pCard;
    }
    m_pDealCarrier = CreatePlainEntity(CARD_RENDER_LAYER, "集合");
}

void CTableScene::CreateCountdown()
{
    m_pCountdown = new CDigitStrip;
    GetGameWorld().InstallWidget(m_pCountdown);
    const ImageFrameRef digits = FindImage("岚川数字3");
    DigitStripSetup setup = { &digits, 2, 0, 0, 0, 0, nullptr };
    m_pCountdown->Setup(setup);
    // A starting place only: Layout moves the countdown to the current chair while it is visible.
    m_pCountdown->MoveTo(GetViewWidth() / 2, GetViewHeight() - 120);
    m_pCountdown->SetValue(30);
    m_pCountdown->SetZ(Z_COUNTDOWN);
    m_pCountdown->OpenRanges();
    // The ranges are added in rising order, 5 before 10, between the opening and the closing call;
    // each brings its own digit image.
    m_pCountdown->AddRange(5, FindImage("岚川数字2"));
    m_pCountdown->AddRange(10, FindImage("岚川数字1"));
    m_pCountdown->CloseRanges();
    m_bCountdownVoice = 1;
}

// Builds the box, its two buttons, the stamps and the digit strips. The box is parked outside the
// view and the buttons are placed against its edges there, then linked to it; Layout later centres
// the box.
void CTableScene::CreateResultBox()
{
    m_pResultBox = MakeImagePlane(*this, FindImage("结算框"), 0, 0, Z_RESULT_BOX, "结算框");
    if (m_pResultBox) {
        m_pResultBox->MoveTo(-1000, -1000);
        m_pResultBox->Update();
        if (CControlRecord* pRecord = CreateEntityControl(m_pResultBox->GetId(), 0))
            pRecord->SetHandler(INPUT_LEFT_DRAG, TMSG_RESULT_DRAG, 0, nullptr);
    }
    m_pResultClose = CreateImageButton("结果框关闭按钮", TMSG_RESULT_CLOSE, "", 0);
    // Continuing sends the same message as the start button on the table.
    m_pResultContinue = CreateImageButton("结果框继续按钮", TMSG_START, "", 0);
    if (m_pResultBox) {
        const int nBoxZ = m_pResultBox->GetZ();
        CImageButton* const apButtons[2] = { m_pResultClose, m_pResultContinue };
        for (CImageButton* pButton : apButtons) {
            if (!pButton)
                continue;
            const int nHalf = pButton->GetEntity()->GetHeight() / 2;
            const int x = pButton == m_pResultClose ? m_pResultBox->GetLeft() + 114 : m_pResultBox->GetRight() - 128;
            // Leaves 20 pixels between the button and the box's lower edge: with the box's bottom
            // at 500 and a button 40 high, the centre is at 460 and the button ends at 480.
            pButton->MoveTo(x, m_pResultBox->GetBottom() - nHalf - 20);
            // One above the box, so the buttons are not covered by it; the stamps below go 10
            // above and so lie over both.
            pButton->SetZ(nBoxZ + 1);
            pButton->Show();
            LinkChildEntity(m_pResultBox, pButton->GetEntity(), RESULT_BUTTON_LINK_FLAGS);
        }
    }
    m_pDrawnStamp = MakePicture("荒庄", -1000, -1000, Z_RESULT_BOX + 10, "荒庄");
    m_pWonStamp = MakePicture("胡效果", -1000, -1000, Z_RESULT_BOX + 10, "胡效果");
    // Holds the addresses of the members, so that one loop can create and store both strips.
    struct { CDigitStrip** ppStrip; const char* pszImage; int nDigits, nWidth, nHeight; } const aStrips[2] = {
        { &m_pResultUnitDigits, "结果框胡单元数字", 2, 13, 16 },
        { &m_pResultTotalDigits, "结果框胡总数字", 3, 19, 20 },
    };
    for (const auto& strip : aStrips) {
        *strip.ppStrip = new CDigitStrip;
        GetGameWorld().InstallWidget(*strip.ppStrip);
        const ImageFrameRef digits = FindImage(strip.pszImage);
        DigitStripSetup setup = { &digits, strip.nDigits, strip.nWidth, strip.nHeight, 0, 0, nullptr };
        (*strip.ppStrip)->Setup(setup);
    }
}

void CTableScene::CreateDragButton()
{
    m_pDragButton = CreateAdvancedButton(0, 400, 400, 100, 200, 1);
    if (!m_pDragButton)
        return;
    m_pDragButton->SetZ(Z_DRAG_BUTTON);
    // The control's own number goes along with the drag message as its parameter.
    if (CControlRecord* pRecord = m_pDragButton->GetControlRecord())
        pRecord->SetHandler(INPUT_LEFT_DRAG, EMSG_DRAG, pRecord->m_nControlId, nullptr);
}

// ---- Chairs ----

static int IsChair(int n)
{
    return n >= 0 && n < kChairCount;
}

// Turns the chairs so that the own chair is always seat 3. With four chairs and own chair 1,
// chairs 1, 2, 3, 0 become seats 3, 0, 1, 2. The added kChairCount + 3 gives that turn and keeps
// the remainder from being negative. A chair out of range gives -1.
int CTableScene::GetSeatOfChair(int nChair)
{
    if (!IsChair(nChair))
        return -1;
    return (nChair - m_nOwnChair + kChairCount + 3) % kChairCount;
}

// The reverse of GetSeatOfChair: with own chair 1, seats 0, 1, 2, 3 give chairs 2, 3, 0, 1. Other
// seats give -1.
int CTableScene::GetChairOfSeat(int nSeat)
{
    switch (nSeat) {
    case 0: return ChairAtSeat0();
    case 1: return ChairAtSeat1();
    case 2: return PrevChair(m_nOwnChair);
    case 3: return m_nOwnChair;
    default: return -1;
    }
}

int CTableScene::NextChair(int nChair) { return (nChair + 1) % kChairCount; }
int CTableScene::OppositeChair(int nChair) { return (nChair + 2) % kChairCount; }
// Adds 3 instead of subtracting 1, because the remainder of a negative number is negative in C++:
// chair 0 gives 3, not -1.
int CTableScene::PrevChair(int nChair) { return (nChair + 3) % kChairCount; }
int CTableScene::ChairAtSeat0() { return (m_nOwnChair + 1) % kChairCount; }
int CTableScene::ChairAtSeat1() { return (m_nOwnChair + 2) % kChairCount; }

// With three players chair 1 is passed over, so chair 2 is preceded by chair 0: going back from 3
// the turn runs 2, 0, 3.
int CTableScene::PrevChairInTurn(int nChair)
{
    if (m_nPlayerCount == 3 && nChair == 2)
        return 0;
    return (nChair + 3) % kChairCount;
}

// ---- Table ----

CCardSprite* CTableScene::GetCardSprite(int nIndex) const
{
    return nIndex >= 0 && nIndex < kCardCount ? m_apCards[nIndex] : nullptr;
}

// Finds the sprite that stands for the card. An invalid number is refused first, so it cannot
// match sprites whose card is still unknown and held as a negative number.
CCardSprite* CTableScene::FindCardSprite(int nCard) const
{
    if (!IsValidCard(nCard))
        return nullptr;
    for (CCardSprite* pCard : m_apCards)
        if (pCard && pCard->m_nCard == nCard)
            return pCard;
    return nullptr;
}

// Takes a chair, not a seat on the screen, and returns null outside the range or for a seat not
// yet created.
CSeatArea* CTableScene::GetSeat(int nChair) const
{
    return IsChair(nChair) ? m_apSeats[nChair] : nullptr;
}

int CTableScene::IsMeldRowLayout()
{
    return m_nPending == 0 || m_nPending == 8;
}

// Gives the wall sprite for a card: one that already bears the number if it is still in the wall,
// otherwise an unidentified one, which receives the number. The state stays CARD_IN_WALL, so the
// caller has to change it when the card leaves. Null means an invalid card, one already dealt, or
// no free sprite.
CCardSprite* CTableScene::TakeFromWall(int nCard)
{
    if (!IsValidCard(nCard))
        return nullptr;
    // A card already dealt is not taken from where it lies.
    if (CCardSprite* pCard = FindCardSprite(nCard)) {
        if (pCard->m_nState == CARD_IN_WALL)
            return pCard;
        WriteGameLog("牌%d已不在牌墙中!", nCard);
        return nullptr;
    }
    // Searches from the highest index down, which is the left end of the wall as PlaceWall lays it
    // out.
    for (int i = kCardCount - 1; i >= 0; --i) {
        CCardSprite* pCard = m_apCards[i];
        if (pCard && pCard->m_nState == CARD_IN_WALL && pCard->m_nCard < 0) {
            // From now on FindCardSprite finds this sprite, so a second request for the card does
            // not use up another one.
            pCard->m_nCard = nCard;
            return pCard;
        }
    }
    return nullptr;
}

// Returns the first open card in chair order, or null if no seat has one.
CCardSprite* CTableScene::GetClaimCard()
{
    for (CSeatArea* pSeat : m_apSeats)
        if (CCardSprite* pCard = pSeat ? pSeat->FindOpenCard() : nullptr)
            return pCard;
    return nullptr;
}

int CTableScene::GetWallCount() const
{
    int n = 0;
    // The condition adds 1 or 0, so an empty slot is neither read nor counted.
    for (CCardSprite* pCard : m_apCards)
        n += pCard && pCard->m_nState == CARD_IN_WALL;
    return n;
}

// ---- Countdown timer ----

void CTableScene::StartCountdownTimer(UINT nMs)
{
    // An interval of 0 stands for the scene's own tick length, m_nCountdownTickMs.
    if (IGameHost* pHost = GetHost())
        pHost->SetGameTimer(COUNTDOWN_TIMER_ID, nMs ? nMs : m_nCountdownTickMs);
}

void CTableScene::KillCountdownTimer()
{
    if (IGameHost* pHost = GetHost())
        pHost->KillGameTimer(COUNTDOWN_TIMER_ID);
}
