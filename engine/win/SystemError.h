#pragma once
// Message box naming what failed and the system's text for the calling
// thread's last error: "<what> 由于以下错误而失败: <system text>".
void ShowSystemError(const char* pszWhat);
