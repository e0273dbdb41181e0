#pragma once
// CAdvancedButton: a button drawn on a plane: a fill colour or a picture, an
// optional border and a fitted caption, its alpha following the pointer
// (0.8 normal, 1.0 over, 0.3 pressed or disabled), sounds for over, down and
// leave, a shortcut key, and a click message. CPopupButton is the popup box's
// button: a linked one deletes the box when clicked.

#include "engine/Control.h"
#include "engine/PlaneEntity.h"

#include <cstdint>
#include <vector>

enum ButtonLook : int {
    BUTTON_LOOK_FILL = 2,
    BUTTON_LOOK_IMAGE = 3,
};

enum ButtonState : int {
    BUTTON_OVER = 1,
    BUTTON_NORMAL = 2,
    BUTTON_PRESSED = 4,   // or disabled
};

// Everything the button is, as messages 72 and 73 copy it.
struct AdvancedButtonState
{
    int m_nLook;
    char m_szCaption[256];
    int m_nCaptionX;
    int m_nCaptionY;
    UINT m_nBackColor;
    UINT m_nFillColor;
    UINT m_nBorderColor;   // COLOR_NONE: no border
    ImageFrameRef m_image;
    double m_dImageAlpha;
    double m_dRotation;
    int m_nState;
    int m_nShortcutKey;
    MessageRecord m_click;
    int m_nOverSound;
    int m_nDownSound;
    int m_nLeaveSound;
};

// The data block of messages 75 and 76: the caller's bytes and their size.
// 76 makes the button's own buffer a copy of them; 75 copies at most
// m_nSize bytes of the button's buffer into them and sets m_nSize to the
// whole buffer's size. Both leave the block with the caller (result 0).
struct ButtonBuffer
{
    void* m_pBytes;
    int m_nSize;
};

class CAdvancedButton : public CControl
{
public:
    CAdvancedButton();

    void OnDestroy() override;
    void OnAttach() override;
    int OnMessage(MessageRecord* pRecord) override;
    virtual void ShowNormal();

    // The click message is queued for the engine core.
    void Create(int nMessage, int x, int y, int nWidth, int nHeight, int bVisible);
    void CreateEx(UINT nTarget, int nMessage, void* pData, int x, int y, int nWidth, int nHeight, int bVisible);
    void SetBackColor(UINT nColor) { m_st.m_nBackColor = nColor; }
    // The caption, cut to 255 bytes between characters, is fitted to the
    // plane (a text too long ends in ".."); the fit arguments are the inner
    // margins and a fixed size (0: chosen).
    void SetText(const char* pszText, int nInnerX, int nInnerY, int bRefresh, int nFixedSize);
    void SetFillColor(UINT nColor, int bRefresh);
    void SetBorderColor(UINT nColor, int bRefresh);
    void SetImageFrames(const ImageFrameRef& frame, double dRotation, double dImageAlpha, int bRefresh);
    void SetSounds(int nDown, int nOver, int nLeave);
    void SetShortcutKey(int nKey) { m_st.m_nShortcutKey = nKey; }
    void Refresh();
    int IsVisible() const { return IsEntityVisible(); }
    const AdvancedButtonState& GetButtonState() const { return m_st; }
    int GetBufferSize() const { return static_cast<int>(m_buffer.size()); }

protected:
    void Click();

private:
    void SetStateAlpha(double dAlpha);
    void PlaySound(int nId);
    void CopyBufferOut(ButtonBuffer& block) const;
    void CopyBufferIn(const ButtonBuffer& block);

    AdvancedButtonState m_st;
    std::vector<uint8_t> m_buffer;   // owned; filled by message 76
};

class CPopupButton : public CAdvancedButton
{
public:
    int OnMessage(MessageRecord* pRecord) override;
    void SetLinkedControl(int bLinked) { m_bLinked = bLinked; }

private:
    int m_bLinked = 0;
};
