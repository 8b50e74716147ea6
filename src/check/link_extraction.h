#pragma once

#include <QSet>
#include <QString>
#include <QStringView>
#include <vector>

namespace mh
{

// One link of a page: an HREF, SRC, BACKGROUND or ACTION value, placed where
// its value starts.
struct PageLink {
    int line = 1;   // from 1
    int column = 1; // from 1, in characters: one outside the BMP counts once
    int offset = 0; // UTF-16 units from the line's start
    QString url;    // the value with its character references read, trimmed
};

// What the link check reads from a page: its links in page order, the
// BASE element's HREF, and the names a fragment may point at (every ID, and
// the NAME of each A).
struct PageLinks {
    std::vector<PageLink> links;
    bool hasBase = false;
    QString base;
    QSet<QString> anchors;
};

// Reads the page's start tags (comments, declarations and the bodies of
// SCRIPT and STYLE stepped over). Lines end at U+2029, LF, or a CR not
// followed by LF; tag and attribute names are read in any case, values
// quoted either way or unquoted.
PageLinks readPageLinks(QStringView page);

// The value with its character references ("&amp;", "&#38;", "&#x26;")
// read; an unknown or unfinished one stays as written.
QString readCharacterReferences(QStringView value);

} // namespace mh
