#pragma once

#include "editor/commands.h"

namespace mh
{

class Document;

// Binds the encoding and line-break commands of the File menu's
// "文字コード(&E)" submenu: one of the six encodings and one of the three line
// breaks is checked, following the page's format; choosing another changes
// what the next save writes and marks the page modified. The page text, its
// charset declaration included, is left as it is.
void bindEncodingMenu(CommandBindings& bindings, Document& document, const CommandActions& actions);

} // namespace mh
