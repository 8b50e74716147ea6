#include "app/caret_panel.h"

#include "app/status_figures.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <limits>

namespace mh
{

namespace
{
constexpr int kPendingDelayMs = 250;
}

CaretPanel::CaretPanel(QPlainTextEdit* editor, QWidget* parent) : QLabel(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("CaretPanel"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pending.setSingleShot(true);
    m_pending.setInterval(kPendingDelayMs);
    connect(&m_pending, &QTimer::timeout, this, &CaretPanel::countPending);
    connect(editor, &QPlainTextEdit::cursorPositionChanged, this, &CaretPanel::showCaret);
    connect(editor, &QPlainTextEdit::selectionChanged, this, &CaretPanel::showCaret);
    // A break typed or removed elsewhere changes the line count alone.
    connect(editor, &QPlainTextEdit::blockCountChanged, this, &CaretPanel::showCaret);
    showCaret();
}

void CaretPanel::showCaret()
{
    const QTextCursor cursor = m_editor->textCursor();
    const CaretFigures figures =
        caretFigures(*m_editor->document(), cursor.position(), cursor.anchor(), kCountNowLimit);
    if (figures.selectionPending || figures.columnPending)
        m_pending.start();
    else
        m_pending.stop();
    setText(caretLabel(figures));
    emit textShown();
}

void CaretPanel::countPending()
{
    const QTextCursor cursor = m_editor->textCursor();
    CaretFigures figures = caretFigures(*m_editor->document(), cursor.position(), cursor.position(),
                                        std::numeric_limits<int>::max());
    figures.selected =
        countSelection(*m_editor->document(), cursor.selectionStart(), cursor.selectionEnd());
    setText(caretLabel(figures));
    emit textShown();
}

} // namespace mh
