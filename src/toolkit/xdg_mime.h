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

// One desktop entry considered for showing a page, and what came of it.
struct BrowserCandidate {
    enum class Verdict {
        Usable,    // command holds the program and its arguments
        OwnEntry,  // this editor's own entry
        Editor,    // a text editor registered for text/html
        NoCommand, // the entry has no usable Exec line
    };
    QString mimeType; // the type the entry was found for
    QString desktopId;
    Verdict verdict = Verdict::NoCommand;
    QStringList command;
};

// Every entry considered for showing a local page, preferred first: the
// handlers of http URLs, then those of text/html (each entry once). Among the
// text/html handlers a text editor (Categories with TextEditor, or a MimeType
// list with text/plain) is never usable: it would open the page for editing
// instead of showing it.
QList<BrowserCandidate> browserCandidates(const QString& filePath, const QString& ownDesktopId,
                                          const Dirs& dirs);

// The command of the first usable candidate; nullopt when there is none.
std::optional<QStringList> browserCommand(const QString& filePath, const QString& ownDesktopId,
                                          const Dirs& dirs);

} // namespace mh::xdg
