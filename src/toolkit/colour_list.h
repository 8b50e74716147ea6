#pragma once

#include <QStringList>

namespace mh
{

// The colour names offered by the colour boxes of the new-page and font
// dialogs, in this order.
const QStringList& colourList();

} // namespace mh
