#pragma once

namespace mh
{

class CommandBindings;
class Document;

// Binds the file commands (new page, open, save, save as) to their rows of the command table,
// and the encoding submenu of the File menu to the page's format.
void bindFileCommands(CommandBindings& bindings, Document& document);

} // namespace mh
