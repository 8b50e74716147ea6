/*
 * Keeps a status-bar label showing the caret's figures, recomputed on every caret move and page
 * change. showCaret counts only up to kCountNowLimit; when the figures report the selection or
 * column as still pending, it restarts a single-shot timer. countPending then recounts without a
 * limit once 250 ms pass with no further move. m_column is shared by both paths and is told of
 * each page change.
 */
#include "app/caret_panel.h"

#include "editor/document.h"

#include <limits>

namespace mh
{

namespace
{
constexpr int kPendingDelayMs = 250;
}

CaretPanel::CaretPanel(Document& document, QWidget* parent) : QLabel(parent), m_document(document)
{
    setObjectName(QStringLiteral("CaretPanel"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // Single-shot, and restarted by every showCaret call, so it fires only after the caret has
    // rested for the whole interval.
    m_pending.setSingleShot(true);
    m_pending.setInterval(kPendingDelayMs);
    connect(&m_pending, &QTimer::timeout, this, &CaretPanel::countPending);
    connect(&document, &Document::caretMoved, this, &CaretPanel::showCaret);
    // A break typed or removed elsewhere changes the line count alone.
    connect(&document, &Document::pageChanged, this, [this](store::Position position) {
        // The column counter learns of the change before showCaret reads it.
        m_column.pageChanged(position);
        showCaret();
    });
    showCaret();
}

void CaretPanel::showCaret()
{
    const CaretFigures figures =
        caretFigures(m_document, m_document.caret(), m_document.anchor(), kCountNowLimit, m_column);
    // Stopping matters: a count still armed from an earlier long selection would otherwise
    // overwrite the newer, complete figures.
    if (figures.selectionPending || figures.columnPending)
        m_pending.start();
    else
        m_pending.stop();
    setText(caretLabel(figures));
    emit textShown();
}

void CaretPanel::countPending()
{
    const store::Position caret = m_document.caret();
    // The caret stands for both ends and the limit is the int maximum, so the column is counted in
    // full; the selection is counted separately just below.
    CaretFigures figures =
        caretFigures(m_document, caret, caret, std::numeric_limits<int>::max(), m_column);
    figures.selected = int(
        countCharacters(m_document.page(), m_document.selectionStart(), m_document.selectionEnd()));
    setText(caretLabel(figures));
    emit textShown();
}

} // namespace mh
