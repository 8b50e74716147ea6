#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace mh
{

enum class TextEncoding {
    ShiftJis, // code page 932, the Windows mapping
    Utf8,
    EucJp,
    Utf16Le,
    Utf16Be,
    Iso2022Jp, // read and written through iconv; stateful
};

enum class LineEnding {
    CrLf,
    Lf,
    Cr,
};

// Where code page 932 or EUC-JP has more than one byte form for a character
// (NEC row 13 and the JIS row it repeats, the NEC-selected IBM rows and the
// IBM ones), the forms its file used: per character the bytes it was read in
// when they were not the standard form, and the kinds of form (one bit each,
// numbered by the codec) that a character new to the page takes when it has
// one. Empty for every other page, and once the encoding is changed.
struct ByteForms {
    QHash<char16_t, QByteArray> byCharacter;
    unsigned preferredKinds = 0;

    bool isEmpty() const { return byCharacter.isEmpty() && preferredKinds == 0; }
};

// How a page is written to its file: the encoding, whether a UTF-8 or UTF-16
// file starts with a byte-order mark, the line break, and whether the file ends
// with one. A new page is code page 932 with CR LF and no mark, and its file
// ends with a line break.
struct PageFormat {
    TextEncoding encoding = TextEncoding::ShiftJis;
    bool byteOrderMark = false; // only a UTF-8 or UTF-16 file has one
    LineEnding lineEnding = LineEnding::CrLf;
    // A file from elsewhere may end without a break; it is saved back so,
    // unless the page itself now ends with a line break.
    bool finalLineBreak = true;
    ByteForms byteForms;
};

bool operator==(const PageFormat& a, const PageFormat& b);

// "Shift_JIS", "UTF-8", "EUC-JP", "UTF-16LE", "UTF-16BE" or "ISO-2022-JP".
QString encodingName(TextEncoding encoding);

// Whether the encoding has a byte-order mark of its own: UTF-8 and UTF-16.
bool hasByteOrderMark(TextEncoding encoding);

// "CRLF", "LF" or "CR".
QString lineEndingName(LineEnding lineEnding);

// What the status bar shows: "Shift_JIS CRLF", "UTF-8 LF", "EUC-JP CR", "UTF-8 BOM CRLF",
// "UTF-16LE BOM CRLF".
QString pageFormatLabel(const PageFormat& format);

} // namespace mh
