#pragma once

class QWidget;

namespace mh
{

class FreeSpace;

// Cut, copy, paste and select all on the editing area. When the clipboard
// cannot be used, the user is told and neither the text nor the clipboard
// changes.
void cutSelection(FreeSpace& freeSpace);
void copySelection(FreeSpace& freeSpace);
void pasteClipboard(FreeSpace& freeSpace);
void selectAll(FreeSpace& freeSpace);

// Sends the editing area's own clipboard keys and context menu through the
// same check as the commands above, with the same message when it fails.
void guardEditingAreaClipboard(FreeSpace& freeSpace);

// A click in the editing area: with a selection it explains a selected tag
// and enables the cut and copy buttons; without one it disables them.
void FreeSpace_Click(FreeSpace& freeSpace, QWidget* cutButton, QWidget* copyButton);

} // namespace mh
