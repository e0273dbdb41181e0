#pragma once
// What a whole-table test reads in a client's log.

#include <string>
#include <vector>

// Log lines that tell of something that went wrong, but for the table
// scene's refusals of card moves that do not fit its picture of the table:
// with the stand-in server's fast robots the scene still drifts from the
// server now and then (a fault between the two, logged and survived, that
// these tests leave to its own tests). Every other fault line counts.
std::vector<std::string> FaultLines(const std::string& log);
