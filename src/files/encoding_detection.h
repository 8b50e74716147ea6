#pragma once

#include "editor/page_format.h"

#include <QByteArrayView>
#include <optional>

namespace mh
{

// How far into a file a charset declaration is looked for.
inline constexpr qsizetype kDeclarationWindow = 4096;

// The encoding that a charset label names, as browsers read labels (any case,
// surrounding white space ignored; every Shift_JIS label is code page 932).
// Labels of other encodings give nothing.
std::optional<TextEncoding> encodingForLabel(QByteArrayView label);

// The first charset declaration in head that names an encoding of ours:
// <meta charset=...>, or <meta http-equiv="Content-Type" content="...;
// charset=...">, in any case and with any quoting. Declarations inside
// comments, and those naming other encodings, are passed over.
std::optional<TextEncoding> declaredEncoding(QByteArrayView head);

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

// The encoding a file is read in: a UTF-8 byte-order mark; else a declaration
// in the first kDeclarationWindow bytes; else UTF-8 when the bytes are valid
// UTF-8 and not all ASCII; else code page 932. validated says that the whole
// file (after the mark) is already known to be valid in that encoding.
struct Detection {
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool byteOrderMark = false;
    bool validated = false;
};
Detection detectEncoding(QByteArrayView bytes);

} // namespace mh
