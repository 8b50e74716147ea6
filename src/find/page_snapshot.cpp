#include "find/page_snapshot.h"

#include "editor/continuations.h"

#include <QTextCursor>
#include <QTextDocument>

namespace mh
{

QString searchablePage(const QTextDocument& document)
{
    // One character for one: the replace works in place.
    QString text = document.toRawText();
    markContinuations(text, document, 0);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString searchableRange(const QTextDocument& document, int start, int end)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    markContinuations(text, document, start);
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace mh
