#pragma once

#include <QString>

namespace mh::toolkit
{

// The system clipboard's text. GetText returns "" when it holds no text.
void ClipboardSetText(const QString& text);
QString ClipboardGetText();

} // namespace mh::toolkit
