#pragma once

#include "editor/commands.h"

namespace mh
{

class Document;
class FindController;

// Binds Find, FindNext, FindPrevious, Replace and GoToLine.
void bindFindCommands(CommandBindings& bindings, FindController& controller, Document& page);

} // namespace mh
