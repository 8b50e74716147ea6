#pragma once

#include <QByteArray>
#include <QString>

namespace mh
{

class main;

// The file named on the command line, as the bytes the program was given.
// Qt holds file names as text decoded from UTF-8: bytes that are not UTF-8
// become U+FFFD and never encode back, so such a name would read a file that
// is not there and Save would create a look-alike beside the real one. A
// name that does not survive the round trip is refused with a message and
// the window keeps the default page without a path.
void openCommandLineFile(main& window, const QByteArray& nativeName);

// Whether Qt can name the file with these bytes: decoded and encoded again
// they come back the same.
bool nameSurvivesDecoding(const QByteArray& nativeName);

// The name for the user: the bytes that are not UTF-8 as \xNN.
QString visibleName(const QByteArray& nativeName);

// The argument's bytes as the program received them: the first of argv[1..]
// that decodes to the argument; the argument's own encoding when none does.
QByteArray nativeArgument(int argc, char* argv[], const QString& argument);

} // namespace mh
