#pragma once

#include <QColor>

namespace mh
{

// Colours that the forms name by their role, taken from the widget palette so
// that they follow the desktop's theme.
enum class SystemColor {
    CaptionText,          // light edges of etched rules and raised panels
    ApplicationWorkspace, // dark edges of etched rules and raised panels
    WindowBackground,
    ButtonText,
};

QColor systemColor(SystemColor role);

} // namespace mh
