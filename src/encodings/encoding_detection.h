#pragma once

#include "editor/page_format.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>
#include <vector>

namespace mh
{

// How far into a file a charset declaration is looked for.
inline constexpr qsizetype kDeclarationWindow = 4096;

// The encoding of ours that a charset label names, as browsers read labels
// (any case, surrounding white space ignored; every Shift_JIS label is code
// page 932). Labels of other encodings, UTF-16's among them, give nothing.
std::optional<TextEncoding> encodingForLabel(QByteArrayView label);

// The first charset declaration in head: an XML declaration's encoding at the
// very start, else the first <meta charset=...> or <meta
// http-equiv="Content-Type" content="...; charset=..."> that names an
// encoding browsers know, in any case and with any quoting. Declarations
// inside comments, in tags that head ends inside, and labels of no encoding
// are passed over. A declaration of UTF-16 means UTF-8, as browsers read it.
// name is the browsers' name of the encoding (empty when there is no
// declaration), label the declaration's label as the page wrote it; encoding
// is set when it is one of ours.
struct Declaration {
    QByteArray name;
    QByteArray label;
    std::optional<TextEncoding> encoding;
};
Declaration declaredEncoding(QByteArrayView head);

// One pass over bytes as UTF-8. When they are not valid, invalidAt is where
// the first bad sequence starts and invalidLength how many bytes it spans
// (the lead byte and the continuation bytes that were still acceptable).
struct Utf8Scan {
    qsizetype invalidAt = -1;
    qsizetype invalidLength = 0;
    bool nonAscii = false; // seen before the first bad sequence, if any

    bool isValid() const { return invalidAt < 0; }
};
Utf8Scan scanUtf8(QByteArrayView bytes);

// How a file is to be read. certain: by a byte-order mark (UTF-8, UTF-16LE
// or UTF-16BE), a declaration in the first kDeclarationWindow bytes, or the
// way its NULs fall as UTF-16 puts them, in encoding; or, when
// unreadDeclaration is not empty, the file declares by that label (as
// written) an encoding that is not ours. A file that declares such an
// encoding but holds only ASCII, which every encoding reads alike, is read
// as code page 932 and readAlikeLabel holds the label. Otherwise guesses
// holds, in order, the encodings its bytes suggest (the statistical
// detector's answer on the start of the file, ISO-2022-JP by its escapes),
// to be kept only when the whole file decodes in one; after them come UTF-8
// when valid and not all ASCII, then code page 932, then EUC-JP.
struct Detection {
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool byteOrderMark = false;
    bool certain = false;
    QByteArray unreadDeclaration;
    QByteArray readAlikeLabel;
    std::vector<TextEncoding> guesses;
};
Detection detectEncoding(QByteArrayView bytes);

} // namespace mh
