// The numbers of the resource DLL's dialogs, icons and strings. The resource compiler reads this file too, and a
// translated DLL must keep them.
#pragma once

#define IDD_WIZARD 121
#define IDD_MESSAGE_CENTER 127 // a visible child window: it needs a parent
#define IDD_BROWSER 128
#define IDD_RESOURCE_CENTER 137
#define IDD_MESSAGE_DIALOG 138

#define IDI_PADLOCK 130
#define IDI_BACK 131
#define IDI_BACK_HOT 132
#define IDI_FORWARD 133
#define IDI_FORWARD_HOT 134

#define IDC_BROWSER 127
#define IDC_TOOLBAR 1072
#define IDC_BACK 1073
#define IDC_FORWARD 1074
#define IDC_PROGRESS 1075
#define IDC_PADLOCK 1076
#define IDC_SIZE_GRIP 1078
#define IDC_SEPARATOR 1079

#define IDS_CONFIRM_CANCEL 58
#define IDS_TIP_BACK 86
#define IDS_TIP_FORWARD 87
#define IDS_CONNECT_TEST_URL 88
#define IDS_UPDATES_NO_CONNECTION 89

// What went wrong with an operation of the engine.
#define IDS_NO_CONNECTION 12
#define IDS_REQUEST_REJECTED 13
#define IDS_BAD_RESPONSE 14
#define IDS_NOT_SET_UP 15
#define IDS_DATA_UNREADABLE 16
#define IDS_NOT_SAVED 45
#define IDS_UNEXPECTED_ERROR 47
#define IDS_DETAILS_INVALID 60
#define IDS_SERVER_BUSY 61
#define IDS_SERVICE_UNAVAILABLE 62
#define IDS_NOT_PERMITTED 94
#define IDS_EMAIL_REGISTERED 139
#define IDS_CREDENTIALS_INVALID 140
#define IDS_NICKNAME_TAKEN 141
#define IDS_NICKNAME_INVALID 142

// What the account service refused.
#define IDS_ACCOUNT_REQUEST_FAILED 95
#define IDS_ACCOUNT_NOT_FOUND 96
#define IDS_ACCOUNT_NOT_ACTIVE 98
#define IDS_SIGN_IN_REFUSED 99
#define IDS_ACCOUNT_NOT_VERIFIED 100
#define IDS_SIGN_IN_INCOMPLETE 101
#define IDS_ACCOUNT_UNAVAILABLE 102
#define IDS_ACCOUNT_NEEDS_ATTENTION 143
#define IDS_PROFILE_NOT_CONFIRMED 144
#define IDS_SIGN_IN_AGAIN 145
#define IDS_ACCOUNT_NOT_USABLE 146
