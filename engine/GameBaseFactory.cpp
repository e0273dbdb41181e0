// The engine core's factory, hover-aware entity changes, popup box and
// debug commands.

#include "engine/GameBase.h"

#include "engine/EngineSupport.h"
#include "engine/PictureEntity.h"
#include "engine/PlaneEntity.h"
#include "engine/ResourceManager.h"
#include "engine/SceneRenderer.h"

#include <cstdlib>
#include <cstring>

namespace {
// Tells RetestHover what has just happened to the entity, since each change calls for a different
// test.
enum HoverChange { kShown, kHidden, kMoved };

const UINT kPopupFill = 0x3FC069;
const UINT kPopupButtonLinks = 0x1802F;
const int kInfoValue = 0x0000FF;   // colour of a value in the info boxes
const int kInfoText = 0xFFFFFF;
}

// ---- Factory ----

template <class T> T* CGameBase::Install(T* pWidget)
{
    // The world owns the widget from here on, so callers must not delete the returned pointer. The
    // template's body is visible in this source file alone, which is where new widget types should
    // be installed.
    m_world.InstallWidget(pWidget);
    return pWidget;
}

BUTTONFRAME* CGameBase::CreateButtonFrame(int nSlots, const ButtonFrameLayout* pLayout)
{
    BUTTONFRAME* pFrame = Install(new BUTTONFRAME);
    pFrame->Create(nSlots, pLayout, 0);
    return pFrame;
}

void CGameBase::ResetButtonFrame(BUTTONFRAME* pFrame)
{
    // The null test sits in the loop condition, so a null frame does nothing.
    for (int i = 0; pFrame && i < pFrame->GetSlotCount(); ++i) {
        CControlRecord* pButton = pFrame->GetButton(i);
        // Empty slots and buttons that are not pictures are skipped entirely: they are neither
        // enabled nor sent a leave.
        if (!pButton || !pButton->m_pEntity || pButton->m_pEntity->GetKind() != PAYLOAD_PICTURE)
            continue;
        CPictureEntity(pButton->m_pEntity).SetBackColor(0);
        pButton->m_pEntity->Update();
        pButton->Enable(1);
        // Running the button's own leave handler lets it return to the look it has without the
        // pointer.
        SendEngineMessageRec(pButton->GetHandler(INPUT_LEAVE), 0);
    }
}

CAdvancedButton* CGameBase::CreateAdvancedButton(int nMessage, int x, int y, int nWidth, int nHeight, int bVisible)
{
    CAdvancedButton* pButton = Install(new CAdvancedButton);
    pButton->Create(nMessage, x, y, nWidth, nHeight, bVisible);
    return pButton;
}

CPopupButton* CGameBase::CreatePopupButton(int nMessage, UINT nTarget, int x, int y, int nWidth, int nHeight,
                                           int bVisible)
{
    CPopupButton* pButton = Install(new CPopupButton);
    // CreateEx takes the target before the message, the reverse of this method's own order.
    pButton->CreateEx(nTarget, nMessage, nullptr, x, y, nWidth, nHeight, bVisible);
    return pButton;
}

void CGameBase::RetestHover(CEntity* pEntity, int nChange)
{
    // An entity that takes no part in hit testing cannot gain or lose the hover, so nothing is
    // tested for it.
    if (!pEntity->GetHitTest() || !m_pDispatcher)
        return;
    const InputState& state = m_pDispatcher->GetState();
    const bool bInside = IsPointInEntity(*pEntity, state.m_nX, state.m_nY) != 0;
    const bool bHovered = m_pDispatcher->GetHoverEntity() == pEntity->GetId();
    // A shown entity matters if it now lies under the pointer, and a hidden one if it held the
    // hover. bHovered is what the dispatcher knew before this change, as Refresh has not run yet.
    if ((nChange == kShown && bInside) || (nChange == kHidden && bHovered) || (nChange == kMoved && !bInside))
        m_pDispatcher->Refresh();
}

