#pragma once

#include <QString>

namespace mh::product
{

// The program's own name: its command, its desktop entry and its icon.
QString applicationName();

// The product's name as its windows and the splash show it.
QString name();

// The version the build states once, in the project.
QString version();

// What --help says the program is.
QString description();

} // namespace mh::product
