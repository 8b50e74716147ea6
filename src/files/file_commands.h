#pragma once

namespace mh
{

class CommandBindings;
class Document;

// Binds the file commands (new page, open, save, save as) to their rows of the command table.
void bindFileCommands(CommandBindings& bindings, Document& document);

} // namespace mh
