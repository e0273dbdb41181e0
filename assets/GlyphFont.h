#pragma once
// Text drawn onto a canvas from a TrueType font (or the first font of a
// collection), anti-aliased, with an optional outline.

#include <string>
#include <vector>

#include "assets/Canvas.h"

struct TextStyle {
    double dSize = 16;       // pixels per em
    Argb colour = 0xFF000000;
    Argb outline = 0;        // alpha 0: none
    int nOutline = 0;        // outline width in pixels
    int nSpacing = 0;        // extra pixels between characters
    int nBold = 0;           // the strokes thickened by this many pixels
};

class CGlyphFont {
public:
    CGlyphFont();
    ~CGlyphFont();
    CGlyphFont(const CGlyphFont&) = delete;
    CGlyphFont& operator=(const CGlyphFont&) = delete;

    bool Load(const char* szPath);
    // Draws UTF-8 text on one line with its inked box centred at (cx, cy).
    void DrawCentred(CCanvas& canvas, const std::string& strText, double cx, double cy, const TextStyle& style) const;
    // Width and height of the inked box of the text.
    void Measure(const std::string& strText, const TextStyle& style, int& nWidth, int& nHeight) const;

private:
    struct Glyph {
        int x0, y0, w, h;  // box relative to the pen on the baseline
        int nAdvance;
        std::vector<unsigned char> coverage;
    };
    std::vector<Glyph> Render(const std::string& strText, const TextStyle& style, int& x0, int& y0, int& x1,
                              int& y1) const;

    std::vector<unsigned char> m_data;
    struct Info;
    Info* m_pInfo;
};

// The characters of UTF-8 text, each as its bytes; a malformed byte stands
// for itself.
std::vector<std::string> SplitUtf8(const std::string& strText);
// The code points of UTF-8 text, malformed bytes as themselves.
std::vector<int> DecodeUtf8(const std::string& strText);
