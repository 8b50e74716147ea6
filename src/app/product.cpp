#include "app/product.h"

// The build passes the project's version to this file alone.
#ifndef MH_VERSION
#error "MH_VERSION must be defined by the build"
#endif

namespace mh::product
{

QString applicationName()
{
    return QStringLiteral("markhollow");
}

QString name()
{
    return QStringLiteral("Markhollow 5");
}

QString version()
{
    return QStringLiteral(MH_VERSION);
}

QString description()
{
    return name() + QStringLiteral(": HTMLソースエディタ");
}

} // namespace mh::product
