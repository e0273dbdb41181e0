// The chat markup: the tag language of every chat, system and notice line.
//
// A text is cut into segments before every '<'. A segment that begins with
// '<' and holds a '>' starts with a tag (from the '<' through the first '>')
// and the rest is its text; any other segment is text as a whole, so a '<'
// without a '>' shows as itself. A tag sets the whole format of its text:
// keys it does not give take their defaults and nothing carries over, so
// "<>" returns to the defaults.
//
// Keys: s= height in twips (default 180; a given value is capped at the
// control's maximum), c= colour 0x00BBGGRR (default 0), f= typeface (default
// "宋体", at most 31 bytes), l= link target (at most 255 bytes), e= effect
// letters u b i l (underline, bold, italic, link while links are allowed),
// z= face picture number (at most three digits), inserted before the text.
// A key counts at its first occurrence only, and only when the character
// before it is '<', ',' or a space. Texts, typefaces and targets end at the
// first ',' after their key (or the '>'). Bytes are GBK: keys are matched on
// character boundaries and cut values never split a double-byte character.
#pragma once

#include "platform/mfc/core/MfcCore.h"

struct ChatMarkupFormat {
    int nHeight = 180;  // twips
    COLORREF crColour = 0;
    CString strFace = "宋体";
    CString strTarget;
    BOOL bBold = FALSE;
    BOOL bItalic = FALSE;
    BOOL bUnderline = FALSE;
    BOOL bLink = FALSE;
    int nFacePicture = -1;  // none
};

struct ChatMarkupSegment {
    BOOL bTagged = FALSE;  // FALSE: the text takes the control's default format
    ChatMarkupFormat format;
    CString strText;
};

class CChatMarkup {
public:
    static constexpr int MAX_FACE_NAME = 31;
    static constexpr int MAX_TARGET = 255;

    // The segments of a markup text, in order; empty segments are left out.
    static void SplitSegments(const char* pszMarkup, CStringArray& segments);
    static ChatMarkupSegment ParseSegment(const CString& segment, int nMaxHeight,
                                          BOOL bLinksAllowed);
    // The format one tag ("<" ... ">") sets.
    static ChatMarkupFormat ParseTag(const CString& tag, int nMaxHeight, BOOL bLinksAllowed);
};
