/*
 * Stands in for the engine so that scripts can be run and checked without graphics, sound or real
 * time. The fake services write what a script does into plain vectors and hand out fake entities
 * by id, while posted messages wait for Advance to deliver them to the interpreter. ScriptRun ties
 * the parts together: it creates the services, builds the interpreter on them, turns on the
 * function groups, applies the test's own set-up, and then loads and runs the script. Tests read
 * the vectors and the two return codes afterwards.
 */
#pragma once
// A fake engine for the script interpreter: it records what the scripts show,
// log and play, and holds posted messages on a fake clock until the test
// advances it.

#include "script/ScriptInterpreter.h"
#include "script/ScriptServices.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// An entity that keeps its state and notes the picture and plane operations.
class FakeEntity : public IScriptEntity
{
public:
    void MoveTo(int x, int y) override { nX = x, nY = y; }
    void MoveBy(int dx, int dy) override { nX += dx, nY += dy; }
    void Show() override { bVisible = 1; }
    void Hide() override { bVisible = 0; }
    void SetAlpha(double d) override { dAlpha = d; }
    void SetZ(int z) override { nZ = z; }
    void OffsetZ(int dz) override { nZ += dz; }
    void SetRotation(double d) override { dRotation = d; }
    void RotateBy(double d) override { dRotation += d; }
    // Leaves position and rotation unchanged and only notes the call, with the angle cut to a
    // whole number.
    void RotateAround(int x, int y, double d) override { Note("绕点", x, y, static_cast<int>(d)); }
    void SetSize(int w, int h) override { nWidth = w, nHeight = h; }
    void ResizeBy(int dw, int dh) override { nWidth += dw, nHeight += dh; }
    void Update() override { ++nUpdates; }
    int GetX() const override { return nX; }
    int GetY() const override { return nY; }
    // The position is the centre of the entity. Halves are whole numbers, so with x 10 and width 5
    // the left edge is 8 and the right edge 12.
    int GetLeft() const override { return nX - nWidth / 2; }
    int GetRight() const override { return nX + nWidth / 2; }
    int GetTop() const override { return nY - nHeight / 2; }
    int GetBottom() const override { return nY + nHeight / 2; }
    int GetWidth() const override { return nWidth; }
    int GetHeight() const override { return nHeight; }
    int IsVisible() const override { return bVisible; }
    double GetAlpha() const override { return dAlpha; }
    int GetZ() const override { return nZ; }
    double GetRotation() const override { return dRotation; }
    uint32_t GetParentId() const override { return nParent; }
    int GetKind() const override { return nKind; }
    // A position outside the list gives 0, which is never an entity id here because ids start at
    // 101.
    uint32_t GetChildId(int n) const override
    {
        return n >= 0 && n < static_cast<int>(arrChildren.size()) ? arrChildren[n] : 0;
    }
    int GetFrame() const override { return nFrame; }
    void SetFrame(int n) override { nFrame = n; }
    void LoadImage(const char* psz, int n) override { Note(std::string("载入") + psz, n); }
    // Notes hold signed ints, so a colour with its top bit set appears as a negative number:
    // 0xFF000000 is noted as -16777216.
    void SetBackColor(uint32_t c) override { Note("背景色", static_cast<int>(c)); }
    void ResizePlane(int w, int h) override { Note("平面宽高", w, h); }
    void SetFillColor(uint32_t c) override { Note("底色", static_cast<int>(c)); }
    void SetPlaneBackColor(uint32_t c) override { Note("平面背景色", static_cast<int>(c)); }
    void DrawBorder(uint32_t c) override { Note("边界色", static_cast<int>(c)); }
    void DrawText(int x, int y, const char* psz) override { Note(std::string("文字") + psz, x, y); }
    void BlitImage(int x, int y, const char* psz, int n, int w, int h) override
    {
        Note(std::string("贴图") + psz, x, y, n, w, h);
    }

