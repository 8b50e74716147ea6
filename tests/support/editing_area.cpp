#include "support/editing_area.h"

#include "shell/free_space.h"

#include <QTest>
#include <QTextCursor>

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
    const QPoint point = freeSpace.cursorRect().center();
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
    QTest::mouseMove(freeSpace.viewport(), pointAt(freeSpace, position));
}
