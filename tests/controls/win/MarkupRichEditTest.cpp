// The chat display's text, character formats, links and face pictures, read
// back from the rich edit.
#include "controls/MarkupRichEdit.h"
#include "platform/mfc/win/TextConv.h"
#include "tests/controls/win/ControlTestUtil.h"

#include <fstream>
#include <string>

namespace {

// A 2 x 2 24-bit picture file.
void WriteFacePicture(const std::string& path)
{
    // 14 bytes of file header, 40 of info header and 16 of pixels make 70, with the pixels
    // starting at 54. A row is two 3-byte pixels, padded from 6 to 8 bytes because rows end on a
    // 4-byte boundary. Pixels are stored blue, green, red, so 0, 0, 255 is red.
    const unsigned char bmp[70] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,            // file header
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,          // info header
        0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0, 0,    // red rows
    };
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // control loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof(bmp));
}

struct MarkupRichEditTest : ::testing::Test {
    CCommandRecorder parent;
    CMarkupRichEdit edit;
    void SetUp() override
    {
        ASSERT_EQ(::OleInitialize(nullptr), S_OK);
        ASSERT_TRUE(parent.Create());
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(0, 0, 300, 200),
                                &parent, 10));
        edit.SetDefaultFont();
    }
    void TearDown() override
    {
        // The window goes before OLE is shut down, since the rich edit may still hold embedded
        // picture objects.
        edit.DestroyWindow();
        ::OleUninitialize();
    }
    CString Text()
    {
        // Selects everything, so a call to Text, like one to FormatAt, replaces the selection a
        // test had set.
        edit.SetSel(0, -1);
        return edit.GetSelText();
    }
    CHARFORMAT2W FormatAt(long nChar)
    {
        // One character is selected, so the format read back cannot be a mix of neighbouring ones.
        edit.SetSel(nChar, nChar + 1);
        CHARFORMAT2W cf{};
        cf.cbSize = sizeof(cf);
        edit.SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        return cf;
    }
    int ObjectCount()
    {
        // The interface comes back with a reference that has to be released. -1 keeps a missing
        // interface apart from a control without objects.
        IRichEditOle* pOle = edit.GetIRichEditOle();
        const int nCount = pOle ? pOle->GetObjectCount() : -1;
        if (pOle)
            pOle->Release();
        return nCount;
    }
};

TEST_F(MarkupRichEditTest, EachTagSetsTheWholeFormatOfItsText)
{
    edit.SetMaxFontSize(300);
    // The text becomes "xredybig": x at 0, red at 1 to 3, y at 4, big at 5 to 7. Colour 255 has
    // only the low byte set, which is red in a COLORREF, and the size 5000 is held to the maximum
    // of 300.
    edit.AppendMarkup("x<c=255,e=bu>red<>y<s=5000,f=黑体,e=i>big");
    EXPECT_EQ(Text(), CString("xredybig"));

    struct Expected {
        long nChar;
        LONG yHeight;
        COLORREF crColour;
        const char* face;
        DWORD dwEffects;
    } expected[] = {
        {1, 180, RGB(255, 0, 0), "宋体", CFE_BOLD | CFE_UNDERLINE},
        {4, 180, 0, "宋体", 0},
        {5, 300, 0, "黑体", CFE_ITALIC},
    };
    for (const Expected& e : expected) {
        const CHARFORMAT2W cf = FormatAt(e.nChar);
        EXPECT_EQ(cf.yHeight, e.yHeight) << e.nChar;
        EXPECT_EQ(cf.crTextColor, e.crColour) << e.nChar;
        EXPECT_EQ(WideToGbk(cf.szFaceName), CString(e.face)) << e.nChar;
        // CFE_AUTOCOLOR is in the mask, so tagged text must carry an explicit colour even where
        // that colour is 0.
        EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR),
                  e.dwEffects)
            << e.nChar;
        EXPECT_EQ(cf.bCharSet, 134) << e.nChar;
    }
    // Text without a tag: the default font, no effects.
    const CHARFORMAT2W plain = FormatAt(0);
    EXPECT_EQ(plain.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK), 0u);
    // Heights are in twips, 1440 to the inch: 12 * 1440 / 96 = 180.
    EXPECT_EQ(plain.yHeight, 180);  // 12 pixels at 96 dots per inch
}

