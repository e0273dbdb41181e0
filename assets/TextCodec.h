#pragma once
// UTF-8 text (the asset sources) to GBK (the engine's names and paths).

#include <string>

// false when the text has a character GBK cannot hold or is not UTF-8.
bool Utf8ToGbk(const std::string& strUtf8, std::string& strGbk);
