#pragma once

class QWidget;

namespace mh
{

class CommandBindings;
class Document;

// Binds the editing commands (wraps, clipboard, tag help, document
// information, font), and the Click and MouseMove events of the editing
// area, which enable the cut and copy buttons while there is a selection.
void bindEditCommands(CommandBindings& bindings, Document& document, QWidget* cutButton,
                      QWidget* copyButton);

} // namespace mh
