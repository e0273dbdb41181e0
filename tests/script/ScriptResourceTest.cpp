/*
 * Checks that a script file registered with the resource manager ends up in the interpreter set as
 * its script host, and that one which does not compile takes the manager's fatal path.
 */
#include "FakeScriptServices.h"
#include "engine/ResourceManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Only notes the exit code, so the fatal path returns to the test instead of ending the test
// process.
class RecordingAlerts : public IResourceAlerts
{
public:
    void ShowMessage(const char*) override {}
    void EndProcess(int nExitCode) override { arrExitCodes.push_back(nExitCode); }
    std::vector<int> arrExitCodes;
};

const char* const kFile = "script_resource_test.kzs";

void WriteScriptFile(const char* pszText)
{
    // Binary mode keeps the \r\n line ends exactly as written.
    FILE* pFile = fopen(kFile, "wb");
    ASSERT_NE(nullptr, pFile);
    fputs(pszText, pFile);
    fclose(pFile);
}

TEST(ScriptResourceTest, ScriptResourcesLoadIntoTheInterpreter)
{
    RecordingAlerts alerts;
    FakeScriptServices services;
    ProbeInterpreter interpreter(services);
    // Declared last and so destroyed first, while the alerts and the interpreter it points to
    // still exist.
    ResourceManager manager;
    manager.SetAlerts(&alerts);
    manager.SetScriptHost(&interpreter);

    WriteScriptFile("// 开局的脚本\r\n脚本开始 开局(a);\r\n  记录(a);\r\n脚本结束;\r\n");
    EXPECT_NE(0u, manager.RegisterFile(kFile, nullptr, ".script", 1, 0));
    EXPECT_EQ(1, interpreter.GetLoadedCount());
    EXPECT_EQ(SCRIPT_DONE, interpreter.RunScript("开局", "东"));
    EXPECT_EQ(Lines({"东"}), interpreter.arrRecords);

    // A script that does not compile fails the load, which the manager treats as fatal.
    WriteScriptFile("脚本开始 坏(); x = 1); 脚本结束;");
    // The load reports failure as id 0, and the alerts receive exit code 1.
    EXPECT_EQ(0u, manager.RegisterFile(kFile, "坏", ".script", 1, 0));
    EXPECT_EQ(std::vector<int>{1}, alerts.arrExitCodes);
    EXPECT_EQ(Lines({"运算格式括号不匹配!"}), services.arrTexts);
    remove(kFile);
}

}  // namespace
