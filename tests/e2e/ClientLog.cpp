#include "tests/e2e/ClientLog.h"

#include <regex>
#include <sstream>

std::vector<std::string> FaultLines(const std::string& log)
{
    static const std::regex error("refused|failed|error|not written|cannot|lost", std::regex::icase);
    static const std::regex drift("turned-up card [0-9]+ at chair [0-9] refused: the table holds it|"
                                  "card [0-9]+ leaving chair [0-9] refused: the chair does not hold it|"
                                  "dealt meld of type [0-9]+ at chair [0-9] refused: the seat does not hold");
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (std::regex_search(line, error) && !std::regex_search(line, drift))
            lines.push_back(line);
    return lines;
}
