// The create, entity and resource groups of built-in functions. Argument 0
// of every entity function is an entity id; sub-words follow, each with its
// values, and are applied in order.
#include "script/ScriptInterpreter.h"
#include "script/ScriptText.h"

#include <cstring>

namespace {

// Converts one argument to a whole number without looking at the argument count, so callers
// compare nIndex with GetArgCount() first.
int IntArg(const CScriptRunContext& context, int nIndex)
{
    return context.GetArg(nIndex).ToInt();
}

double RealArg(const CScriptRunContext& context, int nIndex)
{
    return context.GetArg(nIndex).ToDouble();
}

// The argument is read as int and then turned into unsigned, so -1 in a script arrives as
// 0xFFFFFFFF.
uint32_t ColourArg(const CScriptRunContext& context, int nIndex)
{
    return static_cast<uint32_t>(IntArg(context, nIndex));
}

// Ids are unsigned 32-bit; anything else names no entity (0).
uint32_t IdArg(const CScriptRunContext& context, int nIndex)
{
    // Read as a double because ids above 2147483647 do not fit an int. 7.9 is cut to 7, while -1
    // and 4294967296 fail the range test and give 0.
    double dId = context.GetArg(nIndex).ToDouble();
    return dId >= 0 && dId <= 4294967295.0 ? static_cast<uint32_t>(dId) : 0;
}

// A folder or file below the program folder: not absolute, no "..".
bool IsContainedPath(const CString& strPath)
{
    const char* psz = strPath.GetString();
    // A leading separator or any colon is refused here, because such paths (\a, C:\a, C:a) can
    // leave the program folder without using "..".
    if (*psz == '\\' || *psz == '/' || strchr(psz, ':'))
        return false;
    CString strNormal = strPath;
    strNormal.Replace('/', '\\');
    CString strPadded = "\\" + strNormal + "\\";
    return strPadded.Find("\\..\\") < 0;
}

// Applies one sub-word. nFirst is the index of its first value; the operations read their values
// unchecked, so the caller must have made sure they are all there.
typedef void (*EntityOp)(IScriptEntity& entity, const CScriptRunContext& context, int nFirst);

// One sub-word, the number of arguments that follow it and its effect. nValues must match what op
// reads, because the callers use it both for the range check and to step to the next word.
struct SubWord
{
    const char* pszWord;
    int nValues;
    EntityOp op;
};

// Sub-words of 操作实体. 删除 is not among them because it ends the call, so OperateEntity handles it
// before the look-up.
const SubWord kEntityWords[] = {
    {"坐标", 2, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.MoveTo(IntArg(c, i), IntArg(c, i + 1)); }},
    {"位移", 2, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.MoveBy(IntArg(c, i), IntArg(c, i + 1)); }},
    {"显示", 0, [](IScriptEntity& e, const CScriptRunContext&, int) { e.Show(); }},
    {"隐藏", 0, [](IScriptEntity& e, const CScriptRunContext&, int) { e.Hide(); }},
    {"半透明", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.SetAlpha(RealArg(c, i)); }},
    {"图层", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.SetZ(IntArg(c, i)); }},
    {"图层升降", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.OffsetZ(IntArg(c, i)); }},
    {"角度", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.SetRotation(RealArg(c, i)); }},
    {"旋转", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.RotateBy(RealArg(c, i)); }},
    {"绕点旋转", 3,
     [](IScriptEntity& e, const CScriptRunContext& c, int i) {
         e.RotateAround(IntArg(c, i), IntArg(c, i + 1), RealArg(c, i + 2));
     }},
    {"宽高", 2, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.SetSize(IntArg(c, i), IntArg(c, i + 1)); }},
    {"放缩", 2, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.ResizeBy(IntArg(c, i), IntArg(c, i + 1)); }},
};

// Sub-words of 操作平面. 宽高 stands in both tables with different effects, ResizePlane here and SetSize
// above, so each function must search its own table.
const SubWord kPlaneWords[] = {
    {"宽高", 2, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.ResizePlane(IntArg(c, i), IntArg(c, i + 1)); }},
    {"底色", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.SetFillColor(ColourArg(c, i)); }},
    {"背景色", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.SetPlaneBackColor(ColourArg(c, i)); }},
    {"边界色", 1, [](IScriptEntity& e, const CScriptRunContext& c, int i) { e.DrawBorder(ColourArg(c, i)); }},
    {"文字", 3,
     [](IScriptEntity& e, const CScriptRunContext& c, int i) {
         e.DrawText(IntArg(c, i), IntArg(c, i + 1), c.GetArg(i + 2).GetString());
     }},
    {"贴图", 4,
     [](IScriptEntity& e, const CScriptRunContext& c, int i) {
         // Here x and y come before the image name, whereas the function 贴图 takes the image first.
         // The size is passed as 0, 0.
         e.BlitImage(IntArg(c, i), IntArg(c, i + 1), c.GetArg(i + 2).GetString(), IntArg(c, i + 3), 0, 0);
     }},
};

