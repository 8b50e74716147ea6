#pragma once

#include "encodings/document_codec.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace mh
{

// One change to a page read from a file: [start, start + length) of the
// page text (lines joined by CR LF, as decodeDocument gives it) becomes text,
// whose line breaks are '\n'.
struct TextEdit {
    qsizetype start = 0;
    qsizetype length = 0;
    QString text;
};

struct SplicedFile {
    QByteArray bytes;
    QString failure; // why the file cannot take the edits, in Japanese
};

// The file's bytes with the edits (in order, not overlapping) put in: every
// byte outside the edited stretches stays as it was, and each new text is
// written in the file's encoding with the file's line break. decoded is the
// file read by decodeDocument. A character the encoding cannot write fails
// the whole file, naming it. ISO-2022-JP, whose bytes depend on what came
// before, is written whole, and only when the page written whole gives the
// file's very bytes back. The result is read back and must give the edited
// page.
SplicedFile spliceEdits(const QByteArray& bytes, const DecodedDocument& decoded,
                        const std::vector<TextEdit>& edits);

} // namespace mh
