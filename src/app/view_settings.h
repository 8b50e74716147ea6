#pragma once

#include <QString>
#include <QVariant>

class QMainWindow;

namespace mh
{

class FreeSpace;

// The view's settings, each kept as soon as it changes (group view/).
enum class ViewKey { LineNumbers, WordWrap, Zoom, Font };
void saveViewSetting(ViewKey key, const QVariant& value);

// Gives the editing area the line numbers, word wrap, font and zoom the user
// left. False when the settings file could not be read or held a value of
// the wrong type, here or among the find options: what could not be read
// keeps its default.
bool restoreViewSettings(FreeSpace& editor);

// Puts the window where it was left (group window/), moved onto a screen
// when it would be off every one; with no usable place saved, its built size
// is fitted to the screen and centred. False as above.
bool restoreWindowPlace(QMainWindow& window);
void saveWindowPlace(const QMainWindow& window);

// The status bar's note when restoring gave false.
QString settingsDamagedNote();

} // namespace mh
