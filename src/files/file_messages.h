#pragma once

#include <QString>

namespace mh
{

struct CodecError;

// The short messages shown when a page cannot be written or read. Each names
// the file and says why.
QString saveFailedMessage(const QString& path, const QString& reason);
QString unencodableMessage(const QString& path, const CodecError& error);
QString openFailedMessage(const QString& path, const QString& reason);
QString undecodableMessage(const QString& path, const CodecError& error);
// The file's bytes do not decode in the encoding it was to be read again in.
QString rereadFailedMessage(const QString& path, const CodecError& error);

} // namespace mh
