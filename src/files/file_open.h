#pragma once

#include "editor/page_format.h"

class QString;

namespace mh
{

class Document;

// Reads a page from a file the user picks: the status text shows progress,
// the whole file is read and decoded before the page is touched, and then the
// page is assigned once, its format (encoding, mark, line break) remembered,
// the path set and the marker cleared. A file that
// cannot be read or decoded changes nothing and is reported.
void openDocumentFile(Document& document);

// Reads the page at path as openDocumentFile does after its dialog; returns
// whether the page was replaced.
bool openDocumentAt(Document& document, const QString& path);

// Reads the page's file again in place of the page, as one step that Undo
// takes back, and takes the file's format; the page is then clean. A file
// that cannot be read or decoded changes nothing and is reported. Returns
// whether the page was replaced.
bool reloadDocument(Document& document, const QString& path);

// Reads the page's file again in encoding, whatever its bytes show, as
// reloadDocument does: the page takes the text and the encoding as its
// format, so a save writes it back so. Asks first when the page is changed;
// bytes that do not decode in encoding are reported with their line and
// column and change nothing. Does nothing for a page of no file. Returns
// whether the page was replaced.
bool rereadDocumentAs(Document& document, TextEncoding encoding);

} // namespace mh
