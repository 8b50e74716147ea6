#pragma once

#include "find/find_options.h"
#include "find/text_folding.h"

#include <QRegularExpression>
#include <QString>

namespace mh
{

// A stretch of text, [start, end).
struct TextRange {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const TextRange& other) const
    {
        return start == other.start && end == other.end;
    }
    bool operator!=(const TextRange& other) const { return !(*this == other); }
};

// The search text compiled for the folded page: plain text or a regular
// expression, with the options' case and word rules. A line break of the
// search text (typed as \n in a regular expression, or pasted) matches the
// page's line break, which the searched text holds as one '\n'. Matches of
// no length are never found: the engine itself skips them, so a pattern that
// only matches empty strings costs one pass, not one call per character.
// When the engine gives up (too much backtracking), a search returns an
// invalid match (gaveUp) instead of no match.
class Matcher
{
public:
    Matcher() = default;
    Matcher(const QString& searchText, const FindOptions& options);

    bool isEmpty() const { return m_empty; }
    bool isValid() const { return m_error.isEmpty(); }
    // Why the regular expression cannot be used, for the bar.
    QString errorText() const { return m_error; }
    const FindOptions& options() const { return m_options; }

    // The first match in the folded page that starts at or after from and
    // ends at or before limit (folded positions); no match when there is none,
    // an invalid one when the engine gave up.
    QRegularExpressionMatch next(const FoldedText& page, qsizetype from, qsizetype limit) const;
    // The last match that starts at or after floor and before `before`,
    // ending at or before limit.
    QRegularExpressionMatch previous(const FoldedText& page, qsizetype floor, qsizetype before,
                                     qsizetype limit) const;

    // Whether [start, end) of text stands alone as a word: not joined to a
    // character of the same script class (kanji, hiragana, katakana, Latin
    // letters and digits) on either side. Hiragana and katakana are classes
    // of their own, so a katakana word followed by a particle is a word.
    static bool isWord(QStringView text, qsizetype start, qsizetype end);

    // Whether a search could not finish: the engine hit its backtracking limit.
    static bool gaveUp(const QRegularExpressionMatch& match) { return !match.isValid(); }

private:
    QRegularExpression m_expression;
    FindOptions m_options;
    QString m_error;
    bool m_empty = true;
};

} // namespace mh
