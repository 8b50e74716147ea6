/*
 * Splits the surface between the editing area and the preview pane, with a draggable divider
 * between them. The owner calls layOut with the area. setShown and restore emit layoutWanted,
 * while a drag lays out again at once by itself. The toggle and focus actions drive setShown and
 * switchFocus, and the shown state and the width are written to settings.
 */
#include "preview/preview_split.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "preview/preview_pane.h"
#include "toolkit/settings_values.h"
#include "toolkit/user_folders.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QSettings>

namespace mh
{

namespace
{
const QString kShown = QStringLiteral("view/preview");
const QString kWidth = QStringLiteral("view/previewWidth");

class Divider final : public QWidget
{
public:
    // A strip that reports drag positions as x in its parent and signals the release; it never
    // moves itself, since layOut places it.
    Divider(QWidget* parent, std::function<void(int)> dragged, std::function<void()> released)
        : QWidget(parent), m_dragged(std::move(dragged)), m_released(std::move(released))
    {
        setObjectName(QStringLiteral("previewDivider"));
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton)
            m_dragged(mapToParent(event->position().toPoint()).x());
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_released();
    }

private:
    std::function<void(int)> m_dragged;
    std::function<void()> m_released;
};
} // namespace

PreviewSplit::PreviewSplit(Document& document, QWidget* surface, QAction* toggle, QAction* focus)
    : QObject(surface), m_document(document), m_editingArea(document.freeSpace()), m_toggle(toggle),
      m_focus(focus)
{
    m_divider = new Divider(
        surface, [this](int x) { dividerDragged(x); },
        [this] { toolkit::openSettings()->setValue(kWidth, m_width); });
    m_divider->hide();
    m_pane = new PreviewPane(document, surface);
    m_pane->hide();
    m_toggle->setCheckable(true);
    // The focus action has nowhere to move the focus until the pane shows.
    m_focus->setEnabled(false);
    connect(m_toggle, &QAction::toggled, this, &PreviewSplit::setShown);
    connect(m_focus, &QAction::triggered, this, &PreviewSplit::switchFocus);
}

bool PreviewSplit::isShown() const
{
    return !m_pane->isHidden();
}

void PreviewSplit::setShown(bool shown)
{
    if (shown == isShown())
        return;
    m_toggle->setChecked(shown);
    m_focus->setEnabled(shown);
    // The focus stays in the editing area unless it was in the pane that goes.
    const bool paneHadFocus = m_pane->isAncestorOf(QApplication::focusWidget());
    m_divider->setVisible(shown);
    m_pane->setVisible(shown);
    if (paneHadFocus || shown)
        m_editingArea->setFocus();
    toolkit::openSettings()->setValue(kShown, shown);
    emit layoutWanted();
}

void PreviewSplit::layOut(const QRect& area)
{
    m_area = area;
    if (!isShown()) {
        m_editingArea->setGeometry(area);
        return;
    }
    const int room = area.width() - kDividerWidth;
    // With no kept width the pane takes half the room. It is then held to at most room minus
    // kMinimumWidth, and to at least kMinimumWidth unless the room is smaller. For example, area
    // 806 gives room 800, pane 400, editor 400; area 106 gives room 100, pane 100, editor 0.
    int width = m_width > 0 ? m_width : room / 2;
    width = qMax(0, qMin(width, room - kMinimumWidth));
    width = qMin(room, qMax(width, kMinimumWidth));
    const int editorWidth = qMax(0, room - width);
    m_editingArea->setGeometry(area.x(), area.y(), editorWidth, area.height());
    m_divider->setGeometry(area.x() + editorWidth, area.y(), kDividerWidth, area.height());
    m_pane->setGeometry(area.x() + editorWidth + kDividerWidth, area.y(), width, area.height());
}

void PreviewSplit::dividerDragged(int x)
{
    // Puts the divider's middle under the pointer: with an area of 0..805 and x at 500, the width
    // is 806-500-3 = 303, so the editor gets 497 and the divider spans 497..502.
    m_width = qMax(kMinimumWidth, m_area.right() + 1 - x - kDividerWidth / 2);
    layOut(m_area);
}

bool PreviewSplit::restore()
{
    const auto settings = toolkit::openSettings();
    bool damaged = toolkit::unreadable(*settings);
    // A negative kept width is read as 0, which means half the area.
    m_width = qMax(0, toolkit::readInt(*settings, kWidth, 0, damaged));
    if (toolkit::readBool(*settings, kShown, false, damaged))
        setShown(true);
    return !damaged;
}

void PreviewSplit::switchFocus()
{
    QWidget* view = m_pane->view();
    if (!isShown() || !view)
        return;
    // From inside the pane the focus goes back to the editing area; otherwise it goes into the
    // engine's view. With no view, nothing happens.
    if (m_pane->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == m_pane)
        m_editingArea->setFocus();
    else
        view->setFocus();
}

} // namespace mh