    // The values are expanded into a braced list, which needs at least one value and the same type
    // for all of them. That is why callers cast colours and angles to int first.
    template <class... T>
    void Note(const std::string& strWhat, T... values)
    {
        std::string str = strWhat;
        for (int n : {values...})
            str += " " + std::to_string(n);
        arrOps.push_back(str);
    }

    int nKind = 0;
    int nX = 0, nY = 0, nZ = 0, nWidth = 0, nHeight = 0, nFrame = 0, bVisible = 0, nUpdates = 0;
    double dAlpha = 1.0, dRotation = 0;
    uint32_t nParent = 0;
    std::vector<uint32_t> arrChildren;
    std::vector<std::string> arrOps;
};

class FakeScriptServices : public IScriptServices
{
public:
    // A message waiting for delivery. Its due time is absolute on the fake clock: a delay of 50
    // posted at 1000 is due at 1050.
    struct Posted
    {
        int nMessage;
        int nContextId;
        int nDue;
    };

    void ShowText(const char* pszText) override { arrTexts.push_back(pszText); }
    // Only stores the message. Even with a delay of 0 it waits for Advance, so a script is never
    // re-entered from inside its own call.
    void PostToSelf(int nMessage, int nContextId, int nDelayMs) override
    {
        arrPosted.push_back({nMessage, nContextId, nNow + nDelayMs});
    }
    int GetViewWidth() override { return 800; }
    int GetViewHeight() override { return 600; }
    int GetEngineTime() override { return nNow; }
    void WriteLog(const char* pszLine) override { arrLog.push_back(pszLine); }
    void PlaySoundFile(const char* pszFile) override { arrSounds.push_back(pszFile); }

    uint32_t CreatePlane(int nWidth, int nHeight, uint32_t nFill) override
    {
        // A refused creation returns 0 and leaves no entry in the call list.
        return bRefuseCreation ? 0 : Add(SCRIPT_KIND_PLANE, nWidth, nHeight, "平面 " + std::to_string(nFill));
    }
    uint32_t CreatePicture(const char* pszImage, int nFrame) override
    {
        return bRefuseCreation ? 0 : Add(SCRIPT_KIND_PICTURE, 0, 0, std::string("图片 ") + pszImage + " " + std::to_string(nFrame));
    }
    // The pointer leads into a map, so it stays valid while other entities are added and ends with
    // the deletion of this one.
    IScriptEntity* FindEntity(uint32_t nId) override
    {
        auto it = mapEntities.find(nId);
        return it == mapEntities.end() ? nullptr : &it->second;
    }
    void DeleteEntity(uint32_t nId) override { mapEntities.erase(nId); }
    int LinkChild(uint32_t nParent, uint32_t nChild, int nFlags) override
    {
        arrCalls.push_back("链接 " + std::to_string(nParent) + " " + std::to_string(nChild) + " " + std::to_string(nFlags));
        // Refuses only a link to itself. The entities' parent and child fields are not touched, so
        // a test that reads them has to set them itself.
        return nParent != nChild;
    }
    void RemoveChild(uint32_t nParent, uint32_t nChild) override
    {
        arrCalls.push_back("解除 " + std::to_string(nParent) + " " + std::to_string(nChild));
    }
    void Animate(uint32_t nId, int nMode, int nCount) override
    {
        arrCalls.push_back("播放 " + std::to_string(nId) + " " + std::to_string(nMode) + " " + std::to_string(nCount));
    }
    void SetResourceDir(const char* pszFolder) override { arrCalls.push_back(std::string("目录 ") + pszFolder); }
    void RegisterImageFile(const char* pszFile) override { arrCalls.push_back(std::string("加载 ") + pszFile); }

    uint32_t Add(int nKind, int nWidth, int nHeight, const std::string& strCall)
    {
        // Indexing creates the entity with its defaults. The id moves on afterwards, so a deleted
        // id is not given out again.
        FakeEntity& entity = mapEntities[nNextId];
        entity.nKind = nKind;
        entity.nWidth = nWidth;
        entity.nHeight = nHeight;
        arrCalls.push_back(strCall);
        return nNextId++;
    }

