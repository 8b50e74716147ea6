#pragma once

#include "editor/html_tokens.h"

#include <QColor>
#include <QTextCharFormat>
#include <array>

namespace mh
{

// One format for each kind of HTML token, in the order of HtmlToken.
using HtmlTokenFormats = std::array<QTextCharFormat, 5>;

// The colours the editing area gives HTML tokens, chosen to read well on the
// given background: dark backgrounds get light colours.
HtmlTokenFormats htmlTokenFormats(const QColor& background);

} // namespace mh
