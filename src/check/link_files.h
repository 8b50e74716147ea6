#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mh
{

// A file or folder a link names, as it is on disk.
struct FoundPath {
    enum class Kind { Exact, CaseDiffers, Missing };
    Kind kind = Kind::Missing;
    QString actual;  // Exact, CaseDiffers: the path with the names on disk
    QString missing; // Missing: the first name that is not there
    bool folder = false;
};

// The page a folder link opens, by the names servers look for.
inline const QStringList kFolderPages = {QStringLiteral("index.html"), QStringLiteral("index.htm")};

// The file system as the link check reads it: each folder listed once, each
// target page's names read once. Not thread-safe: one check uses one.
class LinkFiles
{
public:
    // Reads the file at path as page text in the encoding it shows, or gives
    // nullopt and why not (in Japanese).
    using PageReader = std::function<std::optional<QString>(const QString& path, QString* why)>;

    explicit LinkFiles(PageReader reader);

    // Finds an absolute path name by name, from the deepest folder it shares
    // with near (known to exist as spelled) downwards, so a name that is on
    // disk only in another letter case is told apart from a missing one on
    // any file system.
    FoundPath find(const QString& path, const QString& near = QString());
    // The page a folder link opens there: the first of kFolderPages, exactly
    // or in another case.
    FoundPath folderPage(const QString& folder);
    // The page at path as text, or nullopt and why not.
    std::optional<QString> readPage(const QString& path, QString* why) const;
    // The IDs and NAMEs of the page at path, or nullopt and why not.
    std::optional<QSet<QString>> anchorsOf(const QString& path, QString* why);

private:
    struct Listing {
        bool readable = false;
        QSet<QString> names;
        QHash<QString, QString> byFoldedName; // case-folded → a name on disk
    };
    const Listing& listing(const QString& folder);
    FoundPath findName(const QString& folder, const QString& name);

    PageReader m_reader;
    QHash<QString, Listing> m_listings;
    struct Anchors {
        std::optional<QSet<QString>> names;
        QString why;
    };
    QHash<QString, Anchors> m_anchors;
};

// Whether a file is read as a page for its fragments: by its suffix.
bool isPageFile(const QString& path);

} // namespace mh
