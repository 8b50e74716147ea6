#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include "sample_page.h"

class QPlainTextEdit;

// The least the platform can do for the work of each command, with none of
// the editor's own checks: the yardstick the editor's figures are set beside.
namespace bench
{

// Code page 932 through iconv, in one call each way; a failure ends the
// program, since the benchmark only converts text it made itself.
QString decodeCodePage(const QByteArray& bytes);
QByteArray encodeCodePage(QStringView text);

// Gives a bare text edit what the editing area has and the work needs: a
// vertical scroll bar always and no horizontal one (a scroll bar that appears
// once the page is long makes Qt lay out every block again), and mouse
// tracking, so that it sees the same mouse moves.
void setUpLikeTheEditingArea(QPlainTextEdit& edit);

// Opening: read the bytes, decode them (iconv for code page 932,
// QString::fromUtf8 for UTF-8), setPlainText on a bare text edit.
void floorOpen(QPlainTextEdit& edit, const QString& path,
               PageEncoding encoding = PageEncoding::CodePage932);

// Writes the bytes over the file; with syncToDisk, waits until they are on
// the disk (fdatasync), as a safe replace of a file must before its rename.
void writeBytes(const QString& path, const QByteArray& bytes, bool syncToDisk);

// Saving: toPlainText, encode (iconv, or QString::toUtf8), write.
void floorSave(const QPlainTextEdit& edit, const QString& path,
               PageEncoding encoding = PageEncoding::CodePage932);

} // namespace bench
