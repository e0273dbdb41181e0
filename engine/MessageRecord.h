#pragma once
// MessageRecord: an engine message, a handler-table entry and the completion
// message of a timed action; and the engine's message numbers.
//
// Data ownership: a receiver that returns nonzero from OnMessage has consumed
// the message and the sender frees the data with FreeMessageData; a receiver
// that returns 0 leaves the data with whoever made it. Data that may be freed
// must therefore come from NewMessageData (or another malloc).

#include "platform/mfc/core/Types.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

struct MessageRecord
{
    int m_nMessage;     // 0: no message
    void* m_pData;
    UINT m_nTarget;     // control id; 0 = the engine core
};

// Numbers of the engine's own widget messages. A message with a target goes to
// that control's widget whatever its number; without one, 31 to 96 are the
// engine core's system callbacks and every other number is the game's.
enum EngineMessage : int {
    EMSG_POINTER_ENTER = 2,
    EMSG_POINTER_LEAVE = 3,
    EMSG_LBUTTON_DOWN = 4,
    EMSG_LBUTTON_UP = 5,
    EMSG_CLICK = 8,
    EMSG_DRAG = 10,
    EMSG_REFRESH = 14,
    EMSG_MODAL_TOP = 15,
    EMSG_MODAL_COVERED = 16,
    EMSG_KEY_DOWN = 22,
    EMSG_SYSTEM_FIRST = 31,
    EMSG_DISABLED = 69,
    EMSG_ENABLED = 70,
    EMSG_SET_CAPTION = 71,
    EMSG_STATE_OUT = 72,
    EMSG_STATE_IN = 73,
    EMSG_BUFFER_OUT = 75,
    EMSG_BUFFER_IN = 76,
    EMSG_HOVER_RETEST = 84,
    EMSG_SYSTEM_LAST = 96,
};

inline void FreeMessageData(void* pData)
{
    free(pData);
}

// A heap copy of a plain record, freeable with FreeMessageData.
template <class T> T* NewMessageData(const T& value)
{
    static_assert(std::is_trivially_copyable<T>::value, "message data is copied as bytes");
    void* p = malloc(sizeof(T));
    if (p)
        memcpy(p, &value, sizeof(T));
    return static_cast<T*>(p);
}
