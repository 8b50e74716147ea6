/*
 * Answers the link check's questions about files, using caches. Each folder is listed once into
 * its exact names and its case-folded names, and find walks a path name by name through those
 * listings. That way a name present only in another letter case is told apart from a missing one.
 * The anchor sets of target pages are read through the PageReader and kept, failures included.
 */
#include "check/link_files.h"

#include "check/link_extraction.h"

#include <QDir>
#include <QFileInfo>

namespace mh
{

namespace
{
QString joined(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The longest folder both absolute paths start with, name by name.
QString sharedFolder(const QStringList& a, const QString& near)
{
    const QStringList b = near.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder = QStringLiteral("/");
    // The test k + 1 < a.size() keeps the path's own last name out of the shared folder, so that
    // name is always looked up: for "/a/b/c.htm" near "/a/b/x.htm" the result is "/a/b", and only
    // "c.htm" is checked.
    for (int k = 0; k + 1 < a.size() && k < b.size() && a[k] == b[k]; ++k)
        folder = joined(folder, a[k]);
    return folder;
}
} // namespace

LinkFiles::LinkFiles(PageReader reader) : m_reader(std::move(reader)) {}

const LinkFiles::Listing& LinkFiles::listing(const QString& folder)
{
    auto it = m_listings.find(folder);
    if (it != m_listings.end())
        return *it;
    Listing read;
    QDir dir(folder);
    // An unreadable folder is cached with no names, and findName then falls back to asking the
    // file system.
    if (dir.isReadable()) {
        read.readable = true;
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            read.names.insert(name);
            read.byFoldedName.insert(name.toCaseFolded(), name);
        }
    }
    return *m_listings.insert(folder, std::move(read));
}

FoundPath LinkFiles::findName(const QString& folder, const QString& name)
{
    FoundPath found;
    const Listing& names = listing(folder);
    if (names.names.contains(name) ||
        (!names.readable && QFileInfo::exists(joined(folder, name)))) {
        found.kind = FoundPath::Kind::Exact;
        found.actual = joined(folder, name);
    } else if (const auto other = names.byFoldedName.constFind(name.toCaseFolded());
               other != names.byFoldedName.constEnd()) {
        found.kind = FoundPath::Kind::CaseDiffers;
        found.actual = joined(folder, *other);
    } else {
        found.missing = name;
    }
    return found;
}

FoundPath LinkFiles::find(const QString& path, const QString& near)
{
    FoundPath found;
    // A relative path cannot be walked, so the whole path is reported as missing.
    if (!path.startsWith(QLatin1Char('/'))) {
        found.missing = path;
        return found;
    }
    const QStringList names = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder = near.isEmpty() ? QStringLiteral("/") : sharedFolder(names, near);
    const int from = int(folder.split(QLatin1Char('/'), Qt::SkipEmptyParts).size());
    found.kind = FoundPath::Kind::Exact;
    found.actual = folder;
    for (int k = from; k < names.size(); ++k) {
        const FoundPath step = findName(found.actual, names[k]);
        if (step.kind == FoundPath::Kind::Missing)
            return step;
        if (step.kind == FoundPath::Kind::CaseDiffers)
            found.kind = FoundPath::Kind::CaseDiffers;
        found.actual = step.actual;
    }
    found.folder = QFileInfo(found.actual).isDir();
    return found;
}

FoundPath LinkFiles::folderPage(const QString& folder)
{
    FoundPath inOtherCase;
    for (const QString& name : kFolderPages) {
        const FoundPath found = findName(folder, name);
        if (found.kind == FoundPath::Kind::Exact)
            return found;
        // An exact match of either name wins: with only "INDEX.HTML" and "index.htm" on disk,
        // index.htm is returned. Otherwise the first name found in another case is returned, or
        // Missing with an empty missing name.
        if (found.kind == FoundPath::Kind::CaseDiffers && inOtherCase.actual.isEmpty())
            inOtherCase = found;
    }
    return inOtherCase;
}

std::optional<QString> LinkFiles::readPage(const QString& path, QString* why) const
{
    return m_reader(path, why);
}

std::optional<QSet<QString>> LinkFiles::anchorsOf(const QString& path, QString* why)
{
    auto it = m_anchors.find(path);
    if (it == m_anchors.end()) {
        Anchors read;
        if (const std::optional<QString> text = m_reader(path, &read.why))
            read.names = readPageLinks(*text).anchors;
        it = m_anchors.insert(path, std::move(read));
    }
    // Failures are cached too, so an unreadable page is read only once and every later caller gets
    // the same reason.
    if (!it->names && why)
        *why = it->why;
    return it->names;
}

bool isPageFile(const QString& path)
{
    // The suffix is taken after the last dot and compared in any case: "a.HTML" counts, but
    // "a.html.bak" does not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html") ||
           suffix == QLatin1String("xhtml") || suffix == QLatin1String("shtml");
}

} // namespace mh
