/*
 * Pure helpers behind the preview pane: the engine's start flags, the render delay chosen by page
 * length, the text handed to the engine, a scan that finds the start tag before the caret, and the
 * script that scrolls to that tag. elementAt and scrollIntoViewScript work as a pair: the name and
 * ordinal from the first select the element in the second through getElementsByTagName.
 */
#include "preview/preview_rules.h"

#include "editor/held_characters.h"

#include <QHash>
#include <QList>

namespace mh::preview
{

QByteArray chromiumFlags(const QByteArray& existing, bool root)
{
    QByteArray flags = existing.trimmed();
    if (!root)
        return flags;
    const QByteArray noSandbox("--no-sandbox");
    // Flags are split on single spaces, so "--foo --no-sandbox" is left as it is and "--foo"
    // becomes "--foo --no-sandbox".
    const QList<QByteArray> given = flags.split(' ');
    if (given.contains(noSandbox))
        return flags;
    return flags.isEmpty() ? noSandbox : flags + ' ' + noSandbox;
}

bool isLargePage(qsizetype length)
{
    return length >= kLargePage;
}

int renderDelayMs(qsizetype length)
{
    return isLargePage(length) ? kLargeRenderDelayMs : kRenderDelayMs;
}

QString engineText(QString snapshotText)
{
    snapshotText.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    releaseHeldCharacters(snapshotText);
    return snapshotText;
}

namespace
{
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('-');
}

// Where a raw-text body (script, style, textarea, title) ends: at its end tag.
qsizetype rawTextEnd(QStringView text, qsizetype from, const QString& name)
{
    const QString endTag = QLatin1String("</") + name;
    const qsizetype end = text.indexOf(endTag, from, Qt::CaseInsensitive);
    return end < 0 ? text.size() : end;
}
} // namespace

ElementAt elementAt(QStringView text, qsizetype caret)
{
    ElementAt found;
    QHash<QString, int> seen;
    caret = qBound<qsizetype>(0, caret, text.size());
    qsizetype at = 0;
    // Scanning stops at the caret. For example, "<p>a<!--<b>--><p>x" gives p with ordinal 1: the
    // comment hides <b>, and the first p took ordinal 0.
    while (at < caret) {
        at = text.indexOf(QLatin1Char('<'), at);
        if (at < 0 || at >= caret)
            break;
        if (text.mid(at, 4) == QLatin1String("<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), at + 4);
            // An unclosed comment hides everything after it, so the last tag found before it
            // stands.
            if (end < 0)
                break;
            at = end + 3;
            continue;
        }
        qsizetype nameEnd = at + 1;
        // Only a letter after '<' starts a tag, so end tags, "<!DOCTYPE" and a lone '<' are
        // stepped over.
        if (nameEnd >= text.size() || !isNameStart(text[nameEnd])) {
            at = nameEnd;
            continue;
        }
        while (nameEnd < text.size() && isNameChar(text[nameEnd]))
            ++nameEnd;
        const QString name = text.mid(at + 1, nameEnd - at - 1).toString().toLower();
        // seen counts start tags per name, so the ordinal is how many tags of that name came
        // before this one.
        found = {name, seen[name]++};
        at = nameEnd;
        for (const char* raw : {"script", "style", "textarea", "title"}) {
            if (name == QLatin1String(raw)) {
                // Tags inside a raw-text body are not counted; with no end tag, the scan jumps to
                // the end of the text.
                at = rawTextEnd(text, at, name);
                break;
            }
        }
    }
    return found;
}

QString scrollIntoViewScript(const ElementAt& element)
{
    // The name holds only letters, digits and '-', so it needs no escaping.
    return QStringLiteral("(function(){var e=document.getElementsByTagName('%1')[%2];"
                          "if(e)e.scrollIntoView({block:'nearest',inline:'nearest'});})()")
        .arg(element.name)
        .arg(element.ordinal);
}

} // namespace mh::preview
