/*
 * Picks from a log's text, in order, the lines that contain one of a fixed set of trouble words in
 * any case.
 */
#include "tests/e2e/ClientLog.h"

#include <regex>
#include <sstream>

std::vector<std::string> FaultLines(const std::string& log)
{
    static const std::regex error("refused|failed|error|not written|cannot|lost", std::regex::icase);
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, error))
            lines.push_back(line);
    return lines;
}
