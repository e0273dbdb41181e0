#pragma once
// The engine's input events: their codes (the index of a control record's
// handler entry) and InputState, the record every input event carries when
// its handler has no data of its own.

#include "engine/Entity.h"
#include "platform/mfc/core/Types.h"

enum InputEvent : int {
    INPUT_MOVE = 1,
    INPUT_ENTER = 2,
    INPUT_LEAVE = 3,
    INPUT_LBUTTON_DOWN = 4,
    INPUT_LBUTTON_UP = 5,
    INPUT_RBUTTON_DOWN = 6,
    INPUT_RBUTTON_UP = 7,
    INPUT_CLICK = 8,
    INPUT_DOUBLE_CLICK = 9,
    INPUT_LEFT_DRAG = 10,
    INPUT_RIGHT_DRAG = 11,
    INPUT_HOVER = 12,
    INPUT_HOVER_END = 13,
    INPUT_WHEEL_FORWARD = 17,
    INPUT_WHEEL_BACK = 18,
    INPUT_MBUTTON_DOWN = 19,
    INPUT_MBUTTON_UP = 20,
    INPUT_KEY_REPEAT = 21,
    INPUT_KEY_DOWN = 22,
    INPUT_KEY_UP = 23,
    INPUT_CLICK_ACTION = 25,   // never posted: the click action of the built-in reaction
};

enum InputFlag : int {
    INPUT_LEFT_HELD = 0x10,
    INPUT_RIGHT_HELD = 0x20,
    INPUT_MOVED = 0x1000,
    INPUT_HOVER_SHOWN = 0x10000,
    INPUT_MIDDLE_HELD = 0x80000,
};

const int INPUT_KEY_REPEATING = 0x10000000;   // added to the key flags while a key repeats
const int INPUT_OUTSIDE = -10000;             // pointer coordinate of a pointer outside the view

struct InputState
{
    UINT m_nHoverEntity;     // 0 = none
    UINT m_nHitEntity;       // the last hit test's answer
    UINT m_nPressedEntity;   // where the left or third button went down; 0 = none
    UINT m_nHoverControl;
    int m_nFlags;            // InputFlag bits
    int m_nX;                // logical screen coordinates
    int m_nY;
    int m_nDx;               // movement of the last move
    int m_nDy;
    int m_nReserved;
    EntityGeometry m_hoverGeometry;   // copied when the entity became the hovered one
    int m_nKeyFlags;
    int m_nLastKeyDown;      // 0 = none
    int m_nLastKeyUp;
    int m_nRepeatCount;
};
