// The verdict line of a report of several checks: what cannot be checked wins, problems
// add up and the first one named is the first check's, and a report without problems
// says what is well, with its notes.
#include <gtest/gtest.h>

#include <string>

#include "tools/check/verdict.h"

namespace {

Verdict Well(const std::string& what, const std::string& note = "") {
    Verdict v;
    v.allWell = what;
    if (!note.empty()) v.notes.push_back(note);
    return v;
}

Verdict Problems(int count, const std::string& first) {
    Verdict v;
    v.problems = count;
    v.first = first;
    v.allWell = "unused";
    return v;
}

Verdict Cannot(const std::string& why) {
    Verdict v;
    v.cannot = why;
    return v;
}

TEST(VerdictTest, TheFirstLineOfSeveralChecksAgreesWithTheirExitStatus) {
    struct Case {
        std::vector<Verdict> parts;
        const char* line;
        int status;
    };
    const Case cases[] = {
        {{Well("a"), Well("b", "start the game once")}, "All well: a; b; note: start the game once", 0},
        {{Well("a"), Problems(1, "x is wrong; write 1")}, "1 problem: x is wrong; write 1", 1},
        {{Problems(2, "first"), Problems(3, "later")}, "5 problems: first", 1},
        {{Problems(2, "first"), Cannot("no such file"), Cannot("later")}, "Cannot check: no such file", 2},
        {{}, "All well: nothing to report", 0},
    };
    for (const Case& c : cases) {
        Verdict total;
        for (const Verdict& part : c.parts) total.Add(part);
        EXPECT_EQ(total.Line(), c.line);
        EXPECT_EQ(total.ExitStatus(), c.status) << c.line;
    }
}

}  // namespace
