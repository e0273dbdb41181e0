// Resource ids of the test program's dialog templates (TestResources.rc).
#pragma once

#define IDD_TEST_BOX 1100
#define IDD_TEST_FORM 1101
#define IDD_TEST_BAR 1102
#define IDC_TEST_EDIT 1001
#define IDC_TEST_LABEL 1002
#define IDC_TEST_CHECK 1003
