// The first line of every report of hud_check, which agrees with its exit status: "All
// well: ..." (0), "N problems: ..." naming the first problem with what to do (1), or
// "Cannot check: ..." (2). Each check gives its verdict; a report of several checks adds
// them up, and the details of each follow the line.
#pragma once

#include <string>
#include <vector>

struct Verdict {
    int problems = 0;
    std::string first;    // the first problem, with what to do
    std::string cannot;   // why something asked for could not be checked
    std::string allWell;  // what was found well, for a report without problems
    std::vector<std::string> notes;  // what is no problem but worth knowing

    // The verdict of a report that holds this one's check and `other`'s.
    void Add(const Verdict& other);
    int ExitStatus() const { return !cannot.empty() ? 2 : problems > 0 ? 1 : 0; }
    // The report's first line, without its line end.
    std::string Line() const;
};
