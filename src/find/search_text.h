#pragma once

#include <QString>

namespace mh
{

// Text as the search sees it: every line break, whatever its form, is one
// '\n', as the page's text holds its breaks while it is searched.
QString withSearchBreaks(QString text);

} // namespace mh
