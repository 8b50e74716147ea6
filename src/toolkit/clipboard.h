#pragma once

#include <QString>
#include <optional>

namespace mh::toolkit
{

// The system clipboard's text. GetText returns "" when it holds no text.
void ClipboardSetText(const QString& text);
QString ClipboardGetText();

// The mouse selection (X11's primary selection), which a middle click
// pastes: whether the platform has one, and its text.
bool hasMouseSelection();
QString MouseSelectionGetText();

// Test seam: while set, a mouse selection with this text stands for the
// platform's own (which the offscreen platform lacks); nullopt gives it back.
void setMouseSelectionStandIn(std::optional<QString> text);

} // namespace mh::toolkit
