#include "check/html_check.h"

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

// UTF-16 units from the line's start to its column'th character (from 1),
// and that column, kept within the line.
std::pair<int, int> placeColumn(QStringView line, int column)
{
    int offset = 0;
    int counted = 1;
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
    Collector collector;
    runTidy(page.toUtf8(), collect, &collector);

    std::vector<qsizetype> lineStarts{0};
    for (qsizetype at = page.indexOf(QLatin1Char('\n')); at >= 0;
         at = page.indexOf(QLatin1Char('\n'), at + 1))
        lineStarts.push_back(at + 1);

    CheckResult result;
    result.truncated = collector.truncated;
    result.problems.reserve(collector.reports.size());
    for (RawReport& report : collector.reports) {
        // Reports about the page as a whole come without a place (line 0).
        const int line = std::clamp(report.line, 1, int(lineStarts.size()));
        const qsizetype start = lineStarts[std::size_t(line - 1)];
        const qsizetype end =
            std::size_t(line) < lineStarts.size() ? lineStarts[std::size_t(line)] - 1 : page.size();
        const auto [offset, column] =
            placeColumn(QStringView(page).mid(start, end - start), std::max(report.column, 1));
        result.problems.push_back({line, column, offset, report.kind, std::move(report.message)});
    }
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const Problem& a, const Problem& b) {
                         return a.line != b.line ? a.line < b.line : a.offset < b.offset;
                     });
    return result;
}

} // namespace mh
