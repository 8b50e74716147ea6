#pragma once

#include <QString>

namespace mh
{

class FreeSpace;

// Sets the tooltip of the editing area to the explanation of the word, or
// clears it when the word is not a tag the tooltip knows.
void HtmlHelp(FreeSpace& freeSpace, const QString& word);

// HtmlHelp on the current selection. It runs on every mouse move, so a
// selection too long to be a known tag is never read.
void showSelectionTagHelp(FreeSpace& freeSpace);

// The tag-details command: explains the selected tag in a message box and
// marks a plain <HTML> tag as made with this editor.
void mnuTag_Click(FreeSpace& freeSpace);

} // namespace mh
