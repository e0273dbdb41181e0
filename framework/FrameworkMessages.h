#pragma once
// The numbers of the window and thread messages between the client's
// windows, its threads and the hall. Window-free; WM_SOCKET_EVENT (0x7E9)
// lives with the messaging socket (net/win/SocketEvent.h).
//
// A message that carries a text or a block leaves it with the sender when it
// is sent; when it is posted, the receiver gets a heap copy and frees it.

enum FrameworkMessage : unsigned int {
    WM_SKIN_BUTTON = 0x724,       // dialog bar -> frame: block of four words (4th: menu offset)
    WM_COMM_SETTARGET = 0x854D,   // app -> relay thread: wParam the main window
    WM_COMM_QUIT = 0x854E,        // app -> relay thread
    WM_COMM_WAITTEXT = 0x8550,    // app -> relay thread: wParam heap text or 0 (hide), lParam seconds
    WM_GAME_START = 0x85B1,       // frame -> itself and views (sent); -> score board (posted, heap address)
    WM_CHAT_CLEAR = 0x85B3,       // -> chat view
    WM_SKIN_SELECT = 0x85B4,      // frame -> itself (posted, choice); -> wait dialog (sent, heap path)
    WM_CHAT_APPEND = 0x85B5,      // -> chat view (sent): markup text
    WM_CHAT_SETINPUT = 0x85B6,    // player list -> chat view: input text
    WM_CHAT_FACE = 0x85B7,        // face picker -> chat view: face number
    WM_CHAT_LINK = 0x85B8,        // chat display -> chat view: link text
    WM_ENTER_STEP1 = 0x8615,      // frame -> itself (posted)
    WM_ENTER_STEP2 = 0x8616,      // frame -> itself (posted)
    WM_NOTIFY_READY = 0x8617,     // notice thread -> frame (posted): the notice block
    WM_URL_OPENED = 0x8618,       // web-page thread -> frame (posted): the page block, freed there
    WM_HALL_FORWARD = 0x8679,     // frame -> itself (sent): a deciphered UserRecord (kind 7)
    WM_SEECARDS_ANSWER = 0x867A,  // see-cards popup -> player view: user id, 1 allow / 0 refuse
    WM_EXIT_ANSWER = 0x8D20,      // exit-reply popup -> player view (posted): user id, answer
    WM_HALL_MAINWND = 0x9105,     // client -> hall (sent, 5000 ms): main window, table number
    WM_HALL_NOTIFY = 0x9107,      // client -> hall (posted): main window, first word of 211025
    WM_HALL_USERINFO = 0x9108,    // client -> hall (posted): main window, user id
};

// How long the client waits for the hall to take a sent message.
const unsigned int HALL_SEND_TIMEOUT_MS = 5000;
