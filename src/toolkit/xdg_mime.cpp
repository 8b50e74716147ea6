/*
 * Finds the desktop entries that handle a MIME type by reading the mimeapps.list files and
 * mimeinfo.cache, and turns an entry's Exec line into an argument list for one URL.
 * Dirs::fromEnvironment supplies the folders every lookup walks. handlersFor ranks entry ids,
 * commandFor reads one entry, and expandExec splits and fills its Exec value. browserCandidates
 * runs handlersFor for http URLs and then for text/html, and browserCommand takes the first usable
 * candidate. Nothing is cached, so each call reads the files again.
 */
#include "toolkit/xdg_mime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>
#include <QUrl>

namespace mh::xdg
{

namespace
{

// Splits a colon-separated value and drops empty parts; an unset variable or one of only colons
// gives the fallback, e.g. ":/opt/x:" gives just /opt/x.
QStringList splitPaths(const QByteArray& value, const QStringList& fallback)
{
    QStringList result;
    for (const QString& part : QString::fromLocal8Bit(value).split(QLatin1Char(':'))) {
        if (!part.isEmpty())
            result << part;
    }
    return result.isEmpty() ? fallback : result;
}

// Reads the keys of one group of an ini-style desktop file.
QHash<QString, QString> readGroup(const QString& path, const QString& group)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    QTextStream in(&file);
    bool inGroup = false;
    const QString header = QLatin1Char('[') + group + QLatin1Char(']');
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any header switches groups, so keys under a later [Other] header are ignored until
            // the wanted header comes again.
            inGroup = line == header;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // The first value of a key wins; a line without '=', or one starting with it, is skipped.
        if (inGroup && eq > 0 && !keys.contains(line.left(eq).trimmed()))
            keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

// Trims each id and drops empty ones, so "a.desktop;;b.desktop;" gives two ids.
QStringList listValue(const QString& value)
{
    QStringList result;
    for (const QString& id : value.split(QLatin1Char(';'))) {
        if (!id.trimmed().isEmpty())
            result << id.trimmed();
    }
    return result;
}

// The mimeapps.list files in precedence order.
QStringList mimeappsLists(const Dirs& dirs)
{
    QStringList lists;
    // In each folder the desktop-specific lists come first, in desktop order, then the generic
    // one; e.g. ~/.config with desktop kde gives ~/.config/kde-mimeapps.list, then
    // ~/.config/mimeapps.list.
    auto addIn = [&](const QString& folder) {
        for (const QString& desktop : dirs.desktops)
            lists << folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list");
        lists << folder + QStringLiteral("/mimeapps.list");
    };
    for (const QString& folder : dirs.config)
        addIn(folder);
    for (const QString& folder : dirs.data)
        addIn(folder + QStringLiteral("/applications"));
    return lists;
}

// Desktop ids map to files: "a-b.desktop" may live at applications/a/b.desktop.
QString entryPath(const QString& desktopId, const Dirs& dirs)
{
    // Folders are tried in order, data home first; in each folder the direct path wins over the
    // nested one.
    for (const QString& folder : dirs.data) {
        const QString base = folder + QStringLiteral("/applications/");
        const QString direct = base + desktopId;
        if (QFileInfo::exists(direct))
            return direct;
        // Every '-' becomes '/', so "a-b-c.desktop" is looked for only at a/b/c.desktop and not at
        // a/b-c.desktop.
        QString nested = desktopId;
        nested.replace(QLatin1Char('-'), QLatin1Char('/'));
        if (QFileInfo::exists(base + nested))
            return base + nested;
    }
    return QString();
}

bool usable(const QString& desktopId, const Dirs& dirs)
{
    const QString path = entryPath(desktopId, dirs);
    if (path.isEmpty())
        return false;
    const auto entry = readGroup(path, QStringLiteral("Desktop Entry"));
    // Usable means the file exists, Hidden is not exactly "true", and an Exec key is present, even
    // an empty one.
    return entry.value(QStringLiteral("Hidden")) != QLatin1String("true") &&
           entry.contains(QStringLiteral("Exec"));
}

} // namespace

Dirs Dirs::fromEnvironment()
{
    Dirs dirs;
    const QString home = QDir::homePath();
    // The home folder leads each list, so the user's files take precedence over system ones.
    dirs.config = splitPaths(qgetenv("XDG_CONFIG_HOME"), {home + QStringLiteral("/.config")});
    dirs.config += splitPaths(qgetenv("XDG_CONFIG_DIRS"), {QStringLiteral("/etc/xdg")});
    dirs.data = splitPaths(qgetenv("XDG_DATA_HOME"), {home + QStringLiteral("/.local/share")});
    dirs.data += splitPaths(qgetenv("XDG_DATA_DIRS"),
                            {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    for (const QString& desktop : QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"))
                                      .split(QLatin1Char(':'), Qt::SkipEmptyParts))
        dirs.desktops << desktop.toLower();
    return dirs;
}

QStringList handlersFor(const QString& mimeType, const Dirs& dirs)
{
    QStringList defaults;
    QStringList added;
    QStringList removed;
    for (const QString& list : mimeappsLists(dirs)) {
        if (!QFileInfo::exists(list))
            continue;
        // A list's removals are read here but applied only after its own defaults and additions.
        // They hide ids in lower-precedence lists and in the cache, not in this list or the ones
        // before it.
        const auto removedHere =
            listValue(readGroup(list, QStringLiteral("Removed Associations")).value(mimeType));
        for (const QString& id :
             listValue(readGroup(list, QStringLiteral("Default Applications")).value(mimeType))) {
            if (!removed.contains(id))
                defaults << id;
        }
        for (const QString& id :
             listValue(readGroup(list, QStringLiteral("Added Associations")).value(mimeType))) {
            if (!removed.contains(id))
                added << id;
        }
        removed += removedHere;
    }
    QStringList cached;
    for (const QString& folder : dirs.data) {
        const QString cache = folder + QStringLiteral("/applications/mimeinfo.cache");
        for (const QString& id :
             listValue(readGroup(cache, QStringLiteral("MIME Cache")).value(mimeType))) {
            if (!removed.contains(id))
                cached << id;
        }
    }
    QStringList result;
    // Defaults rank before additions and cached ids. A duplicate keeps its first place, and ids
    // that fail usable are dropped here.
    for (const QString& id : defaults + added + cached) {
        if (!result.contains(id) && usable(id, dirs))
            result << id;
    }
    return result;
}

std::optional<QStringList> expandExec(const QString& exec, const QString& url)
{
    // Split by the quoting rules: double quotes group, backslash escapes
    // inside them.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    // Outside quotes a backslash is an ordinary character and whitespace ends a word.
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c == QLatin1Char('"')) {
            // Setting inWord here makes an empty pair "" yield an empty argument.
            quoted = true;
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // An unclosed quote rejects the whole line.
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;

    QStringList argv;
    bool placed = false;
    for (const QString& w : std::as_const(words)) {
        if (w == QLatin1String("%u") || w == QLatin1String("%U") || w == QLatin1String("%f") ||
            w == QLatin1String("%F")) {
            const bool wantsPath = w == QLatin1String("%f") || w == QLatin1String("%F");
            argv << (wantsPath ? QUrl(url).toLocalFile() : url);
            placed = true;
            continue;
        }
        if (w == QLatin1String("%i") || w == QLatin1String("%c") || w == QLatin1String("%k"))
            continue;
        QString expanded;
        for (int i = 0; i < w.size(); ++i) {
            // Inside a word, %% gives one '%' and any other code drops both characters. So --x=%u
            // gives --x= and does not count as placing the URL; a '%' at the very end of a word
            // stays.
            if (w.at(i) == QLatin1Char('%') && i + 1 < w.size()) {
                if (w.at(i + 1) == QLatin1Char('%'))
                    expanded += QLatin1Char('%');
                ++i; // other field codes inside a word are dropped
            } else {
                expanded += w.at(i);
            }
        }
        argv << expanded;
    }
    // An empty Exec value, or one made only of removed codes, gives no program.
    if (argv.isEmpty())
        return std::nullopt;
    // When no standalone code took the URL it goes last, e.g. "viewer --new" gives viewer, --new,
    // then the URL.
    if (!placed)
        argv << url;
    return argv;
}

std::optional<QStringList> commandFor(const QString& desktopId, const QString& url,
                                      const Dirs& dirs)
{
    const QString path = entryPath(desktopId, dirs);
    if (path.isEmpty())
        return std::nullopt;
    const auto entry = readGroup(path, QStringLiteral("Desktop Entry"));
    // A missing Exec key is not checked here; it reads as empty, and expandExec rejects that.
    if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
        return std::nullopt;
    return expandExec(entry.value(QStringLiteral("Exec")), url);
}

namespace
{
bool isEditor(const QString& desktopId, const Dirs& dirs)
{
    // An id with no entry file gives an empty path, which reads as no keys, so it counts as no
    // editor.
    const auto entry = readGroup(entryPath(desktopId, dirs), QStringLiteral("Desktop Entry"));
    return listValue(entry.value(QStringLiteral("Categories")))
               .contains(QLatin1String("TextEditor")) ||
           listValue(entry.value(QStringLiteral("MimeType"))).contains(QLatin1String("text/plain"));
}
} // namespace

QList<BrowserCandidate> browserCandidates(const QString& filePath, const QString& ownDesktopId,
                                          const Dirs& dirs)
{
    const QString url =
        QUrl::fromLocalFile(QFileInfo(filePath).absoluteFilePath()).toString(QUrl::FullyEncoded);
    QList<BrowserCandidate> candidates;
    QStringList seen;
    for (const QString& mimeType :
         {QStringLiteral("x-scheme-handler/http"), QStringLiteral("text/html")}) {
        const bool pageHandler = mimeType == QLatin1String("text/html");
        for (const QString& id : handlersFor(mimeType, dirs)) {
            // An id already judged under http is skipped under text/html, so the editor check
            // never applies to it.
            if (seen.contains(id))
                continue;
            seen << id;
            BrowserCandidate candidate{mimeType, id, BrowserCandidate::Verdict::NoCommand, {}};
            // The checks run in order: own entry first, then editor, then command. A candidate
            // whose command cannot be built keeps NoCommand.
            if (id == ownDesktopId) {
                candidate.verdict = BrowserCandidate::Verdict::OwnEntry;
            } else if (pageHandler && isEditor(id, dirs)) {
                candidate.verdict = BrowserCandidate::Verdict::Editor;
            } else if (auto command = commandFor(id, url, dirs)) {
                candidate.verdict = BrowserCandidate::Verdict::Usable;
                candidate.command = *command;
            }
            candidates << candidate;
        }
    }
    return candidates;
}

std::optional<QStringList> browserCommand(const QString& filePath, const QString& ownDesktopId,
                                          const Dirs& dirs)
{
    // Every candidate is built and judged before the first usable one is taken.
    for (const BrowserCandidate& candidate : browserCandidates(filePath, ownDesktopId, dirs)) {
        if (candidate.verdict == BrowserCandidate::Verdict::Usable)
            return candidate.command;
    }
    return std::nullopt;
}

} // namespace mh::xdg
