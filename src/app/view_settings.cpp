/*
 * Reads and writes the view and window settings, opening the settings afresh in each call.
 * restoreViewSettings and restoreWindowPlace apply each stored value to the editor or window and
 * return false when the file is unreadable or a value has the wrong form, keeping the default for
 * whatever failed. The damaged flag is passed to each read helper, so a failure anywhere ends in
 * false. saveViewSetting and saveWindowPlace write values back.
 */
#include "app/view_settings.h"

#include "editor/free_space.h"
#include "find/find_options.h"
#include "toolkit/screen_placement.h"
#include "toolkit/settings_values.h"
#include "toolkit/user_folders.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>

namespace mh
{

namespace
{
const QString kLineNumbers = QStringLiteral("view/lineNumbers");
const QString kWordWrap = QStringLiteral("view/wordWrap");
const QString kZoom = QStringLiteral("view/zoom");
const QString kFont = QStringLiteral("view/font");
const QString kGeometry = QStringLiteral("window/geometry");
const QString kMaximized = QStringLiteral("window/maximized");
const QString kState = QStringLiteral("window/state");

QString keyOf(ViewKey key)
{
    switch (key) {
    case ViewKey::LineNumbers:
        return kLineNumbers;
    case ViewKey::WordWrap:
        return kWordWrap;
    case ViewKey::Zoom:
        return kZoom;
    case ViewKey::Font:
        return kFont;
    }
    // Reached only for a value outside the four enumerators.
    return QString();
}

// Every screen's usable area, given to placeOnScreen so that a saved place off all screens can be
// moved onto one.
QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}
} // namespace

void saveViewSetting(ViewKey key, const QVariant& value)
{
    toolkit::openSettings()->setValue(keyOf(key), value);
}

bool restoreViewSettings(FreeSpace& editor)
{
    const auto settings = toolkit::openSettings();
    // damaged starts as whether the file could be read at all; each read below may set it as well.
    bool damaged = toolkit::unreadable(*settings);
    editor.setLineNumbersShown(
        toolkit::readBool(*settings, kLineNumbers, editor.lineNumbersShown(), damaged));
    editor.setWordWrap(toolkit::readBool(*settings, kWordWrap, editor.wordWrap(), damaged));
    const QVariant font = settings->value(kFont);
    // A missing font key keeps the editor's font and is not damage; a string that fromString
    // rejects is.
    if (font.isValid()) {
        QFont chosen;
        if (chosen.fromString(font.toString()))
            editor.setEditorFont(chosen);
        else
            damaged = true;
    }
    // After the font, which bounds it.
    editor.setZoom(toolkit::readInt(*settings, kZoom, 0, damaged));
    // The find options keep their own damage flag, which is folded into the one result.
    bool findDamaged = false;
    loadFindOptions(&findDamaged);
    return !damaged && !findDamaged;
}

bool restoreWindowPlace(QMainWindow& window)
{
    const auto settings = toolkit::openSettings();
    bool damaged = toolkit::unreadable(*settings);
    const QVariant geometry = settings->value(kGeometry);
    bool placed = false;
    if (geometry.isValid()) {
        const QRect saved = geometry.toRect();
        // A geometry not stored as a rectangle, or an empty one, counts as damage and falls
        // through to the first placement below.
        if (geometry.typeId() != QMetaType::QRect || saved.isEmpty()) {
            damaged = true;
        } else {
            window.setGeometry(toolkit::placeOnScreen(saved, availableScreenAreas()));
            placed = true;
        }
    }
    // With no place of its own, the window's size as built is its design,
    // fitted to the screen it opens on.
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!placed && screen)
        window.setGeometry(toolkit::firstPlacement(window.size(), screen->availableGeometry()));
    // Maximizing is added on top of the normal geometry already set, so the window has that size
    // to return to.
    if (toolkit::readBool(*settings, kMaximized, false, damaged))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    const QVariant state = settings->value(kState);
    // A missing state is fine; one of another type, or one that restoreState rejects, counts as
    // damage.
    if (state.isValid() &&
        (state.typeId() != QMetaType::QByteArray || !window.restoreState(state.toByteArray())))
        damaged = true;
    return !damaged;
}

void saveWindowPlace(const QMainWindow& window)
{
    const auto settings = toolkit::openSettings();
    const bool maximized = window.isMaximized();
    // While maximized the normal geometry is saved, with the maximized flag kept apart, so
    // restoring brings back the size from before maximizing.
    settings->setValue(kGeometry, maximized ? window.normalGeometry() : window.geometry());
    settings->setValue(kMaximized, maximized);
    settings->setValue(kState, window.saveState());
}

QString settingsDamagedNote()
{
    return QStringLiteral("設定ファイルを読めなかったため、標準の設定を使います。");
}

} // namespace mh
