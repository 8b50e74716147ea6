#include "recovery/journal.h"

#include "editor/document.h"
#include "recovery/journal_worker.h"
#include "recovery/recovery_messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QTimer>

namespace mh::recovery
{

namespace
{
// Records may grow to twice the page before a compaction, and never less
// than this, so a small page is not rewritten every few keys.
constexpr qint64 kCompactionFloor = 256 * 1024;

// The page's text as the worker will read it, from its snapshot.
std::function<QString()> pageReader(const Document& document)
{
    return [snapshot = document.page()] { return snapshot.text(); };
}

// Snapshots are read and encoded on the worker.
JournalWorker::Task appendSnapshot(SnapshotKind kind, std::function<QString()> read)
{
    return [kind, read = std::move(read)](JournalFile& file) {
        file.append(encodeSnapshot(kind, read()), kind == SnapshotKind::Base);
    };
}
} // namespace

Journal::Journal(Document& document, const QString& folder, QObject* parent)
    : QObject(parent), m_document(&document), m_folder(folder)
{
    m_worker = std::make_unique<JournalWorker>([this](int error) {
        QMetaObject::invokeMethod(
            this, [this, error] { failed(error); }, Qt::QueuedConnection);
    });
    connect(&document, &Document::pageChanged, this, &Journal::pageChanged);
}

Journal::~Journal()
{
    writeSnapshot();
    // The worker writes what it holds, and leaves the file, synced, for the next start to find.
    m_worker.reset();
}

void Journal::begin(JournalHeader header)
{
    if (m_recording)
        discard();
    header.processId = QCoreApplication::applicationPid();
    header.started = QDateTime::currentDateTimeUtc();
    m_path = QDir(m_folder).filePath(QStringLiteral("%1-%2-%3.journal")
                                         .arg(header.processId)
                                         .arg(QDateTime::currentMSecsSinceEpoch())
                                         .arg(++m_serial));
    m_recording = true;
    m_snapshotDue = false;
    m_readBase = nullptr;
    ++m_generation;
    m_recordBytes = 0;
    m_worker->post([path = m_path, record = encodeHeader(header)](JournalFile& file) {
        file.create(path, record);
    });
}

void Journal::startFromFile(const JournalHeader& header, BaseReader readBase)
{
    begin(header);
    m_readBase = std::move(readBase);
}

void Journal::startUntitled(const JournalHeader& header)
{
    begin(header);
    if (m_document)
        m_worker->post(appendSnapshot(SnapshotKind::Base, pageReader(*m_document)));
}

void Journal::startRestored(const JournalHeader& header, const std::optional<QString>& base)
{
    begin(header);
    if (base)
        m_worker->post(appendSnapshot(SnapshotKind::Base, [text = *base] { return text; }));
    if (m_document)
        m_worker->post(appendSnapshot(SnapshotKind::Current, pageReader(*m_document)));
}

void Journal::recordFormat(const PageFormat& format)
{
    if (!m_recording)
        return;
    m_worker->appendRecords(encodeFormat(format));
}

void Journal::discard()
{
    m_snapshotDue = false;
    m_readBase = nullptr;
    if (!m_recording)
        return;
    m_recording = false;
    m_worker->post([](JournalFile& file) { file.remove(); });
}

void Journal::writeNow()
{
    writeSnapshot();
    m_worker->waitIdle();
}

void Journal::pageChanged(store::Position position, store::Position removed, store::Position added)
{
    if (!m_recording || !m_document || m_snapshotDue)
        return;
    if (added > kLargeChange) {
        // The page as it stands once the work at hand is done, rather than a
        // copy of the change: when that work was opening a page, the new
        // journal has begun by then and nothing is written.
        m_snapshotDue = true;
        QTimer::singleShot(0, this, &Journal::writeSnapshot);
        return;
    }
    // The document tells each change in page positions, after the page took
    // it: the text that came is read back from the page.
    const QString inserted = added > 0 ? m_document->page().text(position, added) : QString();
    const QByteArray record = encodeChange(position, removed, inserted);
    m_recordBytes += record.size();
    m_worker->appendRecords(record);
    // The first change is recorded before the base, relative to the file on
    // disk: the base of a large page takes long to read and write, and the
    // change must not wait for it.
    writeBase();
    compactIfLarge();
}

void Journal::writeBase()
{
    if (!m_readBase)
        return;
    BaseReader read = std::move(m_readBase);
    m_readBase = nullptr;
    const int generation = m_generation;
    m_worker->prepareAside([this, read = std::move(read), generation,
                            path = m_path]() -> JournalWorker::Task {
        if (const std::optional<QString> base = read()) {
            return
                [record = encodeSnapshot(SnapshotKind::LateBase, *base), path](JournalFile& file) {
                    // Not into a journal begun since.
                    if (file.isOpen() && file.path() == path)
                        file.append(record, true);
                };
        }
        // The file changed since: the page itself is written instead.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != m_generation)
                    return;
                m_snapshotDue = true;
                writeSnapshot();
            },
            Qt::QueuedConnection);
        return {};
    });
}

// The page is written as it stands now: a snapshot is taken at once and
// read on the worker, so changes after it are recorded as usual.
void Journal::writeSnapshot()
{
    if (!m_snapshotDue || !m_recording || !m_document)
        return;
    writeBase();
    writePage(false);
}

// Records are written before the compaction, which drops them with the rest:
// the compacted journal starts from the page as it stands.
void Journal::compactIfLarge()
{
    if (!m_document)
        return;
    const qint64 pageBytes = qint64(m_document->page().length()) * 2;
    if (m_recordBytes <= qMax(2 * pageBytes, kCompactionFloor))
        return;
    writePage(true);
}

void Journal::writePage(bool compact)
{
    if (!m_recording || !m_document)
        return;
    m_snapshotDue = false;
    m_recordBytes = 0;
    std::function<QString()> read = pageReader(*m_document);
    if (compact) {
        m_worker->post([read = std::move(read)](JournalFile& file) {
            file.compact(encodeSnapshot(SnapshotKind::Current, read()));
        });
        return;
    }
    m_worker->post(appendSnapshot(SnapshotKind::Current, std::move(read)));
}

void Journal::failed(int error)
{
    m_recording = false;
    m_readBase = nullptr;
    if (m_failureTold)
        return;
    m_failureTold = true;
    emit stopped(recordingStoppedMessage(error));
}

} // namespace mh::recovery
