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

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTextDocument>
#include <QtConcurrent>

namespace mh::mdl01
{

namespace
{
// Pages longer than this many characters are encoded on a worker, with the
// window painting meanwhile; smaller ones take too little time to be worth it.
constexpr qsizetype kEncodeAside = 5 * 1024 * 1024;

// The page's bytes in its format. A large page is encoded on a worker while
// the event loop paints, holding back the user's input until it is done; the
// status bar says so meanwhile (statusBefore gets what it said before).
EncodedDocument encodePage(Document& document, std::optional<QString>& statusBefore)
{
    // The editing area's own text, its lines separated by U+2029: the page
    // is not built a second time with CR LF only to be encoded.
    QString raw = document.freeSpace()->document()->toRawText();
    const PageFormat format = document.pageFormat();
    if (raw.size() <= kEncodeAside)
        return encodeParagraphs(raw, format);
    statusBefore = document.statusText();
    document.setStatusText(QStringLiteral("保存しています…"));
    document.setSaving(true);
    QFutureWatcher<EncodedDocument> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(
        [raw = std::move(raw), format] { return encodeParagraphs(raw, format); }));
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    document.setSaving(false);
    return watcher.result();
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
    std::optional<QString> statusBefore;
    const EncodedDocument encoded = encodePage(document, statusBefore);
    // The progress goes before any question or message.
    if (statusBefore)
        document.setStatusText(*statusBefore);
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
