#pragma once

#include <QLabel>
#include <QTimer>

class QPlainTextEdit;

namespace mh
{

// The status bar's caret panel: line, column and selection of the editing
// area, kept up as the caret moves. A long selection is counted once the
// caret has rested, not on every move.
class CaretPanel final : public QLabel
{
    Q_OBJECT
public:
    CaretPanel(QPlainTextEdit* editor, QWidget* parent);

    // Selections up to this many code units are counted at once.
    static constexpr int kCountNowLimit = 1 << 16;

signals:
    void textShown();

private:
    void showCaret();
    void countPending();

    QPlainTextEdit* m_editor;
    QTimer m_pending;
};

} // namespace mh
