#include "files/file_open.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "files/document_codec.h"
#include "files/file_dialogs.h"
#include "files/file_io.h"
#include "files/file_messages.h"
#include "files/mod_cm_open.h"
#include "toolkit/message_box.h"

#include <QDir>

namespace mh
{

namespace
{
// Reads and decodes path; shows what went wrong and returns nothing on failure.
std::optional<DecodedDocument> readPage(const QString& path)
{
    const FileContents contents = readWholeFile(path);
    if (contents.failure) {
        toolkit::MsgBox(openFailedMessage(path, *contents.failure), toolkit::Critical);
        return std::nullopt;
    }
    DecodedDocument decoded = decodeDocument(contents.bytes);
    if (decoded.error) {
        toolkit::MsgBox(undecodableMessage(path, *decoded.error), toolkit::Exclamation);
        return std::nullopt;
    }
    return decoded;
}
} // namespace

void openDocumentFile(Document& document)
{
    document.setStatusText(QStringLiteral("読み込み中・・・"));
    const QString path =
        modCmOpen::ShowOpenDialog(document.window(), openDialogFilters(), QDir::currentPath());
    if (!path.isEmpty())
        openDocumentAt(document, path);
    document.setStatusText(QString());
}

bool openDocumentAt(Document& document, const QString& path)
{
    const std::optional<DecodedDocument> page = readPage(path);
    if (!page)
        return false;
    document.freeSpace()->setText(page->text);
    document.setPageFormat(page->format);
    document.setTag(path);
    // The assignment marked the page modified; it now matches its file.
    document.setKas(QString());
    return true;
}

} // namespace mh
