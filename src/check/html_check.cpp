#include "check/html_check.h"

#include "check/nesting_depth.h"
#include "check/problem_messages.h"
#include "check/tidy_run.h"

#include <QStringList>
#include <algorithm>

namespace mh
{

namespace
{
// One report as tidy gives it: line and column count characters of its input
// (with a tab size of 1, a tab is one column like any other character).
struct RawReport {
    int line;
    int column;
    Problem::Kind kind;
    QString message;
};

struct Collector {
    std::vector<RawReport> reports;
    bool truncated = false;
};

Bool TIDY_CALL collect(TidyMessage message)
{
    auto* collector = static_cast<Collector*>(tidyGetAppData(tidyGetMessageDoc(message)));
    const TidyReportLevel level = tidyGetMessageLevel(message);
    Problem::Kind kind;
    if (level == TidyWarning)
        kind = Problem::Kind::Warning;
    else if (level == TidyError || level == TidyBadDocument || level == TidyFatal)
        kind = Problem::Kind::Error;
    else
        return no; // information, accessibility advice and the summary are not problems
    if (collector->reports.size() >= std::size_t(kMaxProblems)) {
        collector->truncated = true;
        return no;
    }
    QStringList args;
    for (TidyIterator at = tidyGetMessageArguments(message); at;) {
        TidyMessageArgument arg = tidyGetNextMessageArgument(message, &at);
        switch (tidyGetArgType(message, &arg)) {
        case tidyFormatType_STRING:
            args << QString::fromUtf8(tidyGetArgValueString(message, &arg));
            break;
        case tidyFormatType_INT:
            args << QString::number(tidyGetArgValueInt(message, &arg));
            break;
        case tidyFormatType_UINT:
            args << QString::number(tidyGetArgValueUInt(message, &arg));
            break;
        default:
            args << QString();
        }
    }
    collector->reports.push_back({tidyGetMessageLine(message), tidyGetMessageColumn(message), kind,
                                  problemMessage(tidyGetMessageCode(message), args,
                                                 QString::fromUtf8(tidyGetMessage(message)))});
    return no; // kept here; tidy writes nothing
}

// Walks along line from a place (UTF-16 offset, its column from 1) to the
// column'th character, kept within the line: returns that offset and column.
std::pair<int, int> placeColumn(QStringView line, int column, std::pair<int, int> from)
{
    auto [offset, counted] = from;
    while (counted < column && offset < line.size()) {
        const bool pair = offset + 1 < line.size() && line.at(offset).isHighSurrogate() &&
                          line.at(offset + 1).isLowSurrogate();
        offset += pair ? 2 : 1;
        ++counted;
    }
    return {offset, counted};
}
} // namespace

CheckResult checkHtml(const QString& page)
{
    if (nestsDeeperThan(page, kMaxNesting)) {
        CheckResult refused;
        refused.tooDeep = true;
        return refused;
    }
    Collector collector;
    runTidy(page.toUtf8(), collect, &collector);

    std::vector<qsizetype> lineStarts{0};
    for (qsizetype at = page.indexOf(QLatin1Char('\n')); at >= 0;
         at = page.indexOf(QLatin1Char('\n'), at + 1))
        lineStarts.push_back(at + 1);

    // Reports about the page as a whole come without a place (line 0).
    for (RawReport& report : collector.reports) {
        report.line = std::clamp(report.line, 1, int(lineStarts.size()));
        report.column = std::max(report.column, 1);
    }
    // In page order, so each report's column is walked to from the one
    // before it on its line: a page on one long line is walked once.
    std::stable_sort(collector.reports.begin(), collector.reports.end(),
                     [](const RawReport& a, const RawReport& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });

    CheckResult result;
    result.truncated = collector.truncated;
    result.problems.reserve(collector.reports.size());
    int walkedLine = 0;
    std::pair<int, int> walked;
    for (RawReport& report : collector.reports) {
        const int line = report.line;
        const qsizetype start = lineStarts[std::size_t(line - 1)];
        const qsizetype end =
            std::size_t(line) < lineStarts.size() ? lineStarts[std::size_t(line)] - 1 : page.size();
        if (line != walkedLine) {
            walkedLine = line;
            walked = {0, 1};
        }
        walked = placeColumn(QStringView(page).mid(start, end - start), report.column, walked);
        result.problems.push_back(
            {line, walked.second, walked.first, report.kind, std::move(report.message), {}});
    }
    return result;
}

} // namespace mh
