#include "app/page_recovery.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "encodings/document_codec.h"
#include "files/file_io.h"
#include "recovery/journal.h"
#include "recovery/orphans.h"
#include "recovery/recover_diff.h"
#include "recovery/recover_question.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"
#include "toolkit/user_folders.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QTimer>
#include <algorithm>

namespace mh
{

namespace
{
QString journalFolder()
{
    return toolkit::stateFolder(QStringLiteral("recovery"));
}

recovery::JournalHeader headerOf(const Document& document)
{
    recovery::JournalHeader header;
    header.path = document.Tag();
    header.format = document.pageFormat();
    return header;
}

// The file's text as the editor would read it, or nothing.
std::optional<QString> fileText(const QString& path)
{
    const FileContents contents = readWholeFile(path);
    if (contents.failure)
        return std::nullopt;
    DecodedDocument decoded = decodeDocument(contents.bytes);
    if (decoded.error)
        return std::nullopt;
    return std::move(decoded.text);
}
} // namespace

std::optional<QString> pageTextOfFile(const QString& path, const QByteArray& hash, qint64 size)
{
    const FileContents contents = readWholeFile(path);
    if (contents.failure || contents.bytes.size() != size ||
        QCryptographicHash::hash(contents.bytes, QCryptographicHash::Sha256) != hash)
        return std::nullopt;
    const DecodedDocument decoded = decodeDocument(contents.bytes);
    if (decoded.error)
        return std::nullopt;
    return FreeSpace::toRawText(decoded.text);
}

PageRecovery::PageRecovery(Document& document) : QObject(&document), m_document(document)
{
    if (!toolkit::openSettings()->value(QStringLiteral("recovery/enabled"), true).toBool())
        return;
    m_journal = new recovery::Journal(document, journalFolder(), this);
    connect(m_journal, &recovery::Journal::stopped, &document, &Document::setStatusText);
    DiskWatch& watch = DiskWatch::of(document);
    connect(&watch, &DiskWatch::remembered, this, &PageRecovery::pageMatchesFile);
    connect(&watch, &DiskWatch::forgotten, this, &PageRecovery::pageOfNoFile);
    connect(&document, &Document::pageFormatChanged, this,
            [this] { m_journal->recordFormat(m_document.pageFormat()); });
    // A page built in slices is no edit: the old page's journal goes before
    // the first slice, and the new one starts when the page matches its file.
    connect(&document, &Document::loadingChanged, this, [this](bool loading) {
        if (loading)
            m_journal->discard();
    });
    m_journal->startUntitled(headerOf(document));
}

PageRecovery::~PageRecovery() = default;

void PageRecovery::pageMatchesFile(const QString& path, const QByteArray& hash, qint64 size,
                                   DiskWatch::Origin origin)
{
    if (m_restoring)
        return;
    recovery::JournalHeader header = headerOf(m_document);
    header.path = path;
    header.fileHash = hash;
    header.fileSize = size;
    m_journal->startFromFile(header,
                             [path, hash, size] { return pageTextOfFile(path, hash, size); });
    if (origin == DiskWatch::Origin::Read && !m_startPending) {
        // Asked once the opening is over, so the page and its status are shown.
        QTimer::singleShot(0, this, [this, path] { ask(path); });
    }
}

void PageRecovery::pageOfNoFile()
{
    if (m_restoring)
        return;
    recovery::JournalHeader header = headerOf(m_document);
    header.path.clear();
    m_journal->startUntitled(header);
}

void PageRecovery::pageDropped()
{
    if (m_journal)
        m_journal->discard();
}

void PageRecovery::askAtStart()
{
    if (!m_journal)
        return;
    m_startPending = true;
    QTimer::singleShot(0, this, &PageRecovery::askWhenIdle);
}

void PageRecovery::askWhenIdle()
{
    // A page opened from the command line may still be read or built; the
    // question waits until it is in, so a restore never meets a half page.
    if (m_document.isBusy()) {
        QTimer::singleShot(50, this, &PageRecovery::askWhenIdle);
        return;
    }
    m_startPending = false;
    ask();
}

bool PageRecovery::ask(const QString& onlyPath)
{
    if (!m_journal)
        return false;
    recovery::Orphans orphans = recovery::Orphans::find(
        journalFolder(), onlyPath, [](const recovery::JournalHeader& header) {
            return pageTextOfFile(header.path, header.fileHash, header.fileSize);
        });
    return askAbout(orphans);
}

bool PageRecovery::askAbout(recovery::Orphans& orphans)
{
    if (!orphans.keptAside().isEmpty())
        toolkit::MsgBox(recovery::keptAsideMessage(orphans.keptAside()), toolkit::Exclamation);
    if (!orphans.fileChangedAside().isEmpty())
        toolkit::MsgBox(recovery::fileChangedAsideMessage(orphans.fileChangedAside()),
                        toolkit::Exclamation);
    if (orphans.isEmpty())
        return false;
    recovery::RecoveryAnswer answer;
    auto* form = new recovery::frmRecover(
        orphans.pages(), &answer,
        [this, &orphans](int index) { showDiff(orphans.pages()[std::size_t(index)]); },
        [&orphans](int index) { orphans.remove(std::size_t(index)); }, m_document.window());
    toolkit::showModal(form);
    if (!answer.restore)
        return false;
    restore(orphans.pages()[std::size_t(answer.index)]);
    orphans.remove(std::size_t(answer.index));
    return true;
}

void PageRecovery::restore(recovery::Orphan& page)
{
    const recovery::JournalHeader& was = page.journal.header;
    // A file changed since the journal began is not replayed on: the text
    // comes back as a page of no file.
    const bool asFile = !was.path.isEmpty() && !page.summary.fileChanged;
    FreeSpace* freeSpace = m_document.freeSpace();
    m_restoring = true;
    freeSpace->setText(page.replayed.text);
    m_document.setPageFormat(was.format);
    recovery::JournalHeader header = was;
    DiskWatch& watch = DiskWatch::of(m_document);
    if (asFile) {
        m_document.setTag(was.path);
        const FileContents contents = readWholeFile(was.path);
        watch.remember(was.path, contents.bytes, contents.stamp, DiskWatch::Origin::Read);
    } else {
        m_document.forgetPath();
        watch.forget();
        header.path.clear();
        header.fileHash.clear();
        header.fileSize = -1;
    }
    m_restoring = false;
    m_document.setKas(QStringLiteral("*"));
    m_journal->startRestored(header, page.journal.base);
    // The new journal holds the page before the old one goes.
    m_journal->writeNow();
    // The caret goes where the last change ended (a place past the page's
    // end is its end).
    m_document.setCaret(std::max<qint64>(page.replayed.lastChange, 0));
}

void PageRecovery::showDiff(const recovery::Orphan& page)
{
    const QString& path = page.journal.header.path;
    std::optional<QString> disk = path.isEmpty() ? std::nullopt : fileText(path);
    const QString caption =
        disk ? QStringLiteral("ディスク上のファイル") : QStringLiteral("元のテキスト");
    const QString left = disk ? *disk : page.journal.base.value_or(QString());
    toolkit::showModal(
        new recovery::frmRecoverDiff(caption, left, page.replayed.text, m_document.window()));
}

} // namespace mh
