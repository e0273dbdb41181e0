/*
 * Runs the face picker on real bitmap files in a temporary folder and checks its buttons, size,
 * tips and the message it sends. Each test adds its files, then LoadPicker gives the picker folder
 * and owner and creates its window, so files must exist before that call. The owner window writes
 * down the faces it is told about. TearDown removes the files and then the folder.
 */
#include "framework/win/FacePicker.h"

#include "framework/FrameworkMessages.h"
#include "platform/mfc/win/TextConv.h"
#include "rules/IniFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A 20 x 20 24-bit bitmap file.
void WriteFaceBitmap(const std::wstring& path)
{
    // Bitmap rows are padded to a multiple of 4 bytes: 20 * 3 = 60 already is one, so the pixels
    // take 60 * 20 = 1200 bytes.
    const int nSide = CFacePicker::FACE_SIZE, nStride = (nSide * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    info.biSize = sizeof info;
    info.biWidth = info.biHeight = nSide;
    info.biPlanes = 1;
    info.biBitCount = 24;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + nStride * nSide;
    std::vector<char> pixels(nStride * nSide, '\x40');
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    ::WriteFile(h, &file, sizeof file, &n, nullptr);
    ::WriteFile(h, &info, sizeof info, &n, nullptr);
    ::WriteFile(h, pixels.data(), DWORD(pixels.size()), &n, nullptr);
    ::CloseHandle(h);
}

class CFaceOwner : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Keeps the face number from wParam, then still lets CWnd handle the message.
        if (message == WM_CHAT_FACE)
            m_faces.push_back(int(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> m_faces;
};

class FacePicker : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t szTemp[MAX_PATH];
        ::GetTempPathW(MAX_PATH, szTemp);
        // The process id keeps two runs at the same time out of each other's folder.
        m_folder = std::wstring(szTemp) + L"vmbq_faces_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        ASSERT_TRUE(m_owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override
    {
        // A read-only file cannot be deleted, so the attribute is reset first. The folder has to
        // be empty before it can be removed.
        for (const std::wstring& file : m_files) {
            ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileW(file.c_str());
        }
        ::RemoveDirectoryW(m_folder.c_str());
    }
    std::wstring Add(const wchar_t* pszName)
    {
        // Only notes the path for TearDown and returns it; the caller writes the file.
        m_files.push_back(m_folder + pszName);
        return m_files.back();
    }
    void LoadPicker()
    {
        m_picker.SetFaceFolder(WideToGbk(m_folder.substr(0, m_folder.size() - 1).c_str()));  // no backslash
        m_picker.SetOwner(&m_owner);
        ASSERT_TRUE(m_picker.CreatePicker(&m_owner));
    }

    std::wstring m_folder;
    std::vector<std::wstring> m_files;
    CFaceOwner m_owner;
    // Declared after its owner and therefore destroyed before it.
    CFacePicker m_picker;
};

TEST_F(FacePicker, GridHoldsTheNumberedFacesWithTheirTips)
{
    // Only 3.bmp and 12abc.bmp end up in the grid: "a" and "0" both give number 0, and 7.bmp is
    // made read-only below.
    for (const wchar_t* pszName : {L"3.bmp", L"a.bmp", L"0.bmp", L"12abc.bmp", L"7.bmp"})
        WriteFaceBitmap(Add(pszName));
    ::SetFileAttributesW(m_files.back().c_str(), FILE_ATTRIBUTE_READONLY);  // 7 is skipped
    // Added after the attribute change above, which relies on 7.bmp being the last entry of
    // m_files.
    const std::wstring ini = Add(L"face.ini");
    CIniFile(WideToGbk(ini.c_str()).GetString()).WriteString("Remark", "3", "微笑");  // GBK bytes
    LoadPicker();

    EXPECT_EQ(2, m_picker.GetFaceCount());
    // A row is always ten cells of 24 wide, even with two faces in it.
    EXPECT_EQ(CSize(240, 24), m_picker.GetPickerSize());
    std::set<std::pair<int, int>> cells;  // (face, left) in the order the folder lists them
    // The face number is also the control id of its button.
    for (int nFace : {3, 12}) {
        CWnd* pButton = m_picker.GetDlgItem(nFace);
        ASSERT_NE(nullptr, pButton) << nFace;
        CRect rect;
        pButton->GetWindowRect(&rect);
        m_picker.ScreenToClient(&rect);
        EXPECT_EQ(0, rect.top);
        EXPECT_EQ(24, rect.Width());
        EXPECT_EQ(24, rect.Height());
        cells.insert({nFace, rect.left});
    }
    // The order in which a folder lists its files is not fixed, so either face may come first. One
    // left edge is 0 and the other 24, which gives 24 both ways.
    EXPECT_EQ(24, cells.begin()->second + std::next(cells.begin())->second);  // cells 0 and 1
    EXPECT_EQ(nullptr, m_picker.GetDlgItem(7));
    EXPECT_STREQ("微笑", CFacePicker::ReadFaceTip(m_picker.GetFaceFolder(), 3));
    EXPECT_STREQ("", CFacePicker::ReadFaceTip(m_picker.GetFaceFolder(), 5));

    // Shown first, so that the check below proves that choosing a face hides the picker.
    m_picker.ShowWindow(SW_SHOWNA);
    m_picker.SendMessage(WM_COMMAND, MAKEWPARAM(12, BN_CLICKED), 0);
    EXPECT_EQ(std::vector<int>{12}, m_owner.m_faces);
    EXPECT_FALSE(::IsWindowVisible(m_picker));
}

TEST_F(FacePicker, RowsOfTenCells)
{
    // Eleven faces need a second row, 2 * 24 = 48 high.
    for (int i = 1; i <= 11; ++i)
        WriteFaceBitmap(Add((std::to_wstring(i) + L".bmp").c_str()));
    LoadPicker();
    EXPECT_EQ(11, m_picker.GetFaceCount());
    EXPECT_EQ(CSize(240, 48), m_picker.GetPickerSize());
}

TEST_F(FacePicker, AMissingFolderGivesAnEmptyPicker)
{
    // Creation still succeeds; with no faces there are no rows, so the height is 0.
    m_picker.SetFaceFolder("C:\\no\\such\\folder\\");
    ASSERT_TRUE(m_picker.CreatePicker(&m_owner));
    EXPECT_EQ(0, m_picker.GetFaceCount());
    EXPECT_EQ(CSize(240, 0), m_picker.GetPickerSize());
}

// A suite name of its own, because googletest does not allow TEST and TEST_F to share one. Zero
// means no face, as for names that begin with a letter or a sign.
TEST(FaceNumber, LeadingNumberOfTheFileName)
{
    const struct {
        const char* pszName;
        int nFace;
    } cases[] = {{"3.bmp", 3}, {"12abc.bmp", 12}, {"a.bmp", 0}, {"0.bmp", 0}, {"-4.bmp", 0}, {"300.bmp", 300}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nFace, CFacePicker::FaceNumber(c.pszName)) << c.pszName;
}

} // namespace
