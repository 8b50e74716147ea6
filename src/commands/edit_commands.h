#pragma once

namespace mh
{

class CommandBindings;
class Document;

// Binds the editing commands (wraps, clipboard, tag help, document
// information, font) to their rows of the command table, and the Click and
// MouseMove events of the editing area.
void bindEditCommands(CommandBindings& bindings, Document& document);

} // namespace mh
