#pragma once

#include <QString>
#include <QUrl>

namespace mh::preview
{

// The pane loads the page from a URL scheme of its own: the page's text is
// served from memory at the page file's own path, so relative URLs resolve
// against its folder as they will in the browser once it is saved.
inline constexpr char kScheme[] = "mhpage";

// Where the pane shows the page of `pagePath` ("" for a page of no file).
QUrl pageUrl(const QString& pagePath);

// The local file a URL of the scheme names ("" for another scheme).
QString localPathOf(const QUrl& url);

// What answers a request of the scheme: the page's text, a file the URL
// names, nothing (missing), or a refusal (a folder, anything but a regular
// file, and every file while the page has none).
struct Served {
    enum Kind { Page, File, Missing, Refused };
    Kind kind = Refused;
    QString path;
};
Served servedFor(const QUrl& requested, const QString& pagePath);

// Whether a frame may show the file: a page or an image, which the page's
// scripts may read as the browser would let them; never plain text.
bool mayShowInFrame(const QString& path);

// The content type a served file is given, from its name.
QByteArray contentTypeOf(const QString& path);

} // namespace mh::preview
