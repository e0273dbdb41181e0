// Feeds arbitrary bytes to the script compiler as a script resource, then
// runs every script that compiled; any fault or hang is a finding.
#include <cstddef>
#include <cstdint>

#include "script/ScriptInterpreter.h"
#include "script/ScriptText.h"

namespace {

class QuietServices : public IScriptServices
{
public:
    void ShowText(const char*) override {}
    void PostToSelf(int, int, int) override {}
    int GetViewWidth() override { return 800; }
    int GetViewHeight() override { return 600; }
    int GetEngineTime() override { return 0; }
    void WriteLog(const char*) override {}
    void PlaySoundFile(const char*) override {}
    uint32_t CreatePlane(int, int, uint32_t) override { return 0; }
    uint32_t CreatePicture(const char*, int) override { return 0; }
    IScriptEntity* FindEntity(uint32_t) override { return nullptr; }
    void DeleteEntity(uint32_t) override {}
    int LinkChild(uint32_t, uint32_t, int) override { return 0; }
    void RemoveChild(uint32_t, uint32_t) override {}
    void Animate(uint32_t, int, int) override {}
    void SetResourceDir(const char*) override {}
    void RegisterImageFile(const char*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    CString strText(reinterpret_cast<const char*>(pData), static_cast<int>(nSize));
    QuietServices services;
    CScriptInterpreter interpreter(services);
    // A loop reaches nothing after a few thousand steps that its first ones
    // did not, and the limit's own end is reached all the same; at the full
    // limit looping inputs took most of the target's time.
    interpreter.SetStepLimit(5000);
    interpreter.EnableCreateFunctions();
    interpreter.EnableEntityFunctions();
    interpreter.EnableResourceFunctions();
    CVariant text;
    text = strText;
    if (interpreter.LoadScripts(text) <= 0)
        return 0;
    CScriptCompiler compiler;
    CString strBlock;
    CString strFlat;
    for (int nPos = 0; NextScriptBlock(strText, nPos, strBlock);)
    {
        CScriptRunContext context(nullptr);
        if (compiler.CompileScript(StripLineComments(strBlock), strFlat) && context.Load(strFlat))
            interpreter.RunScript(context.GetName(), "1,2,3");
    }
    return 0;
}
