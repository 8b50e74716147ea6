#pragma once

#include "editor/page_format.h"

#include <QByteArray>
#include <QString>

// Files on disk, for tests that save and open pages.

// The bytes of the file, or "<unreadable>" when it cannot be read, so that a
// comparison shows what went wrong.
QByteArray contentsOf(const QString& path);

// Writes the bytes to the file (its folder made first), failing the test when
// it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

// The text's bytes in the encoding, with no closing break; aborts the test
// program when the fixture cannot be encoded.
QByteArray encodedText(const QString& text, mh::TextEncoding encoding);