void CGameBase::ShowEntity(CEntity* pEntity, int bShow)
{
    if (!pEntity) {
        Log("物体隐藏错误，一个不存在的物体");
        return;
    }
    if (bShow)
        pEntity->Show();
    else
        pEntity->Hide();
    pEntity->Update();
    // The retest comes after the change and its Update, so that the dispatcher's new hit test sees
    // the entity in its new state.
    RetestHover(pEntity, bShow ? kShown : kHidden);
}

int CGameBase::MoveEntityTo(CEntity* pEntity, int x, int y)
{
    if (!pEntity) {
        Log("物体移动错误，一个不存在的物体");
        return 0;
    }
    pEntity->MoveTo(x, y);
    pEntity->Update();
    RetestHover(pEntity, kMoved);
    // Read after RetestHover, so the answer includes any hover change that the move caused.
    return m_pDispatcher && m_pDispatcher->GetHoverEntity() == pEntity->GetId() ? 1 : 0;
}

int CGameBase::MoveEntityBy(CEntity* pEntity, int dx, int dy)
{
    // A null entity is passed on rather than handled here, so the message and the result 0 come
    // from one place.
    return pEntity ? MoveEntityTo(pEntity, pEntity->GetX() + dx, pEntity->GetY() + dy) : MoveEntityTo(nullptr, 0, 0);
}

void CGameBase::FlushEntityDeletes()
{
    for (UINT nId : m_pendingDeletes) {
        // Pending timed actions are cancelled before the deletion is requested, so they do not go
        // on working on an entity that is leaving.
        CancelEntityApplies(nId, 3, 1);
        // The list holds ids rather than pointers: if something else has deleted the entity
        // meanwhile, the lookup finds nothing and the entry is skipped.
        if (CEntity* pEntity = m_world.GetEntity(nId))
            ApplyDelete(pEntity, 0, 0, 0, nullptr);
    }
    m_pendingDeletes.clear();
}

int CGameBase::SetMouseHandler(int nEvent, int nMessage, UINT nTarget)
{
    // A missing dispatcher is reported with the same message as a bad event number. SystemInit
    // must have run before handlers can be set.
    if (nEvent < 0 || nEvent >= CONTROL_HANDLER_COUNT || !m_pDispatcher) {
        Log("鼠标控件设置错误，不合理的状态值");
        return 0;
    }
    // The handler goes into the dispatcher's own control record, which is what makes it global
    // rather than tied to one control.
    m_pDispatcher->GetControlRecord()->SetHandler(nEvent, nMessage, nTarget, nullptr);
    return 1;
}

void CGameBase::SetHoverDelay(int nMs)
{
    if (m_pDispatcher)
        m_pDispatcher->SetHoverDelay(nMs);
}

// ---- Popup box ----

double PopupFadeOutStep(UINT nDuration)
{
    // Below one second the step stays at -0.1, so a fade from 1.0 takes no fewer than ten steps.
    if (nDuration < 1000)
        return -0.1;
    // A fade from 1.0 takes nDuration / 100 steps: 5000 ms gives -0.02, which is 50 steps. The
    // formula meets both fixed values at its ends, -0.1 at 1000 and -0.01 at 10000.
    if (nDuration <= 10000)
        return -100.0 / nDuration;
    return -0.01;
}

