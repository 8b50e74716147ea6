/*
 * Turns one of tidy's report codes into the text shown to the user. Common reports get Japanese,
 * and every other code keeps tidy's own English. A fixed table pairs each code with a pattern
 * holding %1, %2 placeholders. problemMessage searches the table front to back and fills the first
 * matching row's pattern from tidy's argument list.
 */
#include "check/problem_messages.h"

#include <tidy/tidyenum.h>

#include <array>

namespace mh
{

namespace
{
// %1, %2… are tidy's arguments in the order it gives them.
struct MessageRow {
    unsigned code;
    const char* text;
};

// Searched in order, so a code listed twice would only ever reach its first row.
const std::array<MessageRow, 23> kMessages = {{
    {MISSING_ENDTAG_FOR, "</%1> がありません"},
    {MISSING_ENDTAG_BEFORE, "%2 の前に </%1> がありません"},
    {MISSING_ENDTAG_OPTIONAL, "</%1> がありません"},
    {NON_MATCHING_ENDTAG, "要素の入れ子が正しくありません (</%2>)"},
    {MISSING_STARTTAG, "<%1> がありません"},
    {UNEXPECTED_ENDTAG, "対応する開始タグのない </%1> があります"},
    {UNEXPECTED_ENDTAG_IN, "<%2> の中に対応する開始タグのない </%1> があります"},
    {UNEXPECTED_ENDTAG_ERR, "対応する開始タグのない </%1> があります"},
    {DISCARDING_UNEXPECTED, "ここにあってはならない %1 があります"},
    {NESTED_EMPHASIS, "%1 が入れ子になっています"},
    {ILLEGAL_NESTING, "%1 の中に入れてはならない要素があります"},
    {CANT_BE_NESTED, "%1 は入れ子にできません"},
    {UNKNOWN_ELEMENT, "%1 は知らない要素です"},
    {UNKNOWN_ELEMENT_LOOKS_CUSTOM, "%1 は知らない要素です"},
    {PROPRIETARY_ELEMENT, "%1 は標準にない要素です"},
    {PROPRIETARY_ATTRIBUTE, "%1 の属性 \"%2\" は知らない属性です"},
    {MISSING_ATTRIBUTE, "%1 に \"%2\" 属性がありません"},
    {MISSING_DOCTYPE, "<!DOCTYPE> 宣言がありません"},
    {MISSING_TITLE_ELEMENT, "<title> 要素がありません"},
    {ANCHOR_NOT_UNIQUE, "%1 の id \"%2\" はすでに使われています"},
    {UNESCAPED_AMPERSAND, "& は &amp; と書いてください"},
    {UNKNOWN_ENTITY, "& が &amp; になっていないか、知らない文字参照 \"%1\" です"},
    {MISSING_SEMICOLON, "文字参照 \"%1\" が ; で終わっていません"},
}};
} // namespace

QString problemMessage(unsigned code, const QStringList& args, const QString& english)
{
    for (const MessageRow& row : kMessages) {
        if (row.code != code)
            continue;
        // One pass over the pattern: an argument is never read again, so a
        // "%1" in a page's own id stays as it is.
        const QString pattern = QString::fromUtf8(row.text);
        QString text;
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            // A '%' followed by a digit gives the argument index: "%2" gives 1. "%0" gives -1 and
            // a non-digit gives -2 (digitValue is -1), so both copy the '%' literally, as does a
            // '%' in the last position. Only one digit is read: "%12" is argument 0 followed by
            // '2'.
            const qsizetype index = i + 1 < pattern.size() && pattern.at(i) == QLatin1Char('%')
                                        ? pattern.at(i + 1).digitValue() - 1
                                        : -1;
            if (index >= 0) {
                // value() returns an empty string for an index past the end, so a pattern asking
                // for %2 with one argument just drops that placeholder. ++i then skips the digit.
                text += args.value(index);
                ++i;
            } else {
                text += pattern.at(i);
            }
        }
        return text;
    }
    // Codes missing from the table ignore args and return tidy's text unchanged.
    return english;
}

} // namespace mh
