#pragma once

#include <QColor>

class QWidget;

namespace mh
{

// The dialogs draw their group frames and separators with thin lines: each
// line is a plain widget of the line's width filled with one colour.
void paintLine(QWidget* line, const QColor& colour);

// Colours the dialogs name by role, from the desktop's palette.
QColor windowBackgroundColour(); // the background of text fields: light
QColor inactiveCaptionColour();  // a mid grey

} // namespace mh
