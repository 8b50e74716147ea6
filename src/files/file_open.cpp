#include "files/file_open.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "files/disk_watch.h"
#include "files/document_codec.h"
#include "files/encoding_choice.h"
#include "files/file_dialogs.h"
#include "files/file_io.h"
#include "files/file_messages.h"
#include "files/file_settings.h"
#include "files/mod_cm_open.h"
#include "toolkit/message_box.h"

#include <QStringList>
#include <QTextCursor>

namespace mh
{

namespace
{
struct ReadPage {
    DecodedDocument decoded;
    FileContents contents;
    FileFingerprint print; // of contents.bytes, taken before they are let go
};

// Reads and decodes path; shows what went wrong and returns nothing on failure.
// A file that declares an encoding we do not read is opened in the one the
// user chooses instead, or not at all.
std::optional<ReadPage> readPage(QWidget* window, const QString& path)
{
    FileContents contents = readWholeFile(path);
    if (contents.failure) {
        toolkit::MsgBox(openFailedMessage(path, *contents.failure), toolkit::Critical);
        return std::nullopt;
    }
    DecodedDocument decoded = decodeDocument(contents.bytes);
    if (decoded.error && !decoded.error->declaredName.isEmpty()) {
        const std::optional<TextEncoding> chosen =
            askEncodingFor(window, path, decoded.error->declaredName);
        if (!chosen)
            return std::nullopt;
        decoded = decodeDocumentAs(contents.bytes, *chosen);
    }
    if (decoded.error) {
        toolkit::MsgBox(undecodableMessage(path, *decoded.error), toolkit::Exclamation);
        return std::nullopt;
    }
    return ReadPage{std::move(decoded), std::move(contents), {}};
}

// Takes what the watch needs of the file's bytes, then lets them go:
// building the page holds its text twice at the peak, and the bytes would
// come on top.
void releaseBytes(ReadPage& page)
{
    page.print = FileFingerprint::of(page.contents.bytes);
    page.contents.bytes = QByteArray();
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
}

// What the status bar says once the page is open: a file with more than one
// form of line break, or of one character's bytes, is written back in one,
// so the user hears of it.
QString openedStatus(const ReadPage& page)
{
    QStringList said;
    if (page.decoded.mixedLineBreaks)
        said << QStringLiteral("改行が混在していたため、保存時は %1 にそろえます。")
                    .arg(lineEndingName(page.decoded.format.lineEnding));
    if (page.decoded.mixedByteForms)
        said << QStringLiteral(
            "同じ文字に異なるコードが混在していたため、保存時は標準のコードにそろえます。");
    return said.join(u' ');
}

// Opens the file at path as the page; returns what the status bar should
// say afterwards, or nothing when the file could not be opened.
std::optional<QString> openPage(Document& document, const QString& path)
{
    std::optional<ReadPage> page = readPage(document.window(), path);
    if (!page)
        return std::nullopt;
    releaseBytes(*page);
    document.freeSpace()->setText(page->decoded.text);
    adopt(document, path, *page);
    return openedStatus(*page);
}
} // namespace

void openDocumentFile(Document& document)
{
    document.setStatusText(QStringLiteral("読み込み中・・・"));
    const QString path =
        modCmOpen::ShowOpenDialog(document.window(), openDialogFilters(), dialogStartFolder());
    rememberDialogFolder(path);
    const std::optional<QString> status = path.isEmpty() ? std::nullopt : openPage(document, path);
    document.setStatusText(status.value_or(QString()));
}

bool openDocumentAt(Document& document, const QString& path)
{
    const std::optional<QString> status = openPage(document, path);
    if (!status)
        return false;
    if (!status->isEmpty())
        document.setStatusText(*status);
    return true;
}

bool reloadDocument(Document& document, const QString& path)
{
    std::optional<ReadPage> page = readPage(document.window(), path);
    if (!page)
        return false;
    releaseBytes(*page);
    // One edit over the whole page, so Undo brings back what was there;
    // assigning the text would clear the undo history.
    FreeSpace* freeSpace = document.freeSpace();
    QTextCursor whole(freeSpace->document());
    whole.beginEditBlock();
    whole.select(QTextCursor::Document);
    freeSpace->setTextCursor(whole);
    freeSpace->setSelText(page->decoded.text);
    whole.endEditBlock();
    freeSpace->moveCursor(QTextCursor::Start);
    adopt(document, path, *page);
    const QString status = openedStatus(*page);
    if (!status.isEmpty())
        document.setStatusText(status);
    return true;
}

} // namespace mh
