#pragma once

#include "editor/commands.h"

namespace mh
{

class FindController;
class FreeSpace;

// Binds Find, FindNext, FindPrevious, Replace and GoToLine.
void bindFindCommands(CommandBindings& bindings, FindController& controller, FreeSpace& page);

} // namespace mh
