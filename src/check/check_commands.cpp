/*
 * The lambdas hold the checker by reference, so it must outlive the bindings.
 */
#include "check/check_commands.h"

#include "check/html_checker.h"

namespace mh
{

void bindCheckCommands(CommandBindings& bindings, HtmlChecker& checker)
{
    bindings.bind(Command::CheckHtml, [&checker] { checker.check(); });
    bindings.bind(Command::NextProblem, [&checker] { checker.next(); });
    bindings.bind(Command::PreviousProblem, [&checker] { checker.previous(); });
}

} // namespace mh