void CGameBase::ShowPopup(const char* pszText, int nFlags, UINT nDuration, int x, int y, int nWidth, int nHeight,
                          int nOkMessage, int nCancelMessage, UINT nTarget)
{
    // Zero-filling matters: memcpy below adds no terminator, so the text relies on the zeros after
    // it. A null text becomes an empty one.
    PopupRequest request = {};
    request.m_nFlags = nFlags;
    const char* pszSource = pszText ? pszText : "";
    memcpy(request.m_szText, pszSource, GbkFitLength(pszSource, sizeof(request.m_szText)));
    request.m_nOkMessage = nOkMessage;
    request.m_nCancelMessage = nCancelMessage;
    request.m_nTarget = nTarget;
    request.m_nDuration = nDuration;
    request.m_nWidth = nWidth;
    request.m_nHeight = nHeight;
    ViewRecord view;
    m_pScene->GetViewRect(&view);
    // The position is the box's centre, so half the view size centres it whatever size the text
    // later gives it. In an 800x600 view that is (400, 300).
    if (x == POPUP_CENTRED)
        x = view.m_nWidth / 2;
    if (y == POPUP_CENTRED)
        y = view.m_nHeight / 2;

    CEntity* pPlane = CreatePlaneEntity(RENDER_TOP_LAYER, x, y, nWidth, nHeight, COLOR_NONE, "");
    if (!pPlane)
        return;
    // BuildPopup receives the id, not the pointer, and looks the plane up itself.
    request.m_nPlaneId = pPlane->GetId();
    BuildPopup(request);
    // Alpha starts at 0.1 before the plane is shown, so the finished box appears faint and the
    // fade below brings it up.
    pPlane->SetAlpha(0.1);
    ShowEntity(pPlane, 1);

    const double dFadeOut = PopupFadeOutStep(nDuration);
    // Either flag bit selects the lasting box; other bits have no effect on this choice.
    if (nFlags & (POPUP_OK | POPUP_OK_CANCEL)) {
        // The box stays until one of its buttons deletes it.
        ApplyFade(pPlane, 0.1, 1.0, 0, 0, 0, nullptr, 0, 0);
        HoldApply(ApplyFade(pPlane, dFadeOut, 0.0, 0, 0, 0, nullptr, 0, 0), 0);
    } else {
        // The shared event id links the two fades as one chain, first in and then out. For 2000 ms
        // the fade-out step is -0.05.
        const UINT nChain = AllocEventId();
        ApplyFade(pPlane, 0.1, 1.0, nChain, 0, 0, nullptr, 0, 0);
        ApplyFade(pPlane, dFadeOut, 0.0, nChain, 0, 0, nullptr, 1, 0);
    }
}

int CGameBase::BuildPopup(PopupRequest& request)
{
    CEntity* pPlane = m_world.GetEntity(request.m_nPlaneId);
    CPlaneEntity plane(pPlane);
    // The plane may be gone by the time it is looked up; the request is then dropped.
    if (!plane.Record())
        return 0;
    CTextDrawer& drawer = ResourceManager::Instance().GetTextDrawer();
    FontState font;
    drawer.GetFontState(&font);
    // The height of one text line, used below as the unit for the button strip and the buttons.
    const int nLine = font.nSize + font.nRowSpace;
    // Gives a depth from 10000 to 19999.
    pPlane->SetZ(10000 + rand() % 10000);
    plane.SetFillColor(0x0000FF);
    plane.AttachTextDrawer(&drawer, 1);
    // Fitting the text sets the real size, so the width and height are read back from the record
    // below instead of from the request.
    plane.SetTextAndFit(request.m_szText);
    // A box with only flag 8 gets both buttons too: without one nothing could close it.
    const int bButtons = request.m_nFlags & (POPUP_OK | POPUP_OK_CANCEL);
    // Makes room for the buttons, which are two lines high. With a line of 24 the box grows by 48.
    if (bButtons)
        plane.Resize(plane.Record()->m_nWidth, plane.Record()->m_nHeight + 2 * nLine);
    const int nWidth = plane.Record()->m_nWidth, nHeight = plane.Record()->m_nHeight;
    // The entity's size has to follow the plane's, since the button positions below come from the
    // entity's edges.
    pPlane->SetSize(nWidth, nHeight);
    plane.SetFillColor(kPopupFill);
    plane.SetTextColor(0xFFFFFF);
    plane.DrawText(0, 0, request.m_szText);
    plane.DrawBorder(0);
    pPlane->Update();
    // Without a control record the box is still shown, but has no drag handler.
    if (CControlRecord* pRecord = CreateEntityControl(pPlane->GetId(), 144))
        pRecord->SetSystemHandler(INPUT_LEFT_DRAG, 35, 0, nullptr);
    if (!bButtons)
        return 0;
    // Buttons are placed by their centre, one line above the bottom edge, so a button two lines
    // high exactly fills the added strip.
    const int nButtonY = pPlane->GetBottom() - nLine;
    if (request.m_nFlags & POPUP_OK_CANCEL) {
        // The centres sit at one and two thirds of the width: a box 300 wide with its left edge at
        // 100 gets them at 200 and 300. If both flags are set, this branch wins over the single
        // button.
        AddPopupButton(request, pPlane, request.m_nOkMessage, pPlane->GetLeft() + nWidth / 3, nButtonY, nLine, "确定");
        AddPopupButton(request, pPlane, request.m_nCancelMessage, pPlane->GetLeft() + 2 * nWidth / 3, nButtonY, nLine,
                       "取消");
    } else {
        AddPopupButton(request, pPlane, request.m_nOkMessage, pPlane->GetX(), nButtonY, nLine, "确定");
    }
    return 0;
}

