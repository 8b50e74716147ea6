/*
 * Maps each wrap style to its tags, to whether it warns about tags already in the selection, and
 * to when the editing area takes focus. wrapped then joins the tags around the selection. The four
 * character styles warn and the three alignment styles do not.
 */
#include "commands/wrap_tags.h"

namespace mh
{

WrapTags wrapTags(WrapStyle style)
{
    switch (style) {
    case WrapStyle::Bold:
        return {QStringLiteral("<B>"), QStringLiteral("</B>"), true, WrapFocus::WhenWrapping};
    case WrapStyle::Italic:
        // Italic alone among the character styles takes focus before the warning rather than only
        // when wrapping.
        return {QStringLiteral("<I>"), QStringLiteral("</I>"), true, WrapFocus::First};
    case WrapStyle::Underline:
        return {QStringLiteral("<U>"), QStringLiteral("</U>"), true, WrapFocus::WhenWrapping};
    case WrapStyle::Strike:
        return {QStringLiteral("<S>"), QStringLiteral("</S>"), true, WrapFocus::WhenWrapping};
    case WrapStyle::AlignLeft:
        return {QStringLiteral("<DIV ALIGN=LEFT>"), QStringLiteral("</DIV>"), false,
                WrapFocus::First};
    case WrapStyle::AlignCenter:
        return {QStringLiteral("<CENTER>"), QStringLiteral("</CENTER>"), false, WrapFocus::First};
    case WrapStyle::AlignRight:
        // Only the first letter of the value is a capital here, unlike LEFT.
        return {QStringLiteral("<DIV ALIGN=Right>"), QStringLiteral("</DIV>"), false,
                WrapFocus::First};
    }
    // Reached only for a value outside the listed styles.
    return {};
}

QString wrapped(const WrapTags& tags, const QString& selection)
{
    QString result;
    // Reserved once, so the three appends need no further growth: <B> around "hello" reserves 3 +
    // 5 + 4 = 12.
    result.reserve(tags.open.size() + selection.size() + tags.close.size());
    result += tags.open;
    result += selection;
    result += tags.close;
    return result;
}

bool holdsTagCharacter(const QString& text)
{
    // Either bracket alone counts, so "a < b" or a lone ">" also brings up the warning.
    return text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>'));
}

QString nestedTagWarning()
{
    return QStringLiteral("指定された文字列には、別のタグが含まれている可能性があります。\r\n"
                          "これを無視すると、ブラウザで正常に動作しないかもしれません\r\n"
                          "作業を続行しますか？");
}

} // namespace mh
