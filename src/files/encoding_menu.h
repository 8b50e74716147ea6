#pragma once

#include "editor/commands.h"

namespace mh
{

class Document;

// Binds the encoding and line-break commands of the File menu's
// "文字コード(&E)" submenu: one of the six encodings and one of the three line
// breaks is checked, following the page's format; choosing another changes
// what the next save writes and marks the page modified. The page text, its
// charset declaration included, is left as it is. Behind a separator, a
// submenu of the same encodings reads the page's file again in the one
// chosen (see rereadDocumentAs).
void bindEncodingMenu(CommandBindings& bindings, Document& document, const CommandActions& actions);

} // namespace mh
