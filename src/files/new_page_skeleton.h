#pragma once

#include <QString>

namespace mh
{

// What the new-page dialog collects; every value goes into the page as typed.
struct NewPageFields {
    QString title;
    QString backColour;
    QString textColour;
    QString linkColour;
    QString visitedColour;
    QString background;
};

// The page skeleton: eight lines ending in CR LF, then "</HTML>" alone.
QString newPageSkeleton(const NewPageFields& fields);

} // namespace mh
