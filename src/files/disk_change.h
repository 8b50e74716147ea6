#pragma once

class QString;

namespace mh
{

class Document;

// Just before the page is written to path: when another program has changed
// that file since the page last read or wrote it, asks whether to reload it
// (Yes), overwrite it (No) or leave it (Cancel). Reload replaces the page as
// one undo step. Returns whether the save may go on. A file deleted
// meanwhile is simply written again: nothing there can be lost.
bool mayOverwrite(Document& document, const QString& path);

// The question asked, naming the file.
QString diskChangedMessage(const QString& path);

} // namespace mh
