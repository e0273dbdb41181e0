#pragma once
// The chat pane's lines in chat markup, and the rules of the player's own
// sends: the 61-byte cut, the 2000 ms gap shared by lines and faces, and the
// links a click may open. Window-free.
//
// Texts typed by users (own and others') are embedded as they are, so their
// tags take effect within the display's limits (max tag size 300, no links);
// that is how faces travel. A text from the server is read only within its
// field.

#include "framework/FrameworkProtocol.h"
#include "framework/HallRecords.h"
#include "platform/mfc/core/MfcCore.h"

class CChatLines {
public:
    enum {
        MAX_SEND_BYTES = 61,
        COLOUR_NAME = 8421440,     // (64, 128, 128)
        COLOUR_CALLEE = 32768,     // green 128
        COLOUR_WATCHER = 2906200,  // (88, 88, 44)
        COLOUR_GAME = 10715996,    // (92, 131, 163)
    };

    // "<c=...>" before a user's text; red, bold and large for a highlighted user.
    static CString Prefix(const CHallRecords& records, int nUserId);
    static CString OwnLine(const CHallRecords& records, int nOwnUserId, const char* pszText);
    // The chat text that carries a face, and the echo of one sent.
    static CString FaceText(int nFace);
    static CString OwnFaceLine(int nFace);
    static CString UserLine(const CHallRecords& records, const ChatRequest& chat);
    static CString CallLine(const CHallRecords& records, const CallRequest& call);
    // Empty for a highlighted user: his coming and going is not announced.
    static CString WatcherLine(const CHallRecords& records, int nUserId, BOOL bEnters);
    static CString WelcomeLine(const RoomInfo& room, int nTableNo);

    // The first 61 bytes of a typed text, never half a double-byte character.
    static CString CutForSending(const char* pszInput);
    // What a click on a link opens: its stored target, else its visible text,
    // trimmed; empty (nothing to open) unless it is an http or https address.
    static CString ResolveLink(const CString& strTarget, const CString& strText);
};

// One gap for lines and faces: a send within 2000 ms of the last is refused.
class CChatSendGate {
public:
    enum { GAP_MS = 2000 };
    BOOL MaySend(DWORD dwNow) const { return !m_bSent || dwNow - m_dwLastSend >= GAP_MS; }
    void NoteSent(DWORD dwNow)
    {
        m_bSent = TRUE;
        m_dwLastSend = dwNow;
    }

private:
    BOOL m_bSent = FALSE;
    DWORD m_dwLastSend = 0;
};
