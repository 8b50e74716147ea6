/*
 * Converts C_CommonDialog's property strings and numbers to and from the forms its dialog records
 * use; each helper throws a standard exception on input it cannot convert.
 */
#include "commondialog/dialog_text.h"

#include <limits>
#include <stdexcept>

namespace mh::commondialog
{

QString ConvertFilter(const QString& text)
{
    QString converted = text;
    converted.replace(QLatin1Char('|'), QChar(u'\0'));
    converted.append(QChar(u'\0'));
    return converted;
}

QString CutAtNull(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul < 0)
        throw std::invalid_argument("text without a NUL");
    return text.left(nul);
}

qint32 fileBufferSize(qint32 maxFileSize)
{
    if (maxFileSize <= 0)
        return 255;
    if (maxFileSize > kLargestFileBuffer)
        throw std::length_error("file-name buffer too large");
    return maxFileSize;
}

QString fileNameBuffer(const QString& fileName, qint32 size)
{
    QString buffer = fileName;
    // With size 10 and a four-character name, spaces is 5, giving 4 + 5 + 1 = 10 characters; a
    // negative count adds none.
    const qsizetype spaces = qsizetype(size) - 1 - fileName.size();
    if (spaces > 0)
        buffer.append(QString(spaces, QLatin1Char(' ')));
    buffer.append(QChar(u'\0'));
    return buffer;
}

qint16 toInt16(qint32 value)
{
    // For example, 40000 throws, while -32768 and 32767 pass unchanged.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw std::overflow_error("value does not fit 16 bits");
    return qint16(value);
}

} // namespace mh::commondialog
