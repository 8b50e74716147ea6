/*
 * Finds the element that a typed "</" should close by replaying the text's tags through
 * OpenElements and taking the innermost element still open.
 */
#include "editor/close_tags.h"

#include "editor/html_elements.h"

namespace mh
{

QStringView closingTagName(QStringView text, HtmlLineState state, bool startsPage)
{
    OpenElements open;
    const HtmlLineState end = scanHtmlTags(text, state, [&](const HtmlTag& tag) {
        if (open.apply(tag) < 0 && tag.closing && !startsPage)
            open.clear();
        return true;
    });
    if (end != HtmlLineState::Text || open.elements().empty())
        return {};
    return open.elements().back().name;
}

} // namespace mh
