/*
 * Compiles the find text into a QRegularExpression that runs on folded page text, and walks its
 * matches forward and backward. The constructor folds the pattern the same way as the page,
 * escaping plain text, and adds case and multiline flags. For regular expressions it also prepends
 * a verb that makes the engine reject empty matches. A compile error becomes m_error, with an
 * offset into the typed pattern. next filters matches by limit, length and whole word; previous
 * reruns next over growing windows; isWord compares the script classes of neighbouring characters
 * in the original text.
 */
#include "find/matcher.h"

#include "find/search_text.h"
#include "find/text_folding.h"

namespace mh
{

namespace
{
enum class ScriptClass { None, Kanji, Hiragana, Katakana, Word };

// Returns the full code point that the unit at `at` belongs to, reading its partner whether `at`
// is the high or the low half; an unpaired surrogate is returned as it is.
char32_t codePointAt(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[at + 1]);
    if (c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate())
        return QChar::surrogateToUcs4(text[at - 1], c);
    return c.unicode();
}

ScriptClass classOf(char32_t c)
{
    // The prolonged sound mark is written with katakana; Unicode gives it
    // to no script.
    if (c == 0x30FC || c == 0xFF70)
        return ScriptClass::Katakana;
    switch (QChar::script(c)) {
    case QChar::Script_Han:
        return ScriptClass::Kanji;
    case QChar::Script_Hiragana:
        return ScriptClass::Hiragana;
    case QChar::Script_Katakana:
        return ScriptClass::Katakana;
    default:
        break;
    }
    // Underscores and nonspacing marks join words the way letters do; None never joins anything,
    // so spaces and punctuation always end a word.
    if (c == u'_' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing)
        return ScriptClass::Word;
    return ScriptClass::None;
}

// In a regular expression, a full-width sign folded to ASCII stays a
// character to find, never an operator.
QString foldedExpression(const QString& pattern, FoldOptions fold)
{
    // Without width folding no full-width sign turns into ASCII, so the whole pattern folds in one
    // call.
    if (!fold.width)
        return FoldedText::foldString(pattern, fold);
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Full-width ASCII forms: a sign that folds to an ASCII operator gets a backslash, so
        // full-width '*' becomes '\*' and matches a literal star.
        if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) {
            const QString folded = FoldedText::foldString(QString(c), fold);
            if (!folded.front().isLetterOrNumber())
                out += QLatin1Char('\\');
            out += folded;
            continue;
        }
        // Pairs of half-width kana and marks are folded together.
        const qsizetype length = i + 1 < pattern.size() && (pattern[i + 1].unicode() == 0xFF9E ||
                                                            pattern[i + 1].unicode() == 0xFF9F)
                                     ? 2
                                     : 1;
        out += FoldedText::foldString(pattern.mid(i, length), fold);
        // Skips the sound mark folded together with its kana.
        i += length - 1;
    }
    return out;
}

// Makes the engine skip empty matches at every start position.
const QString kNotEmpty = QStringLiteral("(*NOTEMPTY)");
} // namespace

Matcher::Matcher(const QString& searchText, const FindOptions& options) : m_options(options)
{
    m_empty = searchText.isEmpty();
    const QString text = withSearchBreaks(searchText);
    // For plain text, folding comes before escaping, so every folded character is taken literally.
    QString pattern = options.regularExpression
                          ? foldedExpression(text, options.fold)
                          : QRegularExpression::escape(FoldedText::foldString(text, options.fold));
    QRegularExpression::PatternOptions flags = QRegularExpression::MultilineOption;
    if (!options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    if (options.regularExpression) {
        flags |= QRegularExpression::UseUnicodePropertiesOption;
        pattern.prepend(kNotEmpty);
    }
    m_expression = QRegularExpression(pattern, flags);
    if (!m_empty && !m_expression.isValid()) {
        // The prefix's length is taken back off. Example: an error at engine offset 13 with the
        // 11-character prefix is reported as the 3rd typed character. qMax keeps an error inside
        // the prefix at the first character.
        const qsizetype offset =
            qMax<qsizetype>(0, m_expression.patternErrorOffset() -
                                   (options.regularExpression ? kNotEmpty.size() : 0));
        m_error = QStringLiteral("%1 (%2 文字目)").arg(m_expression.errorString()).arg(offset + 1);
    }
}

QRegularExpressionMatch Matcher::next(const FoldedText& page, qsizetype from, qsizetype limit) const
{
    const QString& text = page.folded();
    // A default match is valid and holds no match, so callers see nothing found, not gave up.
    if (m_empty || !isValid())
        return {};
    while (from <= limit) {
        // The folded text is well-formed: checking it again on every call
        // would read the rest of the page each time.
        QRegularExpressionMatch match =
            m_expression.match(text, from, QRegularExpression::NormalMatch,
                               QRegularExpression::DontCheckSubjectStringMatchOption);
        if (gaveUp(match))
            return match;
        if (!match.hasMatch() || match.capturedEnd() > limit)
            return {};
        const qsizetype start = match.capturedStart();
        if (match.capturedLength() > 0 &&
            (!m_options.wholeWord ||
             isWord(page.original(), page.toOriginal(start), page.toOriginal(match.capturedEnd()))))
            return match;
        // A rejected candidate restarts one folded character after its start, so a later
        // standalone word can still be found.
        from = start + 1;
    }
    return {};
}

QRegularExpressionMatch Matcher::previous(const FoldedText& page, qsizetype floor, qsizetype before,
                                          qsizetype limit) const
{
    // Regular expressions only run forward: windows before the position,
    // doubling, until one holds a match.
    qsizetype window = 4096;
    // Example: before 10000 and floor 0 first tries from 5904. If that window holds nothing, the
    // window grows to 8192 and the search starts from 1808, then to 16384, which clamps to the
    // floor; the last pass returns whatever it found, even nothing.
    for (qsizetype from = qMax(floor, before - window);; from = qMax(floor, before - window)) {
        QRegularExpressionMatch last;
        QRegularExpressionMatch m = next(page, from, limit);
        // Matches are chained from each end, so they never overlap; the last one starting before
        // `before` is kept.
        for (; m.hasMatch() && m.capturedStart() < before; m = next(page, m.capturedEnd(), limit))
            last = m;
        // What was found before the engine gave up need not be the last match.
        if (gaveUp(m))
            return m;
        if (last.hasMatch() || from == floor)
            return last;
        window *= 2;
    }
}

bool Matcher::isWord(QStringView text, qsizetype start, qsizetype end)
{
    if (start >= end)
        return false;
    // True when the character at inside and its neighbour at outside share a class other than
    // None; the text's edges never join. A katakana word followed by a hiragana particle stays a
    // word because the classes differ.
    const auto joined = [&text](qsizetype inside, qsizetype outside) {
        if (outside < 0 || outside >= text.size())
            return false;
        const ScriptClass own = classOf(codePointAt(text, inside));
        return own != ScriptClass::None && own == classOf(codePointAt(text, outside));
    };
    return !joined(start, start - 1) && !joined(end - 1, end);
}

} // namespace mh
