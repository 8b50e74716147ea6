#pragma once

#include <QString>
#include <QtGlobal>

// The string and number handling that C_CommonDialog does before and after a
// dialog call. Each failure is an exception, which the class turns into a
// quiet end of the method that met it.
namespace mh::commondialog
{

// The filter as the dialog record expects it: every "|" becomes a NUL, other
// characters stay, and one NUL is appended, so "HTML|*.htm" gives
// "HTML\0*.htm\0".
QString ConvertFilter(const QString& text);

// The characters before the first NUL. Throws std::invalid_argument when the
// text holds no NUL.
QString CutAtNull(const QString& text);

// Largest file-name buffer handed to a dialog, in characters; anything larger
// is treated as a failed allocation.
inline constexpr qint32 kLargestFileBuffer = 1 << 24;

// The size of the file-name buffer: maxFileSize, or 255 when it is 0 or less.
// Throws std::length_error above kLargestFileBuffer.
qint32 fileBufferSize(qint32 maxFileSize);

// The file-name buffer: fileName padded with spaces to size - 1 characters,
// then one NUL. A name of size - 1 characters or more gets no spaces.
QString fileNameBuffer(const QString& fileName, qint32 size);

// The value as a 16-bit record field. Throws std::overflow_error outside
// -32768..32767.
qint16 toInt16(qint32 value);

} // namespace mh::commondialog
