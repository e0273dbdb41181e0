#pragma once
// What a whole-table test reads in a client's log.

#include <string>
#include <vector>

// Log lines that tell of something that went wrong, the table scene's
// refusals of notifications that do not fit its table among them.
std::vector<std::string> FaultLines(const std::string& log);
