#pragma once

#include "editor/html_tokens.h"

#include <QStringView>

namespace mh
{

// The name, as it is written, of the innermost element still open at the
// end of text, which is read from its start in the given state: what a
// typed "</" is completed with. Empty when no element is open, or when
// text ends inside a comment, a tag, an attribute value or the body of
// SCRIPT or STYLE. When text does not start the page, an end tag whose
// element opened before it ends everything opened since.
QStringView closingTagName(QStringView text, HtmlLineState state, bool startsPage);

} // namespace mh
