#pragma once

#include "editor/commands.h"

namespace mh
{

class HtmlChecker;

// Binds CheckHtml, NextProblem and PreviousProblem.
void bindCheckCommands(CommandBindings& bindings, HtmlChecker& checker);

} // namespace mh
