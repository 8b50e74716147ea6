#pragma once

#include <QString>

class QSettings;

namespace mh::toolkit
{

// Strict readers for the settings file: a value of the wrong type gives the
// fallback and sets damaged; a missing key gives the fallback quietly.
bool readBool(const QSettings& settings, const QString& key, bool fallback, bool& damaged);
int readInt(const QSettings& settings, const QString& key, int fallback, bool& damaged);

// Whether the file could not be read or parsed.
bool unreadable(const QSettings& settings);

} // namespace mh::toolkit
