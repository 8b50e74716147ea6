#pragma once

#include "editor/commands.h"

class QWidget;

namespace mh
{

class Document;
class HtmlChecker;

// Puts the check's panel on the window's surface (hidden until a check ends)
// and binds F7, F8 and Shift+F8 to the checker it returns.
HtmlChecker* bindHtmlCheck(QWidget* surface, Document& document, CommandBindings& bindings);

} // namespace mh
