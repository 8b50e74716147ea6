#pragma once

#include <QString>

class QWidget;

namespace mh::modCmSave
{

// Shows the save dialog; returns the chosen full path, or "" when the user
// cancelled or the dialog failed.
QString ShowSaveDialog(QWidget* hwndOwner, const QString& filter, const QString& initialDir);

} // namespace mh::modCmSave
