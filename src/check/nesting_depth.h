#pragma once

#include <QStringView>

namespace mh
{

// Whether more than limit elements are ever open at once in page, read as
// HTML nests them (end tags that may be left out are implied). A page whose
// reading would look past an unreasonable number of open elements counts as
// deeper too, so the answer costs time in proportion to the page. Runs on
// any thread.
bool nestsDeeperThan(QStringView page, int limit);

} // namespace mh
