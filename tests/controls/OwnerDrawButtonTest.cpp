// The owner-drawn button: colour maths and setter codes, the pixels of each
// state (normal, hover, pressed, focused, disabled), check-box toggling,
// hover rules, default-button codes and double clicks counting as clicks.
#include "controls/OwnerDrawButton.h"

#include "platform/mfc/win/TextConv.h"
#include "tests/controls/MemoryCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The parent's message map and the draw requests both use this number, so the button must be
// created with it.
const UINT kButtonId = 21;
// The colours all differ, so one pixel tells which state's face or icon was painted.
const COLORREF kHoverBack = RGB(250, 250, 200);
const COLORREF kNormalBack = RGB(255, 255, 255);
const COLORREF kFocusBack = RGB(200, 200, 255);
const COLORREF kInColour = RGB(255, 0, 0);
const COLORREF kOutColour = RGB(0, 0, 255);
// A 16-pixel icon centred here starts at (64 - 16) / 2 = 24 across and (32 - 16) / 2 = 8 down.
const CRect kItem(0, 0, 64, 32);
// A 16 x 16 icon centred in kItem.
const int kIconX = 24, kIconY = 8;

// Parent window of the button. It counts the click notifications that arrive, so a test sees what
// an owning dialog would see and not just the button's own state.
class ClickCounter : public CWnd {
public:
    int m_nClicks = 0;

protected:
    void OnClicked() { ++m_nClicks; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ClickCounter, CWnd)
    ON_BN_CLICKED(kButtonId, OnClicked)
END_MESSAGE_MAP()

// A solid 16 x 16 icon of one colour.
HICON MakeIcon(COLORREF colour)
{
    MemoryCanvas image(16, 16, colour);
    // Windows needs the bitmap free of any context while it builds the icon from it.
    image.dc.SelectObject(image.oldBitmap);
    CBitmap mask;
    mask.CreateBitmap(16, 16, 1, 1, nullptr);
    {
        CDC maskDC;
        maskDC.CreateCompatibleDC(nullptr);
        const HGDIOBJ old = maskDC.SelectObject(&mask);
        // A mask of zeros makes each pixel of the icon opaque. The bitmap was created without
        // initial bits, so it has to be cleared explicitly.
        maskDC.PatBlt(0, 0, 16, 16, BLACKNESS);
        maskDC.SelectObject(old);
    }
    // TRUE asks for an icon rather than a cursor; the two hot-spot values then don't matter.
    ICONINFO info{TRUE, 0, 0, mask, image.bitmap};
    // The system copies both bitmaps, so the local ones may go when the function returns.
    HICON icon = ::CreateIconIndirect(&info);
    // Puts the bitmap back so the canvas destructor can restore the old one as usual.
    image.oldBitmap = image.dc.SelectObject(&image.bitmap);
    return icon;
}

// The parent is declared before the button: members are destroyed in reverse order, so the child
// goes first.
struct OwnerDrawButtonTest : ::testing::Test {
    ClickCounter parent;
    COwnerDrawButton button;

