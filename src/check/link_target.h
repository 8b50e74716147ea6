#pragma once

#include <QString>

namespace mh
{

// Where a link leads, as far as it can be told without the network.
struct LinkTarget {
    enum class Kind {
        ThisPage, // "", "#name", or a link back to the page's own file
        File,     // a file on this machine, by a relative or file: link
        Remote,   // another scheme, or a network path ("//host/…")
        NoFolder, // relative, but the page has no file to be relative to
    };
    Kind kind = Kind::ThisPage;
    // File: the absolute path, %xx read, "." and ".." resolved (a drive path
    // such as "C:\\a.htm" as written: it names nothing here)
    QString path;
    bool wantsFolder = false; // File: written with a closing '/'
    bool hasFragment = false;
    QString fragment; // %xx read as UTF-8
    QString scheme;   // Remote: the scheme, empty for a network path
};

// Resolves url against the page's file (an empty pagePath for a page of no
// file) and, when the page has a BASE element, against its HREF first, as a
// browser does. The query is no part of the file's name.
LinkTarget resolveLink(const QString& url, const QString& pagePath, bool hasBase = false,
                       const QString& base = QString());

} // namespace mh
