#pragma once

#include "check/link_files.h"
#include "editor/commands.h"

namespace mh
{

class Document;
class HtmlChecker;

// Binds CheckLinks: the page's links checked on a worker from a snapshot of
// the page, their problems in the check's panel (so F8 and Shift+F8 walk
// them). reader reads another page for its fragments.
void bindLinkCheck(CommandBindings& bindings, HtmlChecker& checker, Document& document,
                   LinkFiles::PageReader reader);

} // namespace mh
