/*
 * Builds the paths of the editor's state folders and settings file from the XDG base folders, and
 * opens the settings as an INI file at that path. Nothing is created on disk here.
 */
#include "toolkit/user_folders.h"

#include <QDir>
#include <QSettings>

namespace mh::toolkit
{
namespace
{
// An XDG base folder from the environment; a relative value does not count.
QString baseFolder(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // An unset variable reads as empty, which is not absolute, so home plus the default is used
    // instead.
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + fallback;
}
} // namespace

QString stateFolder(const QString& name)
{
    return QDir::cleanPath(baseFolder("XDG_STATE_HOME", QStringLiteral("/.local/state")) +
                           QStringLiteral("/markhollow/") + name);
}

QString settingsPath()
{
    return QDir::cleanPath(baseFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")) +
                           QStringLiteral("/markhollow/markhollow.conf"));
}

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(settingsPath(), QSettings::IniFormat);
}

} // namespace mh::toolkit
