#pragma once
// Where the rules chain writes its refusal lines (GBK texts). The table host
// connects it to the program's log; without a sink the lines are dropped.

class CRulesLog
{
public:
    virtual ~CRulesLog() = default;
    virtual void WriteLine(const char* pszText) = 0;
};
