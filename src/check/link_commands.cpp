/*
 * Binds CheckLinks so that each run hands the checker a job over the page and its Tag() as they
 * were when the command ran.
 */
#include "check/link_commands.h"

#include "check/html_checker.h"
#include "check/link_check.h"
#include "editor/document.h"

namespace mh
{

void bindLinkCheck(CommandBindings& bindings, HtmlChecker& checker, Document& document,
                   LinkFiles::PageReader reader)
{
    bindings.bind(Command::CheckLinks, [&checker, &document, reader = std::move(reader)] {
        checker.checkWith(
            [snapshot = document.page(), path = document.Tag(),
             reader](const std::function<bool()>&) {
                // Each run gets its own LinkFiles, so no folder listing or anchor set is kept from
                // one check to the next.
                LinkFiles files(reader);
                return checkLinks(snapshot.text(), path, files);
            },
            QStringLiteral("リンクを検査しています"));
    });
}

} // namespace mh
