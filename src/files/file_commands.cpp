#include "files/file_commands.h"

#include "shell/command_table.h"
#include "shell/document.h"

namespace mh
{

void bindFileCommands(CommandBindings& bindings, Document& document)
{
    // No commands of this group are built yet.
    (void)bindings;
    (void)document;
}

} // namespace mh
