#pragma once

#include <QString>

namespace mh
{
class Document;
}

// Writing the page to a file. Each procedure returns whether the page was
// written; when it was not, the page's marker, path and caption are as before.
namespace mh::mdl01
{

// Save As: asks for a path, adds ".htm" when it lacks it, asks before
// overwriting, writes, and makes the path the page's path and the caption.
bool SaveDocumentAs(Document& document);

// Writes the page to path, asking first when a file of that name exists.
bool SaveWithOverwriteCheck(Document& document, const QString& path);

// Writes the page to path in the page's format and clears the modified
// marker. When another program changed the page's own file since it was
// read or written, asks first (reload, overwrite, cancel). A character the format cannot hold stops
// it before anything is written; that and any other failure leave the old file whole and are shown
// in a message naming the file and why.
bool WriteDocument(Document& document, const QString& path);

} // namespace mh::mdl01
