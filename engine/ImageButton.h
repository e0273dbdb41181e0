#pragma once
// CImageButton: a button drawn as the frames of one picture (0 normal, 1
// over, 2 pressed, 3 disabled) with a text plane linked over it, sounds
// given as resource ids or file names, a value and a click message. Its
// control's handler entries are the game's to set (SetEventHandler).

#include "engine/Control.h"
#include "engine/Variant.h"

class CImageButton : public CControl
{
public:
    int OnMessage(MessageRecord* pRecord) override;

    // The picture is made from frame 0 of the named image, off screen.
    void Create(const char* pszImageName, int nMessage, void* pData, UINT nTarget);
    void SetFrame(int n);
    void SetSounds(const CVariant& down, const CVariant& over, const CVariant& leave);
    // An integer text plays that sound resource (0: none), any other text that file.
    void PlaySound(const CVariant& sound);
    void SetShortcutKey(int nKey) { m_nShortcutKey = nKey; }
    CString GetValueText() const { return m_value.GetString(); }
    void AddToValue(const CVariant& amount) { m_value += amount; }
    CEntity* GetTextPlane() const { return m_pTextPlane; }

private:
    void Click();

    CEntity* m_pTextPlane = nullptr;
    CVariant m_overSound;
    CVariant m_leaveSound;
    CVariant m_downSound;
    CVariant m_value;
    MessageRecord m_click = { 0, nullptr, 0 };
    int m_nShortcutKey = 0;
};
