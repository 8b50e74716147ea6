#pragma once

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace mh::toolkit
{

// Asks for a font, starting from the given one; nothing when the user
// cancelled.
std::optional<QFont> askFont(QWidget* owner, const QFont& initial, const QString& title);

// Test seam: sees the font the dialog would start from and returns the
// chosen one, or nullopt for a cancel. Pass nullptr to restore the real
// dialog.
using FontDialogResponder = std::function<std::optional<QFont>(const QFont& initial)>;
void setFontDialogResponder(FontDialogResponder responder);

} // namespace mh::toolkit
