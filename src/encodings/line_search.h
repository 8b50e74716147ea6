#pragma once

#include "editor/page_format.h"

#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace mh
{

// The lines of a page that hold a text, found in the page's bytes and read
// alone: the rest of the page is only checked, never decoded. Answers for
// pages whose encoding is certain (a mark or a declaration) and is UTF-8,
// code page 932 or EUC-JP, where the bytes CR and LF are always line breaks
// and a character's bytes never hold another's; nothing for any other page,
// a page whose bytes do not all read (the caller reads it whole and says
// why), or a text with characters that have other byte forms or none.
struct FoundLines {
    TextEncoding encoding = TextEncoding::Utf8;
    struct Line {
        int number = 1;
        QString text; // without its line break
    };
    std::vector<Line> lines; // every line that may hold the text, in order
};

// `text` holds no line break; ignoreAsciiCase finds its ASCII letters in
// either case (other letters must have none).
std::optional<FoundLines> linesHolding(QByteArrayView bytes, const QString& text,
                                       bool ignoreAsciiCase);

} // namespace mh
