#pragma once

#include <QString>
#include <QStringView>

namespace bench
{

// How a page is written to disk, which is also what its size counts.
enum class PageEncoding { CodePage932, Utf8 };

// A generated page of ordinary HTML with Japanese text: headings, paragraphs,
// tables, links, images and comments, lines of varied length ending in CR LF.
// Once written in that encoding it takes about `bytes` bytes (never more).
// The same size always gives the same page. It holds images, links and tables
// but no background sound, so the background sound check reads all of it.
QString samplePage(qint64 bytes, PageEncoding encoding = PageEncoding::CodePage932);

// The size of the text in code page 932, for the characters a sample page
// uses: one byte for ASCII, two for everything else.
qint64 codePageSize(QStringView text);

// The size of the text in UTF-8.
qint64 utf8Size(QStringView text);

} // namespace bench
