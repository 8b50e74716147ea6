/*
 * Connects the find commands to the controller and Go to line to the page; each lambda holds a
 * reference, so both must outlive the bindings.
 */
#include "find/find_commands.h"

#include "find/find_controller.h"
#include "find/go_to_line.h"

namespace mh
{

void bindFindCommands(CommandBindings& bindings, FindController& controller, Document& page)
{
    bindings.bind(Command::Find, [&controller] { controller.openBar(false); });
    bindings.bind(Command::Replace, [&controller] { controller.openBar(true); });
    bindings.bind(Command::FindNext, [&controller] { controller.findNext(); });
    bindings.bind(Command::FindPrevious, [&controller] { controller.findPrevious(); });
    bindings.bind(Command::GoToLine, [&page] { goToLine(page); });
}

} // namespace mh
