#include "preview/served_file.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace mh::preview
{

namespace
{
// A page of no file is shown at a path no file request can reach.
const QString kUntitledPath = QStringLiteral("/untitled/page.html");
} // namespace

QUrl pageUrl(const QString& pagePath)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kScheme));
    url.setPath(pagePath.isEmpty() ? kUntitledPath : QDir::cleanPath(pagePath));
    return url;
}

QString localPathOf(const QUrl& url)
{
    if (url.scheme() != QLatin1String(kScheme))
        return QString();
    return QDir::cleanPath(url.path());
}

Served servedFor(const QUrl& requested, const QString& pagePath)
{
    const QString path = localPathOf(requested);
    if (path.isEmpty())
        return {};
    if (pagePath.isEmpty())
        return {path == kUntitledPath ? Served::Page : Served::Refused, QString()};
    if (path == QDir::cleanPath(pagePath))
        return {Served::Page, path};
    const QFileInfo file(path);
    if (!file.exists())
        return {Served::Missing, path};
    // A folder is never listed, and nothing but a regular file is read (a
    // pipe or a device would never end).
    if (!file.isFile())
        return {Served::Refused, path};
    return {Served::File, path};
}

bool mayShowInFrame(const QString& path)
{
    const QByteArray type = contentTypeOf(path);
    return type == "text/html" || type == "application/xhtml+xml" || type.startsWith("image/");
}

QByteArray contentTypeOf(const QString& path)
{
    static const QMimeDatabase types;
    return types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().toLatin1();
}

} // namespace mh::preview