    // Moves the clock on and delivers every message that has come due, in
    // order, including those posted while delivering.
    void Advance(CScriptInterpreter& interpreter, int nMs)
    {
        // The clock jumps the whole step before any delivery. A message posted during Advance(100)
        // with a delay of 50 is therefore due 50 after the new time and waits for the next call.
        nNow += nMs;
        for (bool bAny = true; bAny;)
        {
            bAny = false;
            for (size_t i = 0; i < arrPosted.size(); ++i)
                if (arrPosted[i].nDue <= nNow)
                {
                    // Copied and erased before the delivery, because the handler may post again
                    // and so move the elements of the vector.
                    Posted posted = arrPosted[i];
                    arrPosted.erase(arrPosted.begin() + static_cast<long>(i));
                    interpreter.OnMessage(posted.nMessage, posted.nContextId);
                    bAny = true;
                    // The list may have changed, so the search starts again at the front. Of
                    // several due messages the one posted first goes first, even if another had
                    // the earlier due time.
                    break;
                }
        }
    }

    int nNow = 1000;
    std::vector<std::string> arrTexts;
    std::vector<std::string> arrLog;
    std::vector<std::string> arrSounds;
    std::vector<Posted> arrPosted;
    std::map<uint32_t, FakeEntity> mapEntities;
    std::vector<std::string> arrCalls;
    uint32_t nNextId = 101;
    bool bRefuseCreation = false;
};

// An interpreter with the probe 记录, which notes its arguments joined by "|".
class ProbeInterpreter : public CScriptInterpreter
{
public:
    using CScriptInterpreter::CScriptInterpreter;
    std::vector<std::string> arrRecords;

protected:
    // Handles the probe and reports every other name as not built in. Arguments a and b give the
    // record "a|b"; a call without arguments still records an empty string.
    int CallExtension(CScriptRunContext& context) override
    {
        if (context.GetCallee() != "记录")
            return SCRIPT_NOT_BUILTIN;
        std::string str;
        for (int i = 0; i < context.GetArgCount(); ++i)
            str += (i ? "|" : "") + std::string(context.GetArg(i).GetString());
        arrRecords.push_back(str);
        return SCRIPT_NEXT;
    }
};

typedef std::vector<std::string> Lines;

// Loads the body as the script 主 (with any further scripts), with every
// built-in group on, and runs it once the fake engine has been set up.
struct ScriptRun
{
    // The body goes between the header and the end line, so it needs complete statements; other
    // scripts follow as full blocks of their own.
    explicit ScriptRun(const std::string& strBody, const std::string& strOthers = "",
                       const std::function<void(FakeScriptServices&)>& setUp = nullptr)
        : interpreter(services)
    {
        interpreter.EnableCreateFunctions();
        interpreter.EnableEntityFunctions();
        interpreter.EnableResourceFunctions();
        // Runs before loading, so that entities added here exist when the first statement runs;
        // the first of them has id 101.
        if (setUp)
            setUp(services);
        CVariant text;
        text = CString(("脚本开始 主();\r\n" + strBody + "\r\n脚本结束;\r\n" + strOthers).c_str());
        nLoaded = interpreter.LoadScripts(text);
        nStatus = interpreter.RunScript("主", "");
    }
    // Whether some shown text contains pszPart.
    bool Shown(const char* pszPart) const
    {
        for (const std::string& str : services.arrTexts)
            if (str.find(pszPart) != std::string::npos)
                return true;
        return false;
    }

    // Must stay above the interpreter: members are built in the order of declaration, and the
    // interpreter is constructed with these services.
    FakeScriptServices services;
    ProbeInterpreter interpreter;
    int nLoaded;
    int nStatus;
};
