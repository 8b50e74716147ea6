/*
 * Holds the texts behind the tag tooltips and the tag-details command, comparing the whole
 * selection, upper-cased, against fixed tag strings. The length limits let callers skip reading
 * long selections. longestTooltipTag is worked out once from the tooltip table. longestDetailedTag
 * is the length of the marked HTML tag, the longest string tagDetails compares.
 */
#include "commands/tag_help_table.h"

#include <algorithm>
#include <array>

namespace mh
{

namespace
{
struct TooltipRow {
    const char16_t* tag;
    const char16_t* text;
};

// Compared in this order; the first match wins.
constexpr std::array<TooltipRow, 3> kTooltips = {{
    {u"<HTML>", u"普通のHTMLドキュメントの先頭にくるタグです"},
    {u"<TITLE>", u"ブラウザで観覧したとき、</TITLE>までがタイトルバーに表示される文です"},
    {u"<HEAD>", u"</HEAD>の間に記入しても、表示されません。"},
}};

// All upper case, so an upper-cased selection can equal it. It is both what <HTML> becomes and a
// tag explained in its own right.
const QString kMarkedHtml = QStringLiteral("<HTML EDIT=MARKHOLLOW5>");
const QString kDetailsTitle = QStringLiteral("タグの詳細");
} // namespace

QString tagTooltip(const QString& word)
{
    // The same length test the callers make, so a long word is never upper-cased.
    if (word.size() > longestTooltipTag())
        return QString();
    const QString upper = word.toUpper();
    for (const TooltipRow& row : kTooltips) {
        if (upper == QStringView(row.tag))
            return QString::fromUtf16(row.text);
    }
    return QString();
}

int longestTooltipTag()
{
    // Worked out on first use; with this table it is 7, the length of <TITLE> (<HTML> and <HEAD>
    // are 6).
    static const int longest = [] {
        qsizetype n = 0;
        for (const TooltipRow& row : kTooltips)
            n = std::max(n, QStringView(row.tag).size());
        return int(n);
    }();
    return longest;
}

int longestDetailedTag()
{
    return int(kMarkedHtml.size());
}

TagDetails tagDetails(const QString& selection)
{
    using Action = TagDetails::Action;
    // An empty selection gets its own message instead of the unknown-tag one.
    if (selection.isEmpty())
        return {Action::Explain, QStringLiteral("タグが指定されていません。"), kDetailsTitle, {}};
    if (selection.size() > longestDetailedTag())
        return unknownTagDetails();

    const QString upper = selection.toUpper();
    if (upper == QLatin1String("<HTML>"))
        return {Action::ExplainAndMark, QStringLiteral("このタグは、文章のはじめにくるタグです。"),
                QString(), kMarkedHtml};
    // Selecting the marked tag again lands here, so the mark is never applied twice.
    if (upper == kMarkedHtml)
        return {Action::Explain,
                QStringLiteral("Markhollow5を使用して作成された文章のはじめにくるタグです。"),
                QString(),
                {}};
    // </TITLE> is quiet here although it has no tooltip; these three return Nothing, so no box
    // appears.
    if (upper == QLatin1String("<HEAD>") || upper == QLatin1String("<TITLE>") ||
        upper == QLatin1String("</TITLE>"))
        return {Action::Nothing, {}, {}, {}};
    return unknownTagDetails();
}

TagDetails unknownTagDetails()
{
    return {TagDetails::Action::Explain,
            QStringLiteral("認識されていないタグです。\r\n"
                           "または、タグが選択されていません"),
            kDetailsTitle,
            {}};
}

} // namespace mh