CPopupButton* CGameBase::AddPopupButton(const PopupRequest& request, CEntity* pPlane, int nMessage, int x, int y,
                                        int nLine, const char* pszCaption)
{
    // The size scales with the font: a line of 24 gives a button of 72x48.
    CPopupButton* pButton = CreatePopupButton(nMessage, request.m_nTarget, x, y, 3 * nLine, 2 * nLine, 1);
    CEntity* pEntity = pButton->GetEntity();
    if (!pEntity)
        return pButton;
    pButton->SetFillColor(0xFFFFFF, 0);
    pButton->SetBorderColor(0, 0);
    pButton->SetText(pszCaption, 0, 0, 1, 0);
    // One above the plane's depth, so the button lies over the box. The plane's depth must
    // therefore be set before buttons are added.
    pEntity->SetZ(pPlane->GetZ() + 1);
    pEntity->Update();
    pButton->SetLinkedControl(1);
    // ShowPopup afterwards shows and fades the plane alone, so this link is what ties the button
    // to its box.
    pPlane->LinkChild(pEntity, kPopupButtonLinks);
    return pButton;
}

// ---- Debug commands ----

int CGameBase::OnChatCommand(const char* pszText)
{
    if (!pszText)
        return 0;
    // Plain function pointers cannot carry captures, so each entry receives the object as an
    // argument. This also lets one static table serve all instances, and lambdas written inside a
    // member function may reach the protected and private fields.
    struct Command { const char* pszText; void (*pfn)(CGameBase&); };
    static const Command kCommands[] = {
        { "/showsystem", [](CGameBase& g) { g.ShowSystemInfo(); } },
        { "/logon", [](CGameBase& g) { g.m_bLogging = 1; } },
        { "/logoff", [](CGameBase& g) { g.m_bLogging = 0; } },
        { "/showfps", [](CGameBase& g) { g.ShowFps(1); } },
        { "/hidefps", [](CGameBase& g) { g.ShowFps(0); } },
        { "/invalidate need", [](CGameBase& g) { g.SetFullScreenInvalidate(0); } },
        { "/invalidate fullscreen", [](CGameBase& g) { g.SetFullScreenInvalidate(1); } },
        { "/show invalidatearea", [](CGameBase& g) { g.ShowInvalidateArea(1); } },
        { "/hide invalidatearea", [](CGameBase& g) { g.ShowInvalidateArea(0); } },
        // The game ends the way closing its window does, with its shutdown.
        { "/endgame", [](CGameBase& g) { if (g.m_pHost) g.m_pHost->CloseGame(); } },
        { "/showgameset", [](CGameBase& g) { g.ShowScreenInfo(); } },
        { "/lumenwisp", [](CGameBase& g) { g.OnHiddenCommand(); } },
    };
    // The whole text must match, including case: "/showfps" with a trailing space is not a command
    // and yields 0.
    for (const Command& command : kCommands)
        if (strcmp(pszText, command.pszText) == 0) {
            command.pfn(*this);
            return 1;
        }
    return 0;
}

