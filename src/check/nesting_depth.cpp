#include "check/nesting_depth.h"

#include "editor/html_elements.h"

namespace mh
{

bool nestsDeeperThan(QStringView page, int limit)
{
    // Looking past open elements for a tag's match happens on misnested
    // pages; this many per character of the page is far beyond any real one.
    const std::size_t budget = std::size_t(page.size()) * 16 + 1024 * 1024;
    OpenElements open;
    bool deeper = false;
    scanHtmlTags(page, HtmlLineState::Text, [&](const HtmlTag& tag) {
        open.apply(tag);
        deeper = int(open.elements().size()) > limit || open.passedOver() > budget;
        return !deeper;
    });
    return deeper;
}

} // namespace mh
