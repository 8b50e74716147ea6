/*
 * Turns plain widgets into thin coloured lines and reads the two line colours from the application
 * palette.
 */
#include "insert/drawn_lines.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace mh
{

void paintLine(QWidget* line, const QColor& colour)
{
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    // The line lets clicks through to whatever lies beneath it.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor windowBackgroundColour()
{
    return QApplication::palette().color(QPalette::Base);
}

QColor inactiveCaptionColour()
{
    return QApplication::palette().color(QPalette::Dark);
}

} // namespace mh
