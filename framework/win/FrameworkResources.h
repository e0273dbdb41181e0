#pragma once
// Resource ids of the framework's dialogs (FrameworkDialogs.rc, which the
// program's resource script includes).

#define IDD_WAIT_DIALOG 142
#define IDD_TIMED_MSGBOX 143

#define IDC_WAIT_BAR 1008
#define IDC_WAIT_TEXT 1009
#define IDC_MSGBOX_TEXT 1010
#define IDC_MSGBOX_COUNTDOWN 1011
#define IDC_MSGBOX_ICON 1012


#define IDD_SEECARDS_POPUP 148
#define IDC_SEECARDS_NAME 1015
#define IDC_SEECARDS_PORTRAIT 1016
#define IDC_SEECARDS_ALLOW 1017
#define IDC_SEECARDS_REFUSE 1018
