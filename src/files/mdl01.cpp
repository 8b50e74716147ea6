#include "files/mdl01.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "files/declaration_check.h"
#include "files/disk_change.h"
#include "files/disk_watch.h"
#include "files/document_codec.h"
#include "files/file_dialogs.h"
#include "files/file_io.h"
#include "files/file_messages.h"
#include "files/file_settings.h"
#include "files/mod_cm_save.h"
#include "toolkit/message_box.h"

#include <QFileInfo>
#include <QTextDocument>

namespace mh::mdl01
{

bool SaveDocumentAs(Document& document)
{
    const QString chosen =
        modCmSave::ShowSaveDialog(document.window(), saveDialogFilters(), dialogStartFolder());
    if (chosen.isEmpty())
        return false;
    rememberDialogFolder(chosen);
    const QString path = withHtmExtension(chosen);
    if (!SaveWithOverwriteCheck(document, path))
        return false;
    document.setTag(path);
    document.setCaption(path);
    return true;
}

bool SaveWithOverwriteCheck(Document& document, const QString& path)
{
    // Any file of that name counts, readable or not; a folder is not asked
    // about, and the write reports it.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isDir()) {
        const int answer = toolkit::MsgBox(QStringLiteral("上書きしますか？"), toolkit::YesNo);
        if (answer != toolkit::IDYES)
            return false;
    }
    return WriteDocument(document, path);
}

bool WriteDocument(Document& document, const QString& path)
{
    if (!declarationAgreesOrIsMended(document))
        return false;
    // The editing area's own text, its lines separated by U+2029: the page
    // is not built a second time with CR LF only to be encoded.
    const EncodedDocument encoded =
        encodeParagraphs(document.freeSpace()->document()->toRawText(), document.pageFormat());
    if (encoded.error) {
        toolkit::MsgBox(unencodableMessage(path, *encoded.error), toolkit::Exclamation);
        return false;
    }
    if (!mayOverwrite(document, path))
        return false;
    FileStamp written;
    if (const auto failure = replaceFile(path, encoded.bytes, &written)) {
        toolkit::MsgBox(saveFailedMessage(path, *failure), toolkit::Critical);
        return false;
    }
    DiskWatch::of(document).remember(path, encoded.bytes, written, DiskWatch::Origin::Written);
    document.setKas(QString());
    return true;
}

} // namespace mh::mdl01
