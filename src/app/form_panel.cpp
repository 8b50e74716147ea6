/*
 * A status-bar label showing the page's format, refreshed on every pageFormatChanged. A left click
 * pops up the encoding menu given at construction.
 */
#include "app/form_panel.h"

#include "app/status_figures.h"
#include "editor/document.h"

#include <QMenu>
#include <QMouseEvent>

namespace mh
{

FormPanel::FormPanel(Document& document, QMenu* encodingChoice, QWidget* parent)
    : QLabel(parent), m_document(document), m_choice(encodingChoice)
{
    setObjectName(QStringLiteral("FormPanel"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setCursor(Qt::PointingHandCursor);
    connect(&document, &Document::pageFormatChanged, this, &FormPanel::showForm);
    showForm();
}

void FormPanel::showForm()
{
    setText(pageFormLabel(m_document.pageFormat()));
    emit textShown();
}

void FormPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // Other buttons, or no menu, get QLabel's own handling.
    if (event->button() != Qt::LeftButton || !m_choice) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Above the panel: the status bar is at the window's foot.
    m_choice->popup(mapToGlobal(QPoint(0, 0)) - QPoint(0, m_choice->sizeHint().height()));
    event->accept();
}

} // namespace mh
