#pragma once

#include "editor/page_format.h"

#include <QString>

namespace mh
{

// Turns the decoded text of a file into the page, in place: the lines of the
// file joined with CR LF, so the break that ends the last line goes and a lone
// CR or LF becomes CR LF. Returns the file's line-ending style: LF when every
// break in it (the last one included) is a lone LF, otherwise CR LF.
LineEnding joinLines(QString& text);

// Writes every CR LF among the bytes as a lone LF, in place, and returns the
// new size. Safe on code page 932, EUC-JP and UTF-8 bytes, whose multi-byte
// characters never contain 0D or 0A.
qsizetype crLfToLf(char* bytes, qsizetype size);

} // namespace mh
