#pragma once

class QKeyEvent;

namespace mh::toolkit
{

// The code a classic text box reports for a key press: the character typed,
// 8, 9, 13 and 27 for Backspace, Tab, Enter and Escape, 1 to 26 for Ctrl+A
// to Ctrl+Z; -1 when the key produces no character (arrows, function keys,
// bare modifiers).
int keyAscii(const QKeyEvent* event);

} // namespace mh::toolkit
