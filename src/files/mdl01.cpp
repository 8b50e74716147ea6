#include "files/mdl01.h"

#include "editor/document.h"
#include "encodings/document_codec.h"
#include "files/declaration_check.h"
#include "files/disk_change.h"
#include "files/disk_watch.h"
#include "files/file_dialogs.h"
#include "files/file_io.h"
#include "files/file_messages.h"
#include "files/file_settings.h"
#include "files/kept_bytes.h"
#include "files/mod_cm_save.h"
#include "files/work_aside.h"
#include "toolkit/message_box.h"

#include <QFileInfo>
#include <optional>

namespace mh::mdl01
{

namespace
{
// Pages longer than this many characters are encoded on a worker, with the
// window painting meanwhile; smaller ones take too little time to be worth it.
constexpr qsizetype kEncodeAside = 5 * 1024 * 1024;

// The page's bytes in its format, and what the disk watch keeps of them. A
// large page is read from a snapshot, encoded and fingerprinted on a worker,
// so the window never waits for the whole page.
struct PageBytes {
    EncodedDocument encoded;
    FileFingerprint print;
};

PageBytes encodePage(Document& document)
{
    // The page's own text, its lines separated by U+2029: the page is not
    // built a second time with CR LF only to be encoded. A large page is
    // read from its snapshot on the worker. A page held over its file's
    // bytes copies the runs nobody touched and encodes the rest.
    const store::Snapshot snapshot = document.page();
    const PageFormat format = document.pageFormat();
    std::optional<WorkingAside> aside;
    if (snapshot.length() >= kEncodeAside)
        aside.emplace(document, QStringLiteral("保存しています…"));
    const std::optional<KeptPage> kept = keptPage(document, format);
    PageBytes page;
    const auto work = [&page, &snapshot, &kept, &format] {
        std::optional<QByteArray> copied = kept ? keptPageBytes(*kept, format) : std::nullopt;
        if (copied)
            page.encoded.bytes = std::move(*copied);
        else
            page.encoded = encodeParagraphs(snapshot.text(), format);
        if (!page.encoded.error)
            page.print = FileFingerprint::of(page.encoded.bytes);
    };
    if (aside)
        aside->run(work);
    else
        work();
    return page;
}
} // namespace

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
    const PageBytes page = encodePage(document);
    const EncodedDocument& encoded = page.encoded;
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
    DiskWatch::of(document).remember(path, page.print, written, DiskWatch::Origin::Written);
    document.setKas(QString());
    // The next save copies what is not touched by then from these bytes.
    keepFileBytes(document, encoded.bytes, document.pageFormat());
    return true;
}

} // namespace mh::mdl01
