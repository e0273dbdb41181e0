#pragma once
// What the game's dialogs and score board need of the game's application
// beyond the framework's IFrameworkApp. The game's application object
// implements it; the windows find it through AfxGetApp.

#include "framework/FrameworkApp.h"
#include "platform/mfc/core/CString.h"

class IGameDialogHost {
public:
    virtual ~IGameDialogHost() = default;
    virtual IFrameworkApp& GetFrameworkApp() = 0;
    // Appends a chat markup line to the chat view.
    virtual void ShowChatText(const char* pszMarkup) = 0;
    // The folder of the portrait pictures, ending in a backslash.
    virtual CString GetPortraitDir() = 0;
    // Sends the exit request with its 64-byte reason; 1 when it was sent.
    virtual int ReqExit(const char* pszReason) = 0;
};

// The application's host; null when the application is not the game's.
IGameDialogHost* GetGameDialogHost();

// The game's start record (StartInfo layout) of the application's game-data
// buffer; null when the buffer is shorter than the record.
unsigned char* GetStartRecord(IFrameworkApp& app);

// The user's name, empty for an unknown user (hall texts are read only up to
// their field's end).
CString UserNameByID(IFrameworkApp& app, int nUserId);

// A fixed text field of outside records as a string, never read past nSize.
CString FieldText(const char* pField, size_t nSize);

// 1 in a silver room.
int IsSilverRoom(IFrameworkApp& app);
