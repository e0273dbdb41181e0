#pragma once
// The messages of the messaging socket and the records they carry.
//
// WM_SOCKET_EVENT goes to the socket's one receiver with a new MsgContext
// (wParam) and a new RequestRecord (lParam). Posting hands both to the
// receiver: it takes them with TakeSocketEvent, and a receiver that goes away
// frees what is still queued for it with DrainSocketEvents.

#include "net/RequestRecord.h"
#include "support/win/PostedRecords.h"

#include <windows.h>

#include <memory>

const UINT WM_SOCKET_NOTIFY = 11025;  // WSAAsyncSelect notification to the hidden window
const UINT WM_SOCKET_READY = 11026;   // thread message: readiness ping to the worker
const UINT WM_SOCKET_EVENT = 2025;    // a message or a local event, to the receiver

// nRequest of the socket's own events.
const uint32_t SOCKET_EVENT_CLOSED = 1;
const uint32_t SOCKET_EVENT_ERROR = 2;

struct RequestRecordDeleter {
    void operator()(RequestRecord* pRecord) const { DeleteRequestRecord(pRecord); }
};

using MsgContextPtr = std::unique_ptr<MsgContext>;
using RequestRecordPtr = std::unique_ptr<RequestRecord, RequestRecordDeleter>;

struct SocketEvent {
    MsgContextPtr context;
    RequestRecordPtr record;
};

// TRUE: both records belong to the receiver; FALSE: both were freed.
BOOL PostSocketEvent(const PostTarget& target, MsgContextPtr context, RequestRecordPtr record);

// The records of a WM_SOCKET_EVENT; they are freed when the result goes.
SocketEvent TakeSocketEvent(WPARAM wParam, LPARAM lParam);

// Frees every WM_SOCKET_EVENT still queued for the calling thread.
int DrainSocketEvents();

// The class of the workers' hidden windows, "Zkm Socket Window": registered
// once at program start, unregistered at its end.
BOOL RegisterSocketWindowClass();
void UnregisterSocketWindowClass();
extern const wchar_t SOCKET_WINDOW_CLASS[];
