#pragma once

#include <QString>

namespace mh
{

// What the new-page dialog collects. The title goes into the page as typed;
// the BODY values stand in single quotes, each "'" in them written &#39;.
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
