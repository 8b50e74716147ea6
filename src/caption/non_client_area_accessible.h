#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace mh
{

// What accessibility tools are told of a painted frame and caption. The
// area is laid over the whole window and cut to its frame by a mask, which
// Qt's accessibility does not see: reported as a plain widget it would claim
// the whole window, and every point of the client area would find it instead
// of the control there. It is reported as the window's title bar, standing
// where the caption is drawn.
QAccessibleInterface* nonClientAreaAccessible(const QString& className, QObject* object);

} // namespace mh
