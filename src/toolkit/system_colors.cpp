/*
 * Answers each form colour role from the application palette, read again on every call, so a theme
 * change shows at the next lookup.
 */
#include "toolkit/system_colors.h"

#include <QApplication>
#include <QPalette>

namespace mh
{

QColor systemColor(SystemColor role)
{
    const QPalette palette = QApplication::palette();
    switch (role) {
    case SystemColor::CaptionText:
        return palette.color(QPalette::Light);
    case SystemColor::ApplicationWorkspace:
        return palette.color(QPalette::Mid);
    case SystemColor::WindowBackground:
        return palette.color(QPalette::Window);
    case SystemColor::ButtonText:
        return palette.color(QPalette::ButtonText);
    }
    // Reached only for a value outside the listed roles; it falls back to the window colour.
    return palette.color(QPalette::Window);
}

} // namespace mh
