#pragma once

#include <QString>
#include <vector>

namespace mh
{

// One problem the check found, placed in the page's own terms.
struct Problem {
    // Unchecked: a link the link check lists but cannot follow.
    enum class Kind { Error, Warning, Unchecked };
    int line = 1;   // from 1, the page's line
    int column = 1; // from 1, in characters: one outside the BMP and a tab count once
    int offset = 0; // UTF-16 units from the line's start, where the caret goes
    Kind kind = Kind::Warning;
    QString message;
    // The file the problem is in, when a check covers more than the page
    // (the links of a folder); empty for the page in the editor.
    QString path;
};

// What a check found, in page order, and whether it stopped keeping problems
// at kMaxProblems.
struct CheckResult {
    std::vector<Problem> problems;
    bool truncated = false;
    // The page nests deeper than kMaxNesting: tidy was not run.
    bool tooDeep = false;
    // What the panel and the status bar say, when the check words it itself.
    QString summary;
};

// More problems than this are not kept: a broken 50 MB page would otherwise
// hold millions of rows for no reader.
inline constexpr int kMaxProblems = 100000;

// Tidy reads nested elements by recursion, about 100 bytes of stack for
// each open one, and its time grows with the square of the depth. A page
// nested deeper than this is not checked.
inline constexpr int kMaxNesting = 50000;
// The stack the check runs with: ten times what kMaxNesting open elements
// take, so a page tidy nests deeper than it reads is still safe.
inline constexpr unsigned kCheckStackBytes = 64u * 1024 * 1024;

// Checks a page with tidy in memory. The page's lines are separated by a
// single LF (as the copy of the editing area's lines gives them); tidy reads
// a UTF-8 copy, the page itself is never touched. A page nested deeper
// than kMaxNesting is refused before tidy reads it. Runs on any thread with
// a stack of kCheckStackBytes.
CheckResult checkHtml(const QString& page);

} // namespace mh
