#pragma once

#include <QString>
#include <optional>

namespace mh
{

// The clipboard as the editing commands use it: each call says whether the
// system clipboard could be used, so a command never acts on a half-done
// exchange (a cut that deletes text the clipboard did not take).

// Puts the text on the clipboard; false when the clipboard did not take it.
bool putOnClipboard(const QString& text);

// Whether the clipboard can be read now.
bool clipboardReadable();

// The clipboard's text ("" when it holds none), or nullopt when the
// clipboard cannot be read.
std::optional<QString> clipboardText();

// Test seam: while set, the clipboard counts as held open by another program
// and every call above fails without touching it.
void setClipboardUnavailable(bool unavailable);

// What the user is told when the clipboard cannot be used.
QString clipboardUnavailableMessage();

} // namespace mh
