#pragma once

#include <QString>

namespace mh
{

// The page the editor starts with: nine lines, each ending in CR LF.
QString defaultPage();

} // namespace mh
