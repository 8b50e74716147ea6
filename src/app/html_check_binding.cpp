#include "app/html_check_binding.h"

#include "check/check_commands.h"
#include "check/check_panel.h"
#include "check/html_checker.h"

namespace mh
{

HtmlChecker* bindHtmlCheck(QWidget* surface, Document& document, CommandBindings& bindings)
{
    auto* checker = new HtmlChecker(document, new CheckPanel(surface));
    bindCheckCommands(bindings, *checker);
    return checker;
}

} // namespace mh
