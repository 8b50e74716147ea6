#pragma once

#include <QString>
#include <QStringList>

namespace mh
{

// The text shown for one of tidy's reports: Japanese for the common ones,
// with tidy's arguments put in (element names, attribute names, ids), tidy's
// own English for the rest. code is one of tidy's message codes.
QString problemMessage(unsigned code, const QStringList& args, const QString& english);

} // namespace mh
