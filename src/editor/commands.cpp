/*
 * Keeps one handler per command in a fixed array indexed by the command's value; binding again
 * replaces the earlier handler, and run reports whether any handler was there.
 */
#include "editor/commands.h"

namespace mh
{

void CommandBindings::bind(Command command, Handler handler)
{
    m_handlers[static_cast<std::size_t>(command)] = std::move(handler);
}

void CommandBindings::bind(Command command, std::function<void()> handler)
{
    bind(command, Handler([h = std::move(handler)](Trigger) { h(); }));
}

bool CommandBindings::run(Command command, Trigger trigger) const
{
    const Handler& handler = m_handlers[static_cast<std::size_t>(command)];
    if (!handler)
        return false;
    handler(trigger);
    return true;
}

} // namespace mh
