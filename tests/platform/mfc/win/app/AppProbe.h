// The exit code of the application probe: one bit per check it passed.
#pragma once

const int kProbeRan = 0x40;
const int kProbeGlobalApp = 0x01;        // AfxGetApp() is the global object, with its name
const int kProbeCommandLineGbk = 0x02;   // m_lpCmdLine is the GBK of the command line's tail
const int kProbeFrameCameAndWent = 0x04; // the template's frame was the main window, then gone
const int kProbeViewUpdated = 0x08;      // the view had exactly one initial update
const int kProbeAllChecks = kProbeRan | kProbeGlobalApp | kProbeCommandLineGbk |
                            kProbeFrameCameAndWent | kProbeViewUpdated;
const char kProbeCommandLine[] = "四色 牌";