    void SetUp() override
    {
        // Shown without activation: Wine takes seconds to destroy an active window.
        ASSERT_TRUE(parent.CreateEx(WS_EX_NOACTIVATE | WS_EX_TOPMOST, nullptr, "buttons",
                                    WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
        parent.ShowWindow(SW_SHOWNOACTIVATE);
    }
    void Make(DWORD type)
    {
        // No caption, so the icon is centred; the caption test sets its text afterwards.
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE | type, kItem, &parent, kButtonId));
        button.SetStateColor(COwnerDrawButton::colorHoverBack, kHoverBack);
        button.SetStateColor(COwnerDrawButton::colorNormalBack, kNormalBack);
        button.SetStateColor(COwnerDrawButton::colorFocusBack, kFocusBack);
        // The first icon is shown while hovered, pressed or checked, the second otherwise. A
        // result of 0 means success.
        ASSERT_EQ(button.SetIcon(MakeIcon(kInColour), MakeIcon(kOutColour)), 0);
    }
    // Paints the button in the given item state into a canvas, through the
    // parent's WM_DRAWITEM as the system asks for it.
    void Paint(MemoryCanvas& canvas, UINT state)
    {
        // The state holds only what the system reports, such as focus or selection. Hover and
        // check state live in the button, so a test sets them by messages before painting.
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_BUTTON;
        item.CtlID = kButtonId;
        item.itemState = state;
        item.hwndItem = button.m_hWnd;
        item.hDC = canvas.dc;
        item.rcItem = kItem;
        parent.SendMessage(WM_DRAWITEM, kButtonId, reinterpret_cast<LPARAM>(&item));
    }
    void Move(UINT flags)
    {
        // The point (5, 5) is inside the button; the flags say which mouse buttons are held during
        // the move.
        button.SendMessage(WM_MOUSEMOVE, flags, MAKELPARAM(5, 5));
    }
    void Click(UINT message)
    {
        // Takes the path of a message loop: the button may consume the message in
        // PreTranslateMessage, and only otherwise is it dispatched. SendMessage would skip that
        // first step. On release the held-button flag is already clear, hence 0.
        MSG msg{button.m_hWnd, message, message == WM_LBUTTONUP ? 0u : MK_LBUTTON,
                MAKELPARAM(5, 5), 0, {5, 5}};
        if (!button.PreTranslateMessage(&msg))
            ::DispatchMessageW(&msg);
    }
};

TEST(ShiftColorTest, MovesAllChannelsAsFarAsTheyStayInRange)
{
    // One offset applies to all three channels, cut to what the most limited channel allows, so
    // their differences survive. For (200, 100, 50) and +100, the 200 has room for 55 only, which
    // gives (255, 155, 105). Black can't go lower, so -10 leaves it alone.
    const struct {
        COLORREF colour;
        int offset;
        COLORREF shifted;
    } cases[] = {
        {RGB(200, 100, 50), 100, RGB(255, 155, 105)},
        {RGB(250, 10, 10), 10, RGB(255, 15, 15)},
        {RGB(0, 0, 0), -10, RGB(0, 0, 0)},
        {RGB(255, 255, 255), -255, RGB(0, 0, 0)},
        {RGB(30, 40, 50), -20, RGB(10, 20, 30)},
        {RGB(30, 40, 50), 0, RGB(30, 40, 50)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftColor(c.colour, c.offset), c.shifted) << c.offset;
}

TEST_F(OwnerDrawButtonTest, SettersAnswerErrorNumbers)
{
    Make(BS_PUSHBUTTON);
    // Code 3 means a colour index outside 0 to 5, code 5 an offset beyond 255 either way, and code
    // 6 an unknown press style.
    EXPECT_EQ(button.SetStateColor(6, RGB(1, 2, 3)), 3);
    EXPECT_EQ(button.SetStateColor(-1, RGB(1, 2, 3)), 3);
    EXPECT_EQ(button.ShiftStateColor(6, 10), 3);
    EXPECT_EQ(button.ShiftStateColor(0, 256), 5);
    EXPECT_EQ(button.ShiftStateColor(0, -256), 5);
    EXPECT_EQ(button.SetPressOffset(2), 6);
    // Besides answering 1, this drops the icons set by Make: the paint below shows plain face
    // where the icon was.
    EXPECT_EQ(button.SetIcon(nullptr, MakeIcon(kOutColour)), 1);

    // Without icons the face alone is painted; a shifted colour shows.
    EXPECT_EQ(button.ShiftStateColor(COwnerDrawButton::colorNormalBack, -55), 0);
    MemoryCanvas canvas(64, 32, RGB(1, 2, 3));
    Paint(canvas, 0);
    // The normal face is white, so the shift gives 255 - 55 = 200 in each channel.
    EXPECT_EQ(canvas.At(kIconX, kIconY), RGB(200, 200, 200));
    EXPECT_EQ(canvas.At(63, 31), RGB(200, 200, 200));
}

TEST_F(OwnerDrawButtonTest, EachStatePaintsItsColoursAndIcon)
{
    Make(BS_PUSHBUTTON);
    // The button type is switched to owner-drawn at creation, whatever type the caller asked for.
    EXPECT_EQ(button.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
    const struct {
        const char* name;
        UINT state;
        bool hover;
        COLORREF back;
        int iconX, iconY;   // where the icon's top-left pixel lands
        COLORREF icon;
    } cases[] = {
        {"normal", 0, false, kNormalBack, kIconX, kIconY, kOutColour},
        {"focused", ODS_FOCUS, false, kFocusBack, kIconX, kIconY, kOutColour},
        {"hover", 0, true, kHoverBack, kIconX, kIconY, kInColour},
        {"pressed", ODS_SELECTED, false, kHoverBack, kIconX + 1, kIconY + 1, kInColour},
    };
    for (const auto& c : cases) {
        // Hover is started for every case and ended again where it isn't wanted, so no case
        // inherits the state of the one before.
        Move(0);
        if (!c.hover)
            button.SendMessage(WM_MOUSELEAVE);
        MemoryCanvas canvas(64, 32, RGB(1, 2, 3));
        Paint(canvas, c.state);
        EXPECT_EQ(canvas.At(0, 0), c.back) << c.name;
        // Two opposite corners inside the icon and the pixels just beyond its left and right edges
        // fix its place and its width.
        EXPECT_EQ(canvas.At(c.iconX, c.iconY), c.icon) << c.name;
        EXPECT_EQ(canvas.At(c.iconX + 15, c.iconY + 15), c.icon) << c.name;
        EXPECT_EQ(canvas.At(c.iconX - 1, c.iconY), c.back) << c.name;
        EXPECT_EQ(canvas.At(c.iconX + 16, c.iconY + 15), c.back) << c.name;
    }

    // Style 1 moves a pressed icon 2 down only.
    ASSERT_EQ(button.SetPressOffset(1), 0);
    MemoryCanvas pressed(64, 32);
    Paint(pressed, ODS_SELECTED);
    EXPECT_EQ(pressed.At(kIconX, kIconY + 2), kInColour);
    // The row above the icon is face again, so the icon moved as a whole.
    EXPECT_EQ(pressed.At(kIconX, kIconY + 1), kHoverBack);

    // Disabled: the normal face, the icon in the two-tone disabled look.
    button.SendMessage(WM_MOUSELEAVE);
    MemoryCanvas disabled(64, 32);
    Paint(disabled, ODS_DISABLED);
    EXPECT_EQ(disabled.At(0, 0), kNormalBack);
    // Checks the full icon area, because a single pixel left in the normal colour would mean that
    // the icon was drawn enabled.
    for (int y = kIconY; y < kIconY + 16; ++y)
        for (int x = kIconX; x < kIconX + 16; ++x)
            ASSERT_NE(disabled.At(x, y), kOutColour) << x << "," << y;
}

// With a caption the icon sits 3 pixels in from the left edge (moved with
// the press offset) and the caption is centred right of it.
TEST_F(OwnerDrawButtonTest, CaptionedIconKeepsItsMarginAndTheCaptionItsRight)
{
    Make(BS_PUSHBUTTON);
    button.SetWindowText("WWW");
    const COLORREF text = RGB(0, 0, 0);
    // Both text colours are set to black, since a pressed button uses the hover set. Neither the
    // faces nor the canvas background is black, so a black pixel can only be text.
    ASSERT_EQ(button.SetStateColor(COwnerDrawButton::colorNormalText, text), 0);
    ASSERT_EQ(button.SetStateColor(COwnerDrawButton::colorHoverText, text), 0);
    const struct {
        UINT state;
        int iconX, iconY;
        COLORREF back, icon;
    } cases[] = {
        {0, 3, kIconY, kNormalBack, kOutColour},
        {ODS_SELECTED, 4, kIconY + 1, kHoverBack, kInColour},
    };
    for (const auto& c : cases) {
        MemoryCanvas canvas(64, 32, RGB(1, 2, 3));
        Paint(canvas, c.state);
        EXPECT_EQ(canvas.At(c.iconX - 1, c.iconY), c.back) << c.state;
        EXPECT_EQ(canvas.At(c.iconX, c.iconY), c.icon) << c.state;
        EXPECT_EQ(canvas.At(c.iconX + 15, c.iconY + 15), c.icon) << c.state;
        // Text pixels only right of the icon.
        int nLeftmostText = 64;
        // Finds the leftmost text column; the starting value 64 is one past the last column and
        // remains if no text was drawn.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x)
                if (canvas.At(x, y) == text)
                    nLeftmostText = std::min(nLeftmostText, x);
        // The icon ends before column 3 + 16 = 19, or 20 when pressed, and the caption may not
        // start earlier.
        EXPECT_GE(nLeftmostText, c.iconX + 16) << c.state;
        EXPECT_LT(nLeftmostText, 64) << c.state;
    }
}

TEST_F(OwnerDrawButtonTest, HoverStartsOnlyWithoutTheButtonHeld)
{
    Make(BS_PUSHBUTTON);
    MemoryCanvas canvas(64, 32);
    // The steps build on each other: the button remembers its hover state from one message to the
    // next, and each paint only reads it.
    Move(MK_LBUTTON);  // dragged in with the button held
    Paint(canvas, 0);
    EXPECT_EQ(canvas.At(0, 0), kNormalBack);
    Move(0);
    Paint(canvas, 0);
    EXPECT_EQ(canvas.At(0, 0), kHoverBack);
    Move(MK_LBUTTON);  // already hovering: stays lit
    Paint(canvas, 0);
    EXPECT_EQ(canvas.At(0, 0), kHoverBack);
    button.SendMessage(WM_MOUSELEAVE);
    Paint(canvas, 0);
    EXPECT_EQ(canvas.At(0, 0), kNormalBack);
    Move(0);
    // Losing the mouse through a cancelled mode ends the hover too, without any leave message.
    button.SendMessage(WM_CANCELMODE);
    Paint(canvas, 0);
    EXPECT_EQ(canvas.At(0, 0), kNormalBack);
}

TEST_F(OwnerDrawButtonTest, CheckBoxTogglesOnEachClickAndShowsTheInIconWhileChecked)
{
    // An owner-drawn button gets no automatic toggling from Windows, so the button has to keep and
    // flip the check state itself.
    Make(BS_AUTOCHECKBOX);
    EXPECT_EQ(button.GetCheck(), 0);
    const int expected[] = {1, 0, 1};
    for (int check : expected) {
        button.SendMessage(BM_CLICK);
        EXPECT_EQ(button.GetCheck(), check);
        // The method and the message must agree, since dialog code may ask either way.
        EXPECT_EQ(button.SendMessage(BM_GETCHECK), check);
        MemoryCanvas canvas(64, 32);
        Paint(canvas, 0);
        // A check box's icon never moves when pressed.
        EXPECT_EQ(canvas.At(kIconX, kIconY), check ? kInColour : kOutColour);
        // A checked box looks like a hovered button, face and icon alike, although no mouse is
        // over it.
        EXPECT_EQ(canvas.At(0, 0), check ? kHoverBack : kNormalBack);
    }
    // Each click notifies the parent once, whether it sets the check or clears it.
    EXPECT_EQ(parent.m_nClicks, 3);
    button.SendMessage(BM_SETCHECK, BST_UNCHECKED);
    EXPECT_EQ(button.GetCheck(), 0);
    // There is no third state: BST_INDETERMINATE has the value 2 but is kept as 1.
    button.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
    EXPECT_EQ(button.GetCheck(), 1);
    button.SetCheck(0);
    EXPECT_EQ(button.GetCheck(), 0);
}

TEST_F(OwnerDrawButtonTest, PlainButtonIgnoresCheckState)
{
    Make(BS_PUSHBUTTON);
    // A push button ignores both a direct request and a click as far as the check goes, while the
    // click still reaches the parent.
    button.SetCheck(1);
    EXPECT_EQ(button.GetCheck(), 0);
    button.SendMessage(BM_CLICK);
    EXPECT_EQ(button.GetCheck(), 0);
    EXPECT_EQ(parent.m_nClicks, 1);
}

TEST_F(OwnerDrawButtonTest, DoubleClickCountsAsTwoClicks)
{
    Make(BS_PUSHBUTTON);
    // Windows reports the second press of a quick pair as a double click instead of a button-down.
    // The button must treat it as a press, or the second release would complete nothing and the
    // count would stay at 1.
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        Click(message);
    EXPECT_EQ(parent.m_nClicks, 2);
}

TEST_F(OwnerDrawButtonTest, DefaultButtonFlagFollowsStyle)
{
    Make(BS_DEFPUSHBUTTON);
    // The style bits read owner-drawn, so the default role can't be found there; the dialog
    // manager learns it from this answer.
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    // A dialog sends this when the default moves to another button. Only the role may change:
    // taking the type bits literally would end the owner drawing.
    button.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON);
    EXPECT_FALSE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(button.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
    button.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_TRUE(button.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(button.GetStyle() & 0x1F, static_cast<DWORD>(BS_OWNERDRAW));
}

// The tooltip of the button's thread, owned by the button's window.
HWND FindTooltip(HWND hOwner)
{
    // Carries the owner to look for into the callback, which captures nothing, and the window
    // found back out.
    struct Search {
        HWND hOwner, hFound;
    } search{hOwner, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* pSearch = reinterpret_cast<Search*>(lParam);
            wchar_t name[64] = {};
            ::GetClassNameW(hWnd, name, 64);
            if (std::wstring(name) == TOOLTIPS_CLASSW &&
                ::GetWindow(hWnd, GW_OWNER) == pSearch->hOwner)
                pSearch->hFound = hWnd;
            // Returning false ends the enumeration, so the search stops at the first match.
            return pSearch->hFound == nullptr;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

TEST_F(OwnerDrawButtonTest, TipTextMakesOneToolForTheButton)
{
    Make(BS_PUSHBUTTON);
    button.SetTipText(nullptr);
    // The parent is passed as owner because Windows gives a popup created for a child window the
    // child's top-level window as its owner.
    EXPECT_EQ(FindTooltip(parent.m_hWnd), nullptr);
    button.SetTipText("微笑");
    // A second text replaces the first: the count below stays 1 and the text read back is the
    // later one.
    button.SetTipText("大笑", FALSE);
    HWND hTip = FindTooltip(parent.m_hWnd);
    ASSERT_NE(hTip, nullptr);
    EXPECT_EQ(::SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[32] = {};
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    // Window and number together identify a tool, so both must match what the button registered.
    info.hwnd = button.m_hWnd;
    info.uId = 1;
    info.lpszText = text;
    ::SendMessageW(hTip, TTM_GETTEXTW, 32, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(WideToGbk(text), CString("大笑"));
}

}  // namespace
