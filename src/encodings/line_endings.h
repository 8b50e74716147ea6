#pragma once

#include "editor/page_format.h"

#include <QString>

namespace mh
{

// The line breaks a file was found with: the form it is written back in,
// and whether it had more than one form.
struct FileLineBreaks {
    LineEnding lineEnding = LineEnding::CrLf;
    bool mixed = false;
};

// Turns the decoded text of a file into the page, in place: the lines of the
// file joined with CR LF, so the break that ends the last line goes and a lone
// CR or LF becomes CR LF. Returns the file's line-ending style, the form most
// of its breaks (the last one included) have; a tie goes to CR LF, then LF,
// and a file without breaks is CR LF.
FileLineBreaks joinLines(QString& text);

// Writes every CR LF among the bytes as a lone LF, in place, and returns the
// new size. Safe on code page 932, EUC-JP and UTF-8 bytes, whose multi-byte
// characters never contain 0D or 0A.
qsizetype crLfToLf(char* bytes, qsizetype size);

// The same with a lone CR for each CR LF.
qsizetype crLfToCr(char* bytes, qsizetype size);

} // namespace mh
