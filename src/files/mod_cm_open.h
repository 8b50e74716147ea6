#pragma once

#include <QString>

class QWidget;

namespace mh::modCmOpen
{

// Shows the open dialog; returns the chosen full path, or "" when the user
// cancelled or the dialog failed.
QString ShowOpenDialog(QWidget* hwndOwner, const QString& filter, const QString& initialDir);

} // namespace mh::modCmOpen