TEST_F(MarkupRichEditTest, LinksKeepTheirLastTargetWhileLinksAreAllowed)
{
    // Both links show the text "go", and the lookup goes by that text, so the later target U
    // replaces T.
    edit.AppendMarkup("<e=l,l=T>go<>, <e=l,l=U>go");
    EXPECT_EQ(edit.GetLinkTarget("go"), CString("U"));
    EXPECT_TRUE(FormatAt(0).dwEffects & CFE_LINK);
    EXPECT_EQ(edit.GetLinkTarget("gone"), CString(""));

    // Turning links off keeps the targets already stored: "go" still leads to U, not V, and "stop"
    // gets none.
    edit.EnableLinks(FALSE);
    edit.AppendMarkup("<e=l,l=V>go<e=l,l=W>stop");
    EXPECT_EQ(edit.GetLinkTarget("go"), CString("U"));
    EXPECT_EQ(edit.GetLinkTarget("stop"), CString(""));
    EXPECT_FALSE(FormatAt(Text().GetLength() - 1).dwEffects & CFE_LINK);
}

TEST_F(MarkupRichEditTest, FacePicturesGoBeforeTheirTextAndMissingOnesAreSkipped)
{
    ::CreateDirectoryW(L"markup_faces", nullptr);
    WriteFacePicture("markup_faces/7.bmp");
    edit.SetFaceFolder("markup_faces\\");
    // Only picture 7 exists, so tag 8 adds no object but its text still appears: 1 + 2 + 2 = 5
    // characters, with "hi" at 1 to 3.
    edit.AppendMarkup("<z=7>hi<z=8>yo");
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(edit.GetTextLength(), 5);  // the picture is one character
    edit.SetSel(1, 3);
    EXPECT_EQ(edit.GetSelText(), CString("hi"));

    // A folder whose picture path cannot fit a path buffer inserts nothing.
    edit.SetFaceFolder((std::string(300, 'd') + "\\").c_str());
    edit.AppendMarkup("<z=7>ok");
    EXPECT_EQ(ObjectCount(), 1);
    // The earlier text fills positions 0 to 4, so the new text starts at 5 if no picture was put
    // before it.
    edit.SetSel(5, -1);
    EXPECT_EQ(edit.GetSelText(), CString("ok"));
    ::DeleteFileW(L"markup_faces\\7.bmp");
    ::RemoveDirectoryW(L"markup_faces");
}

TEST_F(MarkupRichEditTest, AppendedMarkupIsScrolledIntoViewAndSegmentsAreNot)
{
    // Forty lines are far more than a window 200 pixels high can show, so the first visible line
    // tells whether the control scrolled.
    for (int i = 0; i < 40; ++i)
        edit.AppendSegment("<c=255>[系统]：line\r\n");
    EXPECT_EQ(edit.SendMessage(EM_GETFIRSTVISIBLELINE), 0);
    edit.AppendMarkup("<c=255>[系统]：<c=0>last\r\n");
    EXPECT_GT(edit.SendMessage(EM_GETFIRSTVISIBLELINE), 20);
}

TEST_F(MarkupRichEditTest, MalformedMarkupShowsAsText)
{
    // A tag that is never closed stays as text, while the complete but empty "<>" leaves nothing
    // behind.
    edit.AppendMarkup("a<b");
    edit.AppendMarkup("<>");
    edit.AppendMarkup("<c=");
    EXPECT_EQ(Text(), CString("a<b<c="));
}

} // namespace
