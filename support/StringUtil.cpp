/*
 * Edits and splits text in buffers the caller supplies, and keeps no state between calls. The path
 * code steps through GBK text by whole characters, because the second byte of a double-byte
 * character can equal a backslash. SplitPathParts copies between the offsets that FindPathParts
 * returns, and JoinInsidePath joins only after StaysInside has accepted the relative path.
 * ParseRGB gets its three values by applying NextComponent repeatedly to spans of the input.
 */
#include "support/StringUtil.h"

#include "platform/mfc/core/Gbk.h"
#include "support/Log.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Offsets of the parts of a path: [0, dir) drive, [dir, name) directory,
// [name, ext) file name, [ext, end) extension.
struct PathParts {
    size_t dir;
    size_t name;
    size_t ext;
    size_t end;
};

PathParts FindPathParts(const char* path)
{
    PathParts parts{};
    parts.end = std::strlen(path);
    parts.dir = (parts.end >= 2 && path[1] == ':') ? 2 : 0;
    parts.name = parts.dir;
    // With no dot in the file name this value stays, and the extension is empty.
    size_t lastDot = parts.end;
    for (size_t i = parts.dir; i < parts.end; i += gbk::CharLength(path, parts.end, i)) {
        if (IsPathSeparator(path[i])) {
            parts.name = i + 1;
            // A dot seen so far belongs to a folder name, so it is forgotten at each separator.
            // "C:\a.b\c.txt" gives dir 2, name 7, ext 8 and end 12.
            lastDot = parts.end;
        } else if (path[i] == '.') {
            lastDot = i;
        }
    }
    parts.ext = lastDot;
    return parts;
}

// A colour component's text: a span of the input, so no copy is needed.
struct TextSpan {
    const char* start;
    size_t len;
};

bool IsWhiteSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The text for the next component: behind the first space, trimmed of white
// space on both sides, or the same text when it holds no space.
TextSpan NextComponent(TextSpan text)
{
    const char* space = static_cast<const char*>(std::memchr(text.start, ' ', text.len));
    if (!space)
        return text;
    TextSpan next{space + 1, text.len - static_cast<size_t>(space + 1 - text.start)};
    while (next.len > 0 && IsWhiteSpace(*next.start)) {
        ++next.start;
        --next.len;
    }
    // The right end matters to the next call: an untrimmed "20 " would be split again at its space
    // and yield an empty component, which reads as 0.
    while (next.len > 0 && IsWhiteSpace(next.start[next.len - 1]))
        --next.len;
    return next;
}

// The low 8 bits of the leading number, as atoi reads it (without its
// undefined overflow). The digits stop at the latest where the span does:
// what follows a span is white space or the text's end.
COLORREF ComponentValue(TextSpan text)
{
    // Values outside 0 to 255 wrap instead of being clamped: 256 gives 0 and 300 gives 44.
    return static_cast<COLORREF>(std::strtol(text.start, nullptr, 10)) & 0xFF;
}