// N is deduced from the array, so a new row is found without a length to adjust. The result points
// into a constant table and stays valid; null means an unknown word.
template <size_t N>
const SubWord* FindSubWord(const SubWord (&table)[N], const CString& strWord)
{
    for (const SubWord& w : table)
        if (strWord == w.pszWord)
            return &w;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// Create group

int CScriptInterpreter::CallCreateFunction(CScriptRunContext& context)
{
    const CString& strName = context.GetCallee();
    int nArgs = context.GetArgCount();
    uint32_t nId;
    if (strName == "创建平面")
    {
        if (nArgs < 2)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        // The third argument is optional; without it the colour passed is 0xFF00FF.
        nId = m_services.CreatePlane(IntArg(context, 0), IntArg(context, 1),
                                     nArgs >= 3 ? ColourArg(context, 2) : 0xFF00FF);
    }
    else if (strName == "创建图片")
    {
        if (nArgs < 1)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        nId = m_services.CreatePicture(context.GetArg(0).GetString(), nArgs >= 2 ? IntArg(context, 1) : 0);
    }
    else
        return SCRIPT_NOT_BUILTIN;
    // An id of 0 names no entity, so it serves as the failure value of both create calls.
    if (nId == 0)
        return ReportCallError(context, CALL_FAILED);
    // The argument list is also the result list. It is emptied first so that the new id is the
    // only result, and the id goes in unsigned so that one above 2147483647 does not turn
    // negative.
    context.ClearArgs();
    context.PushArg(CVariant(static_cast<unsigned int>(nId)));
    return SCRIPT_NEXT;
}

// ---------------------------------------------------------------------------
// Entity group

int CScriptInterpreter::CallEntityFunction(CScriptRunContext& context)
{
    const CString& strName = context.GetCallee();
    // The name is tested before the arguments, so a function of another group gives
    // SCRIPT_NOT_BUILTIN and the search goes on, instead of ending in an argument error.
    if (!IsOneOf(strName, {"操作实体", "读取实体", "绑定实体", "解除绑定", "贴图", "操作图片", "操作平面"}))
        return SCRIPT_NOT_BUILTIN;
    if (context.GetArgCount() < 2)
        return ReportCallError(context, CALL_TOO_FEW_ARGS);
    // One look-up serves every function of the group, so the methods called below can rely on
    // argument 0 naming an existing entity.
    IScriptEntity* pEntity = m_services.FindEntity(IdArg(context, 0));
    if (!pEntity)
        return ReportCallError(context, CALL_FAILED);
    if (strName == "操作实体")
        return OperateEntity(context, *pEntity);
    if (strName == "读取实体")
        return ReadEntity(context, *pEntity);
    if (strName == "绑定实体")
        return LinkEntities(context);
    if (strName == "解除绑定")
    {
        // Argument 0 is the parent and each further argument a child to detach, so one call can
        // release several.
        for (int i = 1; i < context.GetArgCount(); ++i)
            m_services.RemoveChild(IdArg(context, 0), IdArg(context, i));
        context.ClearArgs();
        return SCRIPT_NEXT;
    }
    if (strName == "操作图片")
        return pEntity->GetKind() == SCRIPT_KIND_PICTURE ? OperatePicture(context, *pEntity)
                                                         : ReportCallError(context, CALL_FAILED);
    // Only 操作平面 and 贴图 get this far, and both need a plane.
    if (pEntity->GetKind() != SCRIPT_KIND_PLANE)
        return ReportCallError(context, CALL_FAILED);
    if (strName == "操作平面")
        return OperatePlane(context, *pEntity);
    // 贴图: values not given count as 0.
    int nArgs = context.GetArgCount();
    // The order is plane, image, frame, x, y, width, height. Position and size count only as
    // complete pairs: with six arguments, 3 and 4 give x and y, but the lone width at 5 is ignored
    // and the size stays 0, 0.
    pEntity->BlitImage(nArgs >= 5 ? IntArg(context, 3) : 0, nArgs >= 5 ? IntArg(context, 4) : 0,
                       context.GetArg(1).GetString(), nArgs >= 3 ? IntArg(context, 2) : 0,
                       nArgs >= 7 ? IntArg(context, 5) : 0, nArgs >= 7 ? IntArg(context, 6) : 0);
    context.ClearArgs();
    return SCRIPT_NEXT;
}

// Walks the list word by word, applying each one as it is reached. For (7, 坐标, 10, 20, 显示), i goes
// from 1 to 2 after the word, the values at 2 and 3 are used, and the next word is read at 4.
int CScriptInterpreter::OperateEntity(CScriptRunContext& context, IScriptEntity& entity)
{
    int nArgs = context.GetArgCount();
    for (int i = 1; i < nArgs;)
    {
        CString strWord = context.GetArg(i++).GetString();
        if (strWord == "删除")
        {
            // Ends the call at once: the entity must not be touched after its deletion, so
            // Update() is skipped and later words are ignored.
            m_services.DeleteEntity(IdArg(context, 0));
            context.ClearArgs();
            return SCRIPT_NEXT;
        }
        const SubWord* pWord = FindSubWord(kEntityWords, strWord);
        // i already stands on the first value. With four arguments and 坐标 at index 2, i is 3 and 3
        // + 2 exceeds 4, so the word is refused before a missing value is read.
        if (!pWord || i + pWord->nValues > nArgs)
        {
            // Words before the bad one have already taken effect and are not undone, so the entity
            // is updated even though the call fails.
            entity.Update();
            return ReportCallError(context, pWord ? CALL_TOO_FEW_ARGS : CALL_BAD_WORD);
        }
        pWord->op(entity, context, i);
        i += pWord->nValues;
    }
    entity.Update();
    context.ClearArgs();
    return SCRIPT_NEXT;
}

// Gathers the requested values in one comma-separated text, which then becomes the result list. An
// entity at 10, 20 on layer 3 asked for 坐标 and 图层 gives "10,20,3", so one word may yield two
// results.
int CScriptInterpreter::ReadEntity(CScriptRunContext& context, IScriptEntity& entity)
{
    CString strValues;
    auto add = [&](const CVariant& value) {
        if (!strValues.IsEmpty())
            strValues += ',';
        strValues += value.GetString();
    };
    int nArgs = context.GetArgCount();
    for (int i = 1; i < nArgs; ++i)
    {
        CString strWord = context.GetArg(i).GetString();
        if (strWord == "坐标")
        {
            add(CVariant(entity.GetX()));
            add(CVariant(entity.GetY()));
        }
        else if (strWord == "左边")
            add(CVariant(entity.GetLeft()));
        else if (strWord == "右边")
            add(CVariant(entity.GetRight()));
        else if (strWord == "上边")
            add(CVariant(entity.GetTop()));
        else if (strWord == "下边")
            add(CVariant(entity.GetBottom()));
        else if (strWord == "宽度")
            add(CVariant(entity.GetWidth()));
        else if (strWord == "高度")
            add(CVariant(entity.GetHeight()));
        else if (strWord == "显示")
            add(CVariant(entity.IsVisible() != 0));
        else if (strWord == "半透明")
            add(CVariant(entity.GetAlpha()));
        else if (strWord == "图层")
            add(CVariant(entity.GetZ()));
        else if (strWord == "角度")
            add(CVariant(entity.GetRotation()));
        else if (strWord == "老爸")
            add(CVariant(static_cast<unsigned int>(entity.GetParentId())));
        else if (strWord == "类型")
            add(CVariant(entity.GetKind()));
        else if (strWord == "儿子")
        {
            // 儿子 is the one word here with a value of its own, the child index. The increment
            // consumes it, so the loop does not take it for the next word.
            if (++i >= nArgs)
                return ReportCallError(context, CALL_TOO_FEW_ARGS);
            uint32_t nChild = entity.GetChildId(IntArg(context, i));
            // A child id of 0 means there is none at that index; the whole call then fails and the
            // values gathered so far are dropped.
            if (nChild == 0)
                return ReportCallError(context, CALL_FAILED);
            add(CVariant(static_cast<unsigned int>(nChild)));
        }
        else
            return ReportCallError(context, CALL_BAD_WORD);
    }
    // The words are replaced only now, after all of them were read, so a failed call leaves the
    // argument list as it was.
    context.ClearArgs();
    context.SetArgsFromText(strValues);
    return SCRIPT_NEXT;
}

int CScriptInterpreter::LinkEntities(CScriptRunContext& context)
{
    // The flags combine with OR. 标准 (0x1802E) equals 位置, 半透明, 显示 and 刷新 together; 全部 covers every
    // other word except 记忆显示, whose 0x1000 must be named separately.
    static const struct { const char* pszWord; int nFlags; } kLinkWords[] = {
        {"位置", 0x18002}, {"半透明", 0x8}, {"显示", 0x4}, {"放缩", 0x40}, {"刷新", 0x20},
        {"删除", 0x1}, {"全部", 0x1C06F}, {"标准", 0x1802E}, {"记忆显示", 0x1000},
    };
    uint32_t nChild = IdArg(context, 1);
    if (!m_services.FindEntity(nChild))
        return ReportCallError(context, CALL_FAILED);
    // Without words the link gets the flags of 标准. With words it starts from 0, so only what is
    // named applies: 位置 and 显示 give 0x18006.
    int nFlags = context.GetArgCount() > 2 ? 0 : 0x1802E;
    for (int i = 2; i < context.GetArgCount(); ++i)
    {
        int nWordFlags = 0;
        for (const auto& w : kLinkWords)
            if (context.GetArg(i) == w.pszWord)
                nWordFlags = w.nFlags;
        // No word in the table has flags of 0, so 0 here reliably means that nothing matched.
        if (!nWordFlags)
            return ReportCallError(context, CALL_BAD_WORD);
        nFlags |= nWordFlags;
    }
    if (!m_services.LinkChild(IdArg(context, 0), nChild, nFlags))
        return ReportCallError(context, CALL_FAILED);
    context.ClearArgs();
    return SCRIPT_NEXT;
}

// Takes a single word per call, unlike OperateEntity; its values start at argument 2.
int CScriptInterpreter::OperatePicture(CScriptRunContext& context, IScriptEntity& picture)
{
    CString strWord = context.GetArg(1).GetString();
    int nArgs = context.GetArgCount();
    // The default of 1 makes 切帧 without a value advance by one frame, and 跳帧 without a value go to
    // frame 1.
    int nValue = nArgs >= 3 ? IntArg(context, 2) : 1;
    if (strWord == "切帧")
        picture.SetFrame(picture.GetFrame() + nValue);
    else if (strWord == "跳帧")
        picture.SetFrame(nValue);
    else if (strWord == "载入" || strWord == "背景色")
    {
        // The default value is of no use to these two words, so the image name or colour must be
        // given.
        if (nArgs < 3)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        if (strWord == "载入")
            picture.LoadImage(context.GetArg(2).GetString(), nArgs >= 4 ? IntArg(context, 3) : 0);
        else
            picture.SetBackColor(ColourArg(context, 2));
        picture.Update();
    }
    else if (strWord == "播放")
    {
        static const struct { const char* pszWord; int nMode; } kModes[] = {
            {"时间", 2}, {"帧数", 1}, {"轮数", 0}};
        // Mode 0 with a count of -1 is passed when no mode word matches. A mode word without its
        // count is ignored too, since it takes four arguments to reach both.
        int nMode = 0;
        int nCount = -1;
        for (const auto& m : kModes)
            if (nArgs >= 4 && context.GetArg(2) == m.pszWord)
            {
                nMode = m.nMode;
                nCount = IntArg(context, 3);
            }
        m_services.Animate(IdArg(context, 0), nMode, nCount);
    }
    else
        return SCRIPT_NOT_BUILTIN;
    context.ClearArgs();
    return SCRIPT_NEXT;
}

// Steps through the list like OperateEntity, but with the plane table. Words ahead of a bad one
// keep their effect.
int CScriptInterpreter::OperatePlane(CScriptRunContext& context, IScriptEntity& plane)
{
    int nArgs = context.GetArgCount();
    for (int i = 1; i < nArgs;)
    {
        const SubWord* pWord = FindSubWord(kPlaneWords, context.GetArg(i++).GetString());
        if (!pWord)
            return ReportCallError(context, CALL_BAD_WORD);
        if (i + pWord->nValues > nArgs)
            return ReportCallError(context, CALL_TOO_FEW_ARGS);
        pWord->op(plane, context, i);
        i += pWord->nValues;
    }
    context.ClearArgs();
    return SCRIPT_NEXT;
}

// ---------------------------------------------------------------------------
// Resource group

int CScriptInterpreter::CallResourceFunction(CScriptRunContext& context)
{
    const CString& strName = context.GetCallee();
    if (!IsOneOf(strName, {"设置资源目录", "动态加载"}))
        return SCRIPT_NOT_BUILTIN;
    if (context.GetArgCount() < 1)
        return ReportCallError(context, CALL_TOO_FEW_ARGS);
    // Scripts reach files below the program folder only.
    for (const CVariant& arg : context.GetArgs())
        if (!IsContainedPath(arg.GetString()))
            return ReportCallError(context, CALL_BAD_WORD);
    // Reached only when every argument has passed the path check, so one bad path keeps all the
    // others from being registered. The folder function uses just the first argument.
    if (strName == "设置资源目录")
        m_services.SetResourceDir(context.GetArg(0).GetString());
    else
        for (const CVariant& arg : context.GetArgs())
            m_services.RegisterImageFile(arg.GetString());
    return SCRIPT_NEXT;
}