int CGameBase::DrawImageToPlane(UINT nPlaneId, int x, int y, int nWidth, int nHeight, const ImageFrameRef& frame,
                                double dRotation, double dAlpha)
{
    CPlaneEntity plane(m_world.GetEntity(nPlaneId));
    // A missing entity gives a wrapper without a record, so this one test covers it. The message
    // goes straight to the game log and appears even while logging is off.
    if (!plane.Record()) {
        WriteGameLog("画平面错误,目标不存在!");
        return 0;
    }
    // Zero is replaced separately for each dimension. A width of 50 with height 0 keeps the
    // picture's full height and does not preserve its proportions.
    const int w = nWidth ? nWidth : frame.m_nWidth;
    const int h = nHeight ? nHeight : frame.m_nHeight;
    return plane.BlitAt(x, y, frame, w, h, dRotation, dAlpha, COLOR_NONE) ? RENDER_SUCCESS : 0;
}

int CGameBase::DrawImageToPlaneAt(UINT nPlaneId, int x, int y, int nWidth, int nHeight, const ImageFrameRef& frame,
                                  double dRotation, double dAlpha)
{
    // Centred as the sprite's box is laid out, so the corner is (x, y) for odd sizes too.
    const int w = nWidth ? nWidth : frame.m_nWidth;
    // The zero sizes have to be resolved here already, because the offset to the centre depends on
    // the final size.
    const int h = nHeight ? nHeight : frame.m_nHeight;
    // For a width of 5 and x = 10 the centre is 13; for a width of 4 it is 12.
    return DrawImageToPlane(nPlaneId, x + (w + 1) / 2, y + (h + 1) / 2, w, h, frame, dRotation, dAlpha);
}

void CGameBase::ShowSystemInfo()
{
    ResourceManager& resources = ResourceManager::Instance();
    const IScriptHost* pScripts = GetScriptHost();
    // Must stay parallel to kLabels, with 11 entries in both, because the loop takes its length
    // from this array alone. The counts are read before the popup exists and so leave out its own
    // entities. Without a script host the last two are 0.
    const int values[] = { m_world.GetEntityCount(), m_world.GetControlCount(), m_world.GetApplyCount(),
                           resources.GetResourceCount(), resources.GetPaletteCount(), m_world.GetWidgetCount(),
                           static_cast<int>(resources.GetMemoryTotal()), m_world.GetMessageCount(),
                           resources.GetSampleCount(), pScripts ? pScripts->GetLoadedCount() : 0,
                           pScripts ? pScripts->GetRunningCount() : 0 };
    static const char* const kLabels[] = { "实体", "控件", "动画申请", "资源", "调色板", "核心类",
                                           "系统内存", "消息", "音效", "加载脚本", "运行脚本" };
    CString strText = "<rightmargin=20;leftmargin=20>";
    for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i) {
        CString strLine;
        // Colours enter the markup as decimal numbers: 255 for the value, then 16777215 to return
        // to the text colour before the line break.
        strLine.Format(" %s：<color=%d>%d<color=%d;break>", kLabels[i], kInfoValue, values[i], kInfoText);
        strText += strLine;
    }
    // With an OK button the 1000 ms does not close the box; it just sets the fade-out step. The
    // 100x80 is a starting size that BuildPopup refits to the text.
    ShowPopup(strText, POPUP_OK, 1000, POPUP_CENTRED, POPUP_CENTRED, 100, 80, 0, 0, 0);
}

void CGameBase::ShowScreenInfo()
{
    // The text drawer knows no "/c(" or "/n": the box shows them as written.
    CString strText;
    // The arguments come in five groups of three: value colour, number, text colour. A line added
    // to the format needs a full group, or the later numbers shift.
    strText.Format("屏幕逻辑宽度:/c(%d)%d/c(%d)/n 屏幕逻辑高度:/c(%d)%d/c(%d)/n\t屏幕设备宽度:/c(%d)%d/c(%d)/n "
                   "屏幕设备高度:/c(%d)%d/c(%d)/n 鼠标移动速度:/c(%d)%d/c(%d)/n",
                   kInfoValue, m_nLogicalWidth, kInfoText, kInfoValue, m_nLogicalHeight, kInfoText, kInfoValue,
                   m_nDeviceWidth, kInfoText, kInfoValue, m_nDeviceHeight, kInfoText, kInfoValue,
                   m_nEdgeScrollStep, kInfoText);
    ShowPopup(strText, POPUP_OK, 1000, POPUP_CENTRED, POPUP_CENTRED, 100, 80, 0, 0, 0);
}
