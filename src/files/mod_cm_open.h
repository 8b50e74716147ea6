#pragma once

#include <QStringList>

class QWidget;

namespace mh::modCmOpen
{

// Shows the open dialog; returns the chosen full path, of any length, or ""
// when the user cancelled.
QString ShowOpenDialog(QWidget* owner, const QStringList& filters, const QString& initialDir);

} // namespace mh::modCmOpen
