#pragma once

#include "editor/commands.h"

namespace mh
{

class Document;

// Binds the file commands (new page, open, save, save as), and the encoding
// submenu of the File menu to the page's format.
void bindFileCommands(CommandBindings& bindings, Document& document, const CommandActions& actions);

} // namespace mh
