#pragma once

#include <QRandomGenerator>
#include <QString>

namespace mh
{
class Document;
}

// Edits made the same way by a child editor that is killed and by the test
// that checks what it left: the same seed gives the same edits on a page of
// the same length. Most are small insertions, deletions and replacements
// with line breaks and characters outside the BMP; some replace the whole
// text, now and then with more than a journal copies per change. Positions
// are page positions (a line break counts one).
struct ScriptedEdit {
    qint64 position = 0;
    qint64 removed = 0;
    QString inserted;
};

ScriptedEdit nextEdit(QRandomGenerator& random, qint64 pageLength);
// Makes the edit through the page interface, as one undo step.
void applyEdit(mh::Document& document, const ScriptedEdit& edit);
// Makes the edit on the page's text as the page holds it (one U+2029 for
// each line break), the way the page takes it.
void applyEdit(QString& pageText, const ScriptedEdit& edit);
