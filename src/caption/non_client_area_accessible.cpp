/*
 * Gives Qt's accessibility a title-bar interface for NonClientArea widgets. The factory answers
 * only for that class, and the interface reports the caption rectangle in screen coordinates and
 * the window's title as its name.
 */
#include "caption/non_client_area_accessible.h"

#include "caption/non_client_area.h"

#include <QAccessibleWidget>

namespace mh
{

namespace
{
class NonClientAreaAccessible final : public QAccessibleWidget
{
public:
    explicit NonClientAreaAccessible(NonClientArea* area)
        : QAccessibleWidget(area, QAccessible::TitleBar), m_area(area)
    {
    }

    QRect rect() const override
    {
        // A hidden area reports an empty rectangle.
        if (!m_area->isVisible())
            return QRect();
        // The caption rectangle is in the area's own coordinates, so its corner is mapped to the
        // screen.
        const QRect caption = mGradationBar::GetCaptionRect(m_area->barWindow()).toQRect();
        return QRect(m_area->mapToGlobal(caption.topLeft()), caption.size());
    }

    QString text(QAccessible::Text t) const override
    {
        // The caption shows the window's title.
        if (t == QAccessible::Name)
            return m_area->window()->windowTitle();
        return QAccessibleWidget::text(t);
    }

private:
    NonClientArea* m_area;
};
} // namespace

QAccessibleInterface* nonClientAreaAccessible(const QString& className, QObject* object)
{
    // Any other class gets null, leaving it to Qt's other factories.
    if (className != QLatin1String(NonClientArea::staticMetaObject.className()))
        return nullptr;
    return new NonClientAreaAccessible(static_cast<NonClientArea*>(object));
}

} // namespace mh
