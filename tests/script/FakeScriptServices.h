#pragma once
// A fake engine for the script interpreter: it records what the scripts show,
// log and play, and holds posted messages on a fake clock until the test
// advances it.

#include "script/ScriptInterpreter.h"
#include "script/ScriptServices.h"

#include <string>
#include <vector>

class FakeScriptServices : public IScriptServices
{
public:
    struct Posted
    {
        int nMessage;
        int nContextId;
        int nDue;
    };

    void ShowText(const char* pszText) override { arrTexts.push_back(pszText); }
    void PostToSelf(int nMessage, int nContextId, int nDelayMs) override
    {
        arrPosted.push_back({nMessage, nContextId, nNow + nDelayMs});
    }
    int GetViewWidth() override { return 800; }
    int GetViewHeight() override { return 600; }
    int GetEngineTime() override { return nNow; }
    void WriteLog(const char* pszLine) override { arrLog.push_back(pszLine); }
    void PlaySoundFile(const char* pszFile) override { arrSounds.push_back(pszFile); }

    // Moves the clock on and delivers every message that has come due, in
    // order, including those posted while delivering.
    void Advance(CScriptInterpreter& interpreter, int nMs)
    {
        nNow += nMs;
        for (bool bAny = true; bAny;)
        {
            bAny = false;
            for (size_t i = 0; i < arrPosted.size(); ++i)
                if (arrPosted[i].nDue <= nNow)
                {
                    Posted posted = arrPosted[i];
                    arrPosted.erase(arrPosted.begin() + static_cast<long>(i));
                    interpreter.OnMessage(posted.nMessage, posted.nContextId);
                    bAny = true;
                    break;
                }
        }
    }

    int nNow = 1000;
    std::vector<std::string> arrTexts;
    std::vector<std::string> arrLog;
    std::vector<std::string> arrSounds;
    std::vector<Posted> arrPosted;
};

// An interpreter with the probe 记录, which notes its arguments joined by "|".
class ProbeInterpreter : public CScriptInterpreter
{
public:
    using CScriptInterpreter::CScriptInterpreter;
    std::vector<std::string> arrRecords;

protected:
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
