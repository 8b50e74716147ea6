/*
 * Classifies a link without using the network. Drive paths, network paths and other schemes are
 * settled first. A relative link is resolved against the BASE HREF and then against the page's
 * file, and a local result is reduced to its decoded, cleaned path.
 */
#include "check/link_target.h"

#include <QDir>
#include <QUrl>

namespace mh
{

namespace
{
bool isLocalFile(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0 &&
           (url.host().isEmpty() ||
            url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

LinkTarget remote(const QUrl& url)
{
    LinkTarget target;
    target.kind = LinkTarget::Kind::Remote;
    target.scheme = url.scheme().toLower();
    return target;
}
} // namespace

LinkTarget resolveLink(const QString& url, const QString& pagePath, bool hasBase,
                       const QString& base)
{
    LinkTarget target;
    const QUrl link(url, QUrl::TolerantMode);
    // The fragment is taken before any return, so File, ThisPage and NoFolder targets keep it; the
    // targets remote() builds start fresh.
    target.hasFragment = link.hasFragment();
    target.fragment = link.fragment(QUrl::FullyDecoded);

    QUrl resolved;
    if (link.scheme().size() == 1) {
        // "C:\\page.htm": a drive, nowhere on a server or on this machine.
        target.kind = LinkTarget::Kind::File;
        target.path = url;
        return target;
    }
    if (!link.scheme().isEmpty()) {
        resolved = link;
    } else if (url.startsWith(QLatin1String("//"))) {
        return remote(link);
    } else {
        QUrl from = pagePath.isEmpty() ? QUrl() : QUrl::fromLocalFile(pagePath);
        if (hasBase) {
            const QUrl baseUrl(base, QUrl::TolerantMode);
            // A BASE with a scheme replaces the page's file. A relative BASE is resolved against
            // the page's file, and it is ignored when the page has no file.
            if (!baseUrl.scheme().isEmpty())
                from = baseUrl;
            else if (base.startsWith(QLatin1String("//")))
                return remote(baseUrl);
            else if (!from.isEmpty())
                from = from.resolved(baseUrl);
        }
        if (from.isEmpty()) {
            // A link to a place in the page needs no file.
            if (link.path().isEmpty() && !link.hasQuery())
                return target;
            target.kind = LinkTarget::Kind::NoFolder;
            return target;
        }
        if (!isLocalFile(from))
            return remote(from);
        // Only the place in this page, as long as no base leads elsewhere.
        if (link.path().isEmpty() && !link.hasQuery() && !hasBase)
            return target;
        // For a page "/s/a.htm", the link "b/c.htm?x=1#top" gives the path "/s/b/c.htm" with the
        // fragment "top"; the query is dropped.
        resolved = from.resolved(link);
    }
    if (!isLocalFile(resolved))
        return remote(resolved);
    // The path alone: a file: link may name localhost.
    const QString local = resolved.path(QUrl::FullyDecoded);
    // The root "/" on its own does not ask for a folder.
    target.wantsFolder = local.endsWith(QLatin1Char('/')) && local.size() > 1;
    target.path = QDir::cleanPath(local);
    // A link that leads back to the page's own file is ThisPage, with its path cleared.
    if (!pagePath.isEmpty() && target.path == QDir::cleanPath(pagePath)) {
        target.kind = LinkTarget::Kind::ThisPage;
        target.path.clear();
        return target;
    }
    target.kind = LinkTarget::Kind::File;
    return target;
}

} // namespace mh
