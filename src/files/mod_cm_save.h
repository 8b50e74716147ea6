#pragma once

#include <QStringList>

class QWidget;

namespace mh::modCmSave
{

// Shows the save dialog; returns the chosen full path, of any length, or ""
// when the user cancelled.
QString ShowSaveDialog(QWidget* owner, const QStringList& filters, const QString& initialDir);

} // namespace mh::modCmSave
