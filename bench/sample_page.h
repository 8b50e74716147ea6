#pragma once

#include <QString>
#include <QStringView>

namespace bench
{

// A generated page of ordinary HTML with Japanese text: headings, paragraphs,
// tables, links, images and comments, lines of varied length ending in CR LF.
// Once written in code page 932 it takes about `bytes` bytes (never more).
// The same size always gives the same page. It holds images, links and tables
// but no background sound, so the background sound check reads all of it.
QString samplePage(qint64 bytes);

// The size of the text in code page 932, for the characters a sample page
// uses: one byte for ASCII, two for everything else.
qint64 codePageSize(QStringView text);

} // namespace bench
