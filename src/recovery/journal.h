#pragma once

#include "editor/text_store.h"
#include "recovery/journal_records.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace mh
{
class Document;
}

namespace mh::recovery
{

class JournalWorker;

// Keeps the journal of one page: every change to the page is encoded on
// the GUI thread (a small copy) and handed to a worker thread, which writes
// the records at most about once a second, and soon after the typing stops.
// A change larger than kLargeChange is not copied as a record: the page is
// written whole as a snapshot. When the records outgrow twice the page, the
// journal is compacted to a fresh snapshot.
class Journal final : public QObject
{
    Q_OBJECT
public:
    // Journals go into folder; nothing is written before a start. Changes
    // are recorded as the document tells them, in page positions.
    Journal(Document& document, const QString& folder, QObject* parent = nullptr);
    ~Journal() override;

    // Reads the page as its file holds it, in the document's own terms, or
    // nothing when the file no longer holds what the header says. Called on
    // the worker thread.
    using BaseReader = std::function<std::optional<QString>()>;
    // The page matches its file (just read or written): the journal holds
    // only the header until the page changes, so opening a page writes no
    // copy of it and keeps none in memory. At the first change the worker
    // reads the file for the base; when it cannot, the page is written whole.
    void startFromFile(const JournalHeader& header, BaseReader readBase);
    // A page of no file, or one that already differs from its file: its text
    // is written at once.
    void startUntitled(const JournalHeader& header);
    // A page restored from a journal: it differs from its file; base is what
    // the page began as, so the difference can still be told.
    void startRestored(const JournalHeader& header, const std::optional<QString>& base);

    // The format the next save writes changed.
    void recordFormat(const PageFormat& format);
    // The page is dropped or saved: its journal goes.
    void discard();

    // Waits until everything handed over is on disk (not synced). For tests
    // and before a journal is given up.
    void writeNow();

    bool isRecording() const { return m_recording; }
    QString path() const { return m_path; }

    static constexpr int kLargeChange = 1 << 20;

signals:
    // Recording stopped on a write failure; reason is for the user.
    void stopped(const QString& reason);

private:
    void begin(JournalHeader header);
    void pageChanged(store::Position position, store::Position removed, store::Position added);
    void writeBase();
    void writeSnapshot();
    void compactIfLarge();
    // Writes the page as it stands, read from a snapshot on the worker.
    void writePage(bool compact);
    void failed(int error);

    QPointer<Document> m_document;
    QString m_folder;
    std::unique_ptr<JournalWorker> m_worker;
    QString m_path;
    bool m_recording = false;
    bool m_failureTold = false;
    // Reads the file's text for the base, until the first change.
    BaseReader m_readBase;
    int m_generation = 0;
    bool m_snapshotDue = false;
    qint64 m_recordBytes = 0; // handed over since the last snapshot
    int m_serial = 0;
};

} // namespace mh::recovery
