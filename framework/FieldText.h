#pragma once
// The text of a fixed field of a record from the hall or the server: up to
// its NUL, or the whole field when it has none.

#include "platform/mfc/core/CString.h"

#include <cstddef>
#include <cstring>

template <size_t N>
CString FieldText(const char (&field)[N])
{
    const void* pEnd = std::memchr(field, '\0', N);
    return CString(field, static_cast<int>(pEnd ? static_cast<const char*>(pEnd) - field : N));
}
