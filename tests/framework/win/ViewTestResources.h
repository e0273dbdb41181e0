// Resource ids of the framework tests' menu and pane template (ViewTestResources.rc).
#pragma once

#define IDD_TEST_PANE 1200
#define IDC_TEST_PANE_LABEL 1201
