#include "support/editing_area.h"

#include "editor/free_space.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

void setPageAndSelect(mh::FreeSpace& freeSpace, const QString& text, int start, int length)
{
    freeSpace.setText(text);
    freeSpace.setSelStart(start);
    freeSpace.setSelLength(length);
}

QPoint pointAt(mh::FreeSpace& freeSpace, int position)
{
    // Place a throw-away cursor: the selection of the editing area stays.
    const int before = freeSpace.SelStart();
    const int length = freeSpace.SelLength();
    freeSpace.setSelStart(position);
    const QPoint point = freeSpace.caretRect().center();
    freeSpace.setSelStart(before);
    freeSpace.setSelLength(length);
    return point;
}

void clickAt(mh::FreeSpace& freeSpace, int position)
{
    QTest::mouseClick(freeSpace.viewport(), Qt::LeftButton, Qt::NoModifier,
                      pointAt(freeSpace, position));
}

void shiftClickAt(mh::FreeSpace& freeSpace, int position)
{
    QTest::mouseClick(freeSpace.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      pointAt(freeSpace, position));
}

void moveMouseTo(mh::FreeSpace& freeSpace, int position)
{
    // Sent straight to the viewport: the platform drops a move to the point
    // where the pointer already is, and tests move to the same spots often.
    QWidget* viewport = freeSpace.viewport();
    const QPointF local = pointAt(freeSpace, position);
    QMouseEvent move(QEvent::MouseMove, local, viewport->mapToGlobal(local), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
}
