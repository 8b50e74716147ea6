#pragma once

namespace mh
{

class CommandBindings;
class Document;

// Binds the tag insertion commands and dialogs to their rows of the command table.
void bindInsertCommands(CommandBindings& bindings, Document& document);

} // namespace mh
