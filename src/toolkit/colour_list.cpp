/*
 * Holds the fixed colour names, built once on first call and returned by reference, so every
 * caller shares one alphabetical list.
 */
#include "toolkit/colour_list.h"

namespace mh
{

const QStringList& colourList()
{
    static const QStringList names = {
        QStringLiteral("aqua"),   QStringLiteral("black"),  QStringLiteral("blue"),
        QStringLiteral("brown"),  QStringLiteral("cyan"),   QStringLiteral("gray"),
        QStringLiteral("lime"),   QStringLiteral("orange"), QStringLiteral("pink"),
        QStringLiteral("purple"), QStringLiteral("silver"), QStringLiteral("white"),
    };
    return names;
}

} // namespace mh
