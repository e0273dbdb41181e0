// Resource ids of the program's own resources (vmbq.rc); the framework's and
// the game's dialogs keep theirs with their classes.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_PLAYER_MENU 130
#define IDR_SKIN_MENU 131
#define IDD_DIALOG_BAR 141
#define IDD_PLAYER_VIEW 144
#define IDD_CHAT_VIEW 147
#define IDD_TIMED_MSGBOX_VARIANT 149
#define IDI_DEFAULT_PORTRAIT 151
#define IDI_FACE_BUTTON 152
#define IDB_DEFAULT_PORTRAIT 162
#define IDB_SETTINGS 256
#define IDD_EMPTY_CHAT 259
#define IDD_BUTTON_BAR 280
#define IDC_SKIN_BUTTON 1100
