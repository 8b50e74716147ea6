/*
 * Reads typed values from QSettings strictly, reporting text that does not parse through the
 * damaged flag instead of converting it loosely.
 */
#include "toolkit/settings_values.h"

#include <QSettings>

namespace mh::toolkit
{

bool readBool(const QSettings& settings, const QString& key, bool fallback, bool& damaged)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // The file holds text; only what QSettings itself writes for a bool counts.
    const QString text = value.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    // damaged is only ever set here, never cleared, so one flag can gather damage over many reads.
    damaged = true;
    return fallback;
}

int readInt(const QSettings& settings, const QString& key, int fallback, bool& damaged)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return fallback;
    bool ok = false;
    // Every value is read through its text, so "12" gives 12 while "12abc" gives the fallback and
    // marks the file damaged.
    const int number = value.toString().toInt(&ok);
    if (ok)
        return number;
    damaged = true;
    return fallback;
}

bool unreadable(const QSettings& settings)
{
    return settings.status() != QSettings::NoError;
}

} // namespace mh::toolkit
