#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace mh::xdg
{

// The folders the desktop keeps its associations and application entries in.
struct Dirs {
    QStringList config;   // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    QStringList data;     // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    QStringList desktops; // $XDG_CURRENT_DESKTOP, lower-cased, in order

    // The folders as the environment gives them, with the standard defaults.
    static Dirs fromEnvironment();
};

// Desktop entry ids (e.g. "firefox.desktop") registered for a MIME type,
// preferred first: the defaults of every mimeapps.list in precedence order,
// then added associations, then the system's mimeinfo.cache; entries that are
// removed, hidden or missing are skipped.
QStringList handlersFor(const QString& mimeType, const Dirs& dirs);

// The program and arguments that an entry's Exec line gives for opening one
// file URL; nullopt when the entry is missing, hidden or has no Exec line.
std::optional<QStringList> commandFor(const QString& desktopId, const QString& url,
                                      const Dirs& dirs);

// Splits an Exec value into arguments by the desktop-entry quoting rules and
// replaces its field codes with the URL.
std::optional<QStringList> expandExec(const QString& exec, const QString& url);

// The command that shows a local page in the web browser: the handler of
// http URLs, else the preferred text/html handler unless that is
// ownDesktopId; nullopt when there is neither.
std::optional<QStringList> browserCommand(const QString& filePath, const QString& ownDesktopId,
                                          const Dirs& dirs);

} // namespace mh::xdg