// "name://" at the start of url: a letter, then letters, digits, '+', '-' or '.'.
bool HasUrlScheme(const CString& url)
{
    const int colon = url.Find("://");
    // Find gives -1 when "://" is absent and 0 when nothing stands before it; neither is a scheme.
    if (colon <= 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    for (int i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

struct WealthRow {
    int atLeast;
    const char* title;
};

// The rows must stay in falling order, because GetWealthTitle takes the first one the value
// reaches: 150 passes the 200 row and stops at 100. The INT_MIN row catches all negative values,
// so the search always finds a title.
const WealthRow kWealthTitles[] = {
    {26214400, "世界首富"}, {13107200, "超级大富豪"}, {6553600, "超级富豪"},
    {3276800, "大富豪"},    {1638400, "富豪"},        {819200, "董事长"},
    {409600, "副董事长"},   {204800, "董事"},         {102400, "总裁"},
    {51200, "副总裁"},      {25600, "总经理"},        {12800, "副总经理"},
    {6400, "经理"},         {3200, "副经理"},         {1600, "主管"},
    {800, "副主管"},        {400, "正式工"},          {200, "合同工"},
    {100, "临时工"},        {0, "待业"},              {INT_MIN, "负债"},
};

} // namespace

void CopyStringN(char* dst, const char* src, int n)
{
    if (!dst || !src)
        return;
    if (n == -1)
        std::strcpy(dst, src);
    else if (n >= 0)
        std::strncpy(dst, src, static_cast<size_t>(n));
}

char* TrimSpaces(char* buf)
{
    char* start = buf;
    while (*start == ' ')
        ++start;
    size_t len = std::strlen(start);
    while (len > 0 && start[len - 1] == ' ')
        --len;
    // The two ranges overlap when leading spaces were skipped, which memmove allows and memcpy
    // does not. len leaves out the NUL, so it is written separately.
    std::memmove(buf, start, len);
    buf[len] = '\0';
    return buf;
}

int SplitFields(char* text, char** fields, int maxCount, char** rest)
{
    if (!text)
        return 0;
    char* stoppedAt = nullptr;
    int count = 0;
    char* field = text;
    for (;;) {
        // The field is stored before the limit is tested, so fields needs one slot even when
        // maxCount is 0.
        fields[count++] = field;
        char* bar = std::strchr(field, '|');
        if (!bar)
            break;
        *bar = '\0';
        // With maxCount 2, "a|b|c" gives "a" and "b" with rest at "c", while "a|b" leaves rest
        // null. "a|b|" sets rest to an empty string, so the closing bar can still be noticed.
        if (count >= maxCount) {
            stoppedAt = bar + 1;
            break;
        }
        field = bar + 1;
    }
    if (rest)
        *rest = stoppedAt;
    return count;
}

int SplitPathParts(const char* path, int flags, char* out)
{
    char copy[MAX_PATH];
    const size_t len = std::strlen(path);
    if (len >= sizeof copy) {
        ZkmLog("path refused: %u bytes do not fit a path buffer", static_cast<unsigned>(len));
        out[0] = '\0';
        return 0;
    }
    // memcpy needs ranges that do not overlap; reading from this copy keeps that true when out is
    // path itself.
    std::memcpy(copy, path, len + 1);
    const PathParts parts = FindPathParts(copy);
    // Part n runs from bounds[n] to bounds[n + 1] and is chosen by the flag 1 << n, so this order
    // and the values of PathPartFlags must change together. PATH_NAME | PATH_EXT (4 + 8) picks
    // parts 2 and 3.
    const size_t bounds[] = {0, parts.dir, parts.name, parts.ext, parts.end};
    size_t written = 0;
    for (int part = 0; part < 4; ++part) {
        if (!(flags & (1 << part)))
            continue;
        const size_t partLen = bounds[part + 1] - bounds[part];
        std::memcpy(out + written, copy + bounds[part], partLen);
        written += partLen;
    }
    out[written] = '\0';
    return 1;
}

namespace {

// A component of only dots and spaces with two dots or more names a parent
// folder once Windows drops its trailing dots and spaces.
bool IsParentComponent(const char* start, size_t len)
{
    size_t dots = 0;
    for (size_t i = 0; i < len; ++i) {
        if (start[i] == '.')
            ++dots;
        else if (start[i] != ' ')
            return false;
    }
    // A single dot names the folder itself and passes. ".. " and ". ." count two dots and are
    // parents, while "..a" has already returned false as an ordinary name.
    return dots >= 2;
}

bool StaysInside(const char* relative)
{
    const size_t len = std::strlen(relative);
    if (len > 0 && IsPathSeparator(relative[0]))
        return false;
    size_t componentStart = 0;
    // i goes up to len itself so that the last component, which no separator closes, is tested
    // too. The step there is a plain 1, as no character is left to measure.
    for (size_t i = 0; i <= len; i += (i < len ? gbk::CharLength(relative, len, i) : 1)) {
        if (i < len && relative[i] == ':')
            return false;
        if (i == len || IsPathSeparator(relative[i])) {
            if (IsParentComponent(relative + componentStart, i - componentStart))
                return false;
            componentStart = i + 1;
        }
    }
    return true;
}

} // namespace

int JoinInsidePath(const char* folder, const char* relative, char* out)
{
    out[0] = '\0';
    if (!StaysInside(relative)) {
        ZkmLog("path refused: \"%s\" leaves its folder", relative);
        return 0;
    }
    const size_t folderLen = std::strlen(folder);
    const size_t relativeLen = std::strlen(relative);
    // A sum equal to MAX_PATH is refused as well, because the NUL needs the last byte.
    if (folderLen + relativeLen >= MAX_PATH) {
        ZkmLog("path refused: %u bytes do not fit a path buffer",
               static_cast<unsigned>(folderLen + relativeLen));
        return 0;
    }
    // No separator is put in between, so folder must end with its own: "dir" and "a.txt" would
    // become "dira.txt". An empty relative gives the folder alone.
    std::memcpy(out, folder, folderLen);
    std::memcpy(out + folderLen, relative, relativeLen + 1);
    return 1;
}

COLORREF ParseRGB(const char* text, COLORREF defaultColour)
{
    if (!text || !*text)
        return defaultColour;
    const TextSpan red{text, std::strlen(text)};
    // When the text runs out of spaces the last number repeats: "10 20" gives 10, 20 and 20, which
    // is 0x0014140A.
    const TextSpan green = NextComponent(red);
    const TextSpan blue = NextComponent(green);
    return ComponentValue(red) | (ComponentValue(green) << 8) | (ComponentValue(blue) << 16);
}

char* GetWealthTitle(int value, char* out)
{
    for (const WealthRow& row : kWealthTitles) {
        if (value >= row.atLeast) {
            std::strcpy(out, row.title);
            break;
        }
    }
    return out;
}

void BytesToHex(const BYTE* bytes, int count, CString& out)
{
    for (int i = 0; i < count; ++i)
        out.AppendFormat("%02x", bytes[i]);
}

CString IntToStr(int n)
{
    CString text;
    text.Format("%d", n);
    return text;
}

void EnsureHttpPrefix(CString& url)
{
    if (!HasUrlScheme(url))
        url = "http://" + url;
}
