#pragma once

#include <functional>

class QAccessibleEvent;
class QAccessibleInterface;
class QObject;
class QString;

namespace mh
{

// What screen readers are told of a PageView: an editable text whose
// characters, words and lines they read around an offset (never the whole
// page), whose caret and selection they follow and move, and which they edit
// as the user would (each edit one undo step). Offsets are the page's
// positions, cut to what an int holds.
//
// Lines are the rows on screen when the view wraps (what the caret steps
// over with Up and Down) and the page's lines otherwise, a line longer than
// PageView::kLongLine being read a piece of that length at a time. Name and
// description are the widget's own (accessibleName, a buddy label,
// accessibleDescription or the tool tip), as for any editing area. The
// whole page is never given as the value.
//
// Edits, undo steps and moves of the caret or the selection are told as
// they happen; a change longer than 64K characters (a new large page) is
// not told as text, only the caret's move after it.
//
// Installs the factory that gives every PageView this interface. The owner
// of a PageView calls it once at start, before anything asks for the view's
// interface; calling it again does nothing.
void installPageViewAccessibility();

// The factory itself: the interface of a PageView, nullptr for anything
// else.
QAccessibleInterface* pageViewAccessible(const QString& className, QObject* object);

// Test seam: sees every event a view's interface tells, in place of
// QAccessible::updateAccessibility, and makes them told whether or not a
// tool is listening (on the offscreen platform none ever is). Pass nullptr
// to restore.
using PageViewAccessibleEventSeam = std::function<void(QAccessibleEvent* event)>;
void setPageViewAccessibleEventSeam(PageViewAccessibleEventSeam seam);

} // namespace mh
