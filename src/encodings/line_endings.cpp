/*
 * Turns decoded file text into the page's form and writes CR LF back as single bytes. joinLines
 * counts each break form to choose the file's style, drops the final break, then widens every
 * remaining lone CR or LF to CR LF in place. crLfToLf and crLfToCr share one in-place squeeze over
 * raw bytes.
 */
#include "encodings/line_endings.h"

#include <cstring>

namespace mh
{

FileLineBreaks joinLines(QString& text)
{
    const qsizetype size = text.size();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    qsizetype pairs = 0;
    qsizetype loneCr = 0;
    qsizetype loneLf = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i] == u'\r') {
            if (i + 1 < size && units[i + 1] == u'\n') {
                ++pairs;
                ++i;
            } else {
                ++loneCr;
            }
        } else if (units[i] == u'\n') {
            ++loneLf;
        }
    }
    FileLineBreaks style;
    // Ties keep CR LF: two pairs and two lone LF stay CrLf, while three lone LF and three lone CR
    // choose LF.
    if (loneLf > pairs && loneLf >= loneCr)
        style.lineEnding = LineEnding::Lf;
    else if (loneCr > pairs && loneCr > loneLf)
        style.lineEnding = LineEnding::Cr;
    // Adds one for each form that occurs, so one pair plus one lone LF gives two, which is mixed.
    style.mixed = (pairs > 0) + (loneCr > 0) + (loneLf > 0) > 1;

    // The break that ends the last line is not part of the page.
    qsizetype end = size;
    bool finalBreakIsLone = false;
    if (end >= 2 && units[end - 2] == u'\r' && units[end - 1] == u'\n') {
        end -= 2;
    } else if (end >= 1 && (units[end - 1] == u'\n' || units[end - 1] == u'\r')) {
        --end;
        finalBreakIsLone = true;
    }
    // A trimmed lone break is outside [0, end) and must not be widened. A trimmed CR LF was
    // counted in pairs, not as lone.
    const qsizetype lone = loneCr + loneLf - (finalBreakIsLone ? 1 : 0);
    if (lone == 0) {
        text.truncate(end);
        return style;
    }

    // Each lone break grows by one unit: fill from the back, so that nothing
    // is overwritten before it has been read.
    const qsizetype joinedSize = end + lone;
    text.resize(joinedSize);
    char16_t* data = reinterpret_cast<char16_t*>(text.data());
    qsizetype write = joinedSize;
    // For "a\nb", end is 3 and joinedSize 4: b goes to 3, the LF becomes CR LF at 1 and 2, a stays
    // at 0. write stays at or above read because it leads by the lone breaks still unread.
    for (qsizetype read = end; read-- > 0;) {
        const char16_t unit = data[read];
        if (unit == u'\n') {
            // A CR LF is copied as one pair, so its CR must be consumed here rather than widened
            // again.
            if (read > 0 && data[read - 1] == u'\r')
                --read;
            data[--write] = u'\n';
            data[--write] = u'\r';
        } else if (unit == u'\r') {
            data[--write] = u'\n';
            data[--write] = u'\r';
        } else {
            data[--write] = unit;
        }
    }
    return style;
}

namespace
{

// Writes every CR LF as the one byte kept, in place; returns the new size.
qsizetype squeezeCrLf(char* bytes, qsizetype size, char kept)
{
    // memmem, a GNU extension, finds the first pair; without one the buffer stays untouched.
    const void* found = size > 1 ? memmem(bytes, size_t(size), "\r\n", 2) : nullptr;
    if (!found)
        return size;
    // Bytes before the first pair are already in place, so copying starts there.
    qsizetype write = static_cast<const char*>(found) - bytes;
    for (qsizetype read = write; read < size;) {
        if (bytes[read] == '\r' && read + 1 < size && bytes[read + 1] == '\n') {
            bytes[write++] = kept;
            read += 2;
        } else {
            bytes[write++] = bytes[read++];
        }
    }
    return write;
}

} // namespace

qsizetype crLfToLf(char* bytes, qsizetype size)
{
    return squeezeCrLf(bytes, size, '\n');
}

qsizetype crLfToCr(char* bytes, qsizetype size)
{
    return squeezeCrLf(bytes, size, '\r');
}

} // namespace mh
