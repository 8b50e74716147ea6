#pragma once

#include <QRandomGenerator>
#include <QString>

class QTextDocument;

// Edits made the same way by a child editor that is killed and by the test
// that checks what it left: the same seed gives the same edits on the same
// text. Most are small insertions, deletions and replacements with line
// breaks and characters outside the BMP; some replace the whole text, now
// and then with more than a journal copies per change.
struct ScriptedEdit {
    int position = 0;
    int removed = 0;
    QString inserted;
};

ScriptedEdit nextEdit(QRandomGenerator& random, const QTextDocument& document);
void applyEdit(QTextDocument& document, const ScriptedEdit& edit);
