#pragma once

#include <QByteArray>
#include <QString>

// Files on disk, for tests that save and open pages.

// The bytes of the file, or "<unreadable>" when it cannot be read, so that a
// comparison shows what went wrong.
QByteArray contentsOf(const QString& path);

// Writes the bytes to the file, failing the test when it cannot.
void writeFile(const QString& path, const QByteArray& bytes);
