#include "files/file_open.h"

#include "editor/chunked_load.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "encodings/document_codec.h"
#include "files/disk_watch.h"
#include "files/encoding_choice.h"
#include "files/file_dialogs.h"
#include "files/file_io.h"
#include "files/file_messages.h"
#include "files/file_settings.h"
#include "files/kept_bytes.h"
#include "files/mod_cm_open.h"
#include "files/work_aside.h"
#include "toolkit/message_box.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QStringList>
#include <QtConcurrent>

namespace mh
{

namespace
{
struct ReadPage {
    DecodedDocument decoded;
    FileContents contents;
    FileFingerprint print; // of contents.bytes, taken before they are let go
};

// Files larger than this are read and decoded on a worker, the window
// painting meanwhile.
constexpr qint64 kReadAside = 5 * 1024 * 1024;

// Reads path, takes what the disk watch needs of its bytes and decodes them,
// aside when the file is large: in encoding when one is given, else in the
// one the bytes show.
void readAndDecode(Document& document, const QString& path, ReadPage& page,
                   std::optional<TextEncoding> encoding = std::nullopt)
{
    const auto work = [&page, &path, encoding] {
        page.contents = readWholeFile(path);
        if (page.contents.failure)
            return;
        page.print = FileFingerprint::of(page.contents.bytes);
        page.decoded = encoding ? decodeDocumentAs(page.contents.bytes, *encoding)
                                : decodeDocument(page.contents.bytes);
    };
    if (QFileInfo(path).size() > kReadAside)
        WorkingAside(document, QStringLiteral("開いています…")).run(work);
    else
        work();
}

// Reads and decodes path; shows what went wrong and returns nothing on failure.
// A file that declares an encoding we do not read is opened in the one the
// user chooses instead, or not at all.
std::optional<ReadPage> readPage(Document& document, const QString& path)
{
    ReadPage page;
    readAndDecode(document, path, page);
    if (page.contents.failure) {
        toolkit::MsgBox(openFailedMessage(path, *page.contents.failure), toolkit::Critical);
        return std::nullopt;
    }
    DecodedDocument& decoded = page.decoded;
    if (decoded.error && !decoded.error->declaredName.isEmpty()) {
        const std::optional<TextEncoding> chosen =
            askEncodingFor(document.window(), path, decoded.error->declaredName);
        if (!chosen)
            return std::nullopt;
        decoded = decodeDocumentAs(page.contents.bytes, *chosen);
    }
    if (decoded.error) {
        toolkit::MsgBox(undecodableMessage(path, *decoded.error), toolkit::Exclamation);
        return std::nullopt;
    }
    return page;
}

// Lets the file's bytes go once the page's text is decoded (the watch's
// fingerprint was taken from them first): building the page holds its text
// twice at the peak, and the bytes would come on top.
void releaseBytes(ReadPage& page)
{
    page.contents.bytes = QByteArray();
}

// The page is held over its file's bytes, so a save copies what nobody
// touched. A large page let its bytes go before it was built: they are read
// again aside, and kept only when the file still holds what was read.
void keepBytes(Document& document, const QString& path, const ReadPage& page)
{
    const PageFormat format = page.decoded.format;
    if (!page.contents.bytes.isEmpty() || page.print.size == 0) {
        keepFileBytes(document, page.contents.bytes, format);
        return;
    }
    auto* watcher = new QFutureWatcher<QByteArray>(&document);
    QObject::connect(watcher, &QFutureWatcherBase::finished, &document,
                     [&document, watcher, format] {
                         const QByteArray bytes = watcher->result();
                         if (!bytes.isEmpty())
                             keepFileBytes(document, bytes, format);
                         watcher->deleteLater();
                     });
    watcher->setFuture(QtConcurrent::run([path, print = page.print] {
        FileContents again = readWholeFile(path);
        if (again.failure)
            return QByteArray();
        const FileFingerprint now = FileFingerprint::of(again.bytes);
        return now.size == print.size && now.hash == print.hash ? again.bytes : QByteArray();
    }));
}

// The page now matches its file: its format, path, clean marker, and what
// the file looked like.
void adopt(Document& document, const QString& path, const ReadPage& page)
{
    document.setPageFormat(page.decoded.format);
    document.setTag(path);
    // The assignment marked the page modified; it now matches its file.
    document.setKas(QString());
    DiskWatch::of(document).remember(path, page.print, page.contents.stamp,
                                     DiskWatch::Origin::Read);
    keepBytes(document, path, page);
}

// What the status bar says once the page is open: a file with more than one
// form of line break, or of one character's bytes, says which form what the
// user adds will take.
QString openedStatus(const ReadPage& page)
{
    QStringList said;
    if (!page.decoded.readAlikeLabel.isEmpty())
        said << QStringLiteral("文字コードが %1 と宣言されていますが、ASCII の文字だけなので "
                               "%2 として開きました。")
                    .arg(QString::fromLatin1(page.decoded.readAlikeLabel),
                         encodingName(page.decoded.format.encoding));
    // A page held over its file's bytes keeps what it does not touch.
    const QString lineEnding = lineEndingName(page.decoded.format.lineEnding);
    if (page.decoded.mixedLineBreaks)
        said << QStringLiteral("改行が混在しています。新しい改行は %1 で保存します。")
                    .arg(lineEnding);
    if (page.decoded.mixedByteForms)
        said << QStringLiteral(
            "同じ文字に異なるコードが混在しています。新しく入れる文字は標準のコードで保存します。");
    return said.join(u' ');
}

// A cancelled load leaves an empty page of no file, clean: nothing of it is
// the user's, and no half page passes for its file.
void dropHalfPage(Document& document, ChunkedLoad* load)
{
    load->cancel();
    load->deleteLater();
    document.endLoading();
    document.forgetPath();
    document.setPageFormat(PageFormat());
    DiskWatch::of(document).forget();
    document.setKas(QString());
    document.setStatusText(QString());
}

// Builds a large page in slices. The page is marked as loading until the
// last slice is in; then it is adopted as a small page is at once, and
// showStatus says what the open has to say.
void loadInSlices(Document& document, const QString& path, ReadPage page,
                  std::function<void(const QString&)> showStatus)
{
    auto* load = new ChunkedLoad(document.freeSpace(), page.decoded.text);
    page.decoded.text = QString();
    document.beginLoading([&document, load] { dropHalfPage(document, load); });
    document.setKas(QString());
    QObject::connect(load, &ChunkedLoad::progress, &document, [&document](int percent) {
        document.setStatusText(QStringLiteral("開いています… %1%").arg(percent));
    });
    QObject::connect(load, &ChunkedLoad::finished, &document,
                     [&document, load, path, page = std::move(page), showStatus] {
                         load->deleteLater();
                         document.endLoading();
                         adopt(document, path, page);
                         showStatus(openedStatus(page));
                     });
    load->start();
}

// Opens the file at path as the page; returns false when the file could not
// be opened. showStatus receives what the status bar should say once the
// page is in, which for a large page is after this returns.
bool openPage(Document& document, const QString& path,
              std::function<void(const QString&)> showStatus)
{
    std::optional<ReadPage> page = readPage(document, path);
    if (!page)
        return false;
    if (page->decoded.text.size() > ChunkedLoad::threshold()) {
        releaseBytes(*page);
        loadInSlices(document, path, std::move(*page), std::move(showStatus));
        return true;
    }
    document.freeSpace()->setText(page->decoded.text);
    adopt(document, path, *page);
    showStatus(openedStatus(*page));
    return true;
}

// The page becomes what was read, as one edit over the whole page, so Undo
// brings back what was there (assigning the text would clear the undo
// history), and takes the file's format.
void replacePage(Document& document, const QString& path, ReadPage& page)
{
    if (page.decoded.text.size() > ChunkedLoad::threshold())
        releaseBytes(page);
    document.replaceRange(0, document.page().length(), page.decoded.text);
    document.setCaret(0);
    adopt(document, path, page);
    const QString status = openedStatus(page);
    if (!status.isEmpty())
        document.setStatusText(status);
}
} // namespace

void openDocumentFile(Document& document)
{
    document.setStatusText(QStringLiteral("読み込み中・・・"));
    const QString path =
        modCmOpen::ShowOpenDialog(document.window(), openDialogFilters(), dialogStartFolder());
    rememberDialogFolder(path);
    if (path.isEmpty() || !openPage(document, path, [&document](const QString& status) {
            document.setStatusText(status);
        }))
        document.setStatusText(QString());
}

bool openDocumentAt(Document& document, const QString& path)
{
    const QString before = document.statusText();
    return openPage(document, path, [&document, before](const QString& status) {
        // A large page's progress is cleared even when there is nothing to say.
        if (!status.isEmpty() || document.statusText() != before)
            document.setStatusText(status);
    });
}

bool reloadDocument(Document& document, const QString& path)
{
    std::optional<ReadPage> page = readPage(document, path);
    if (!page)
        return false;
    replacePage(document, path, *page);
    return true;
}

bool rereadDocumentAs(Document& document, TextEncoding encoding)
{
    const QString path = document.Tag();
    if (path.isEmpty() || document.isBusy())
        return false;
    if (document.isModified() &&
        toolkit::MsgBox(QStringLiteral("このページは変更されています。\r\n"
                                       "変更を捨てて、%1 で開き直しますか？")
                            .arg(encodingName(encoding)),
                        toolkit::YesNo | toolkit::Question) != toolkit::IDYES)
        return false;
    ReadPage page;
    readAndDecode(document, path, page, encoding);
    if (page.contents.failure) {
        toolkit::MsgBox(openFailedMessage(path, *page.contents.failure), toolkit::Critical);
        return false;
    }
    if (page.decoded.error) {
        toolkit::MsgBox(rereadFailedMessage(path, *page.decoded.error), toolkit::Exclamation);
        return false;
    }
    replacePage(document, path, page);
    return true;
}

} // namespace mh
