#pragma once

#include "editor/page_format.h"
#include "editor/text_store.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace mh
{

class Document;
class FileSource;

// A page read from a file (or just written to one) is held over that file's
// own bytes, so a save copies every run nobody touched as the very bytes it
// was read from: mixed line breaks, both byte forms of one character and
// everything else the file had come back as they were, and only what the
// user typed is encoded.

// Gives the editing area's store a source over the file's bytes once its
// text is found to read as the page does; the check runs on a worker for a
// large file, and nothing changes if the page was edited meanwhile.
// ISO-2022-JP is cut only where its escapes leave ASCII.
void keepFileBytes(Document& document, const QByteArray& bytes, const PageFormat& format);

// The page and the file bytes it is held over, when a save in `format` can
// copy its untouched runs; taken on the window's thread.
struct KeptPage {
    std::shared_ptr<const FileSource> source;
    store::Snapshot page;
};
std::optional<KeptPage> keptPage(const Document& document, const PageFormat& format);

// The page's bytes in `format` (any thread); nothing when a typed run cannot
// be written in it (the whole page's encoding then names the character).
std::optional<QByteArray> keptPageBytes(const KeptPage& kept, const PageFormat& format);

} // namespace mh
