#pragma once

#include "editor/document.h"
#include "editor/free_space.h"

#include <QPoint>
#include <QString>
#include <QWidget>

// An editing area of its own with the page interface over it, as the main
// window has them, for tests that need no main window. The area is a window
// of its own (show it to lay it out). As in the main window, Enter puts
// "<BR>" before the break.
struct StandalonePage {
    QWidget owner;
    mh::FreeSpace area;
    mh::Document doc{&owner, &area};
};

// Mouse and selection helpers for tests that work in the editing area.
// Positions count each CR LF as two characters, as the editing area does.

// Replaces the page with the text and selects length characters from start.
void setPageAndSelect(mh::FreeSpace& freeSpace, const QString& text, int start, int length);

// The centre of the caret rectangle at a position, in viewport coordinates.
QPoint pointAt(mh::FreeSpace& freeSpace, int position);

// A left click in the editing area at a position (press and release).
void clickAt(mh::FreeSpace& freeSpace, int position);
// A left click with Shift held: extends the selection from the caret.
void shiftClickAt(mh::FreeSpace& freeSpace, int position);
// A mouse move over the editing area, no button held.
void moveMouseTo(mh::FreeSpace& freeSpace, int position);
