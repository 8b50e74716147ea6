/*
 * Produces seeded pseudo-random edits and applies them either to a live page or to a plain copy of
 * its text, so the two results can be compared.
 */
#include "support/scripted_edits.h"

#include "editor/document.h"
#include "recovery/journal.h"

namespace
{
QString someText(QRandomGenerator& random, int length)
{
    // The emoji and CR LF are two UTF-16 units each, so the text can run past length by one unit.
    static const QString pieces[] = {
        QStringLiteral("a"),      QStringLiteral("<p>"), QStringLiteral("\n"),
        QStringLiteral("\r\n"),   QStringLiteral("漢"),  QStringLiteral("\U0001F600"),
        QStringLiteral("\u00A0"), QStringLiteral("z"),   QStringLiteral(" "),
    };
    QString text;
    while (text.size() < length)
        text += pieces[random.bounded(int(std::size(pieces)))];
    return text;
}
} // namespace

ScriptedEdit nextEdit(QRandomGenerator& random, qint64 pageLength)
{
    const int length = int(pageLength);
    ScriptedEdit edit;
    // Out of every thousand: 0–2 replace the whole text past the large-change size, 3–39 replace
    // it with 200–2199 units, 40–199 only delete, 200–299 replace, and 300–999 only insert.
    const int kind = random.bounded(1000);
    if (kind < 3) {
        // The whole text replaced by more than one change may carry.
        edit.removed = length;
        edit.inserted = someText(random, mh::recovery::Journal::kLargeChange + 4096);
        return edit;
    }
    if (kind < 40) {
        edit.removed = length;
        edit.inserted = someText(random, 200 + random.bounded(2000));
        return edit;
    }
    // Position runs from 0 to length inclusive, so an edit can land at the very end; an empty page
    // gives 0.
    edit.position = random.bounded(length + 1);
    if (kind < 300)
        edit.removed = random.bounded(qMin(40, length - int(edit.position)) + 1);
    if (kind >= 200)
        edit.inserted = someText(random, 1 + random.bounded(12));
    return edit;
}

void applyEdit(mh::Document& document, const ScriptedEdit& edit)
{
    document.replaceRange(edit.position, edit.removed, edit.inserted);
}

void applyEdit(QString& pageText, const ScriptedEdit& edit)
{
    // CR LF and LF (the only breaks the pieces hold) are one break each.
    QString inserted = edit.inserted;
    // CR LF is folded before LF, or its CR would stay beside the separator.
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    inserted.replace(u'\n', QChar(QChar::ParagraphSeparator));
    pageText.replace(edit.position, edit.removed, inserted);
}
