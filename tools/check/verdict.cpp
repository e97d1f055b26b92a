/*
 * Adds up verdicts and words the report's first line, in which a check that could not be made
 * outranks problems, and problems outrank the all-well text.
 */
#include "tools/check/verdict.h"

void Verdict::Add(const Verdict& other) {
    problems += other.problems;
    if (first.empty()) first = other.first;
    if (cannot.empty()) cannot = other.cannot;
    if (!other.allWell.empty()) allWell += (allWell.empty() ? "" : "; ") + other.allWell;
    notes.insert(notes.end(), other.notes.begin(), other.notes.end());
}

std::string Verdict::Line() const {
    if (!cannot.empty()) return "Cannot check: " + cannot;
    if (problems > 0) return std::to_string(problems) + (problems == 1 ? " problem: " : " problems: ") + first;
    // Notes join the line only here, once neither return above applies.
    std::string line = "All well: " + (allWell.empty() ? std::string("nothing to report") : allWell);
    for (const std::string& note : notes) line += "; note: " + note;
    return line;
}
