#pragma once

#include "files/disk_watch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>

namespace mh
{

class Document;

namespace recovery
{
class Journal;
class Orphans;
struct Orphan;
} // namespace recovery

// The page as the file at path holds it, in the document's own terms, or
// nothing when its bytes are no longer those of that size and hash: what a
// journal's changes apply to when the journal holds no base of its own.
std::optional<QString> pageTextOfFile(const QString& path, const QByteArray& hash, qint64 size);

// Joins the recovery journal to the page: a journal starts with every page
// (the default page, a new page, a page read or written), goes when the page
// is dropped, and journals left by an editor that is gone are offered back at
// start and when their page is opened. Off when the setting
// recovery/enabled is false.
class PageRecovery final : public QObject
{
    Q_OBJECT
public:
    explicit PageRecovery(Document& document);
    ~PageRecovery() override;

    bool isEnabled() const { return m_journal != nullptr; }
    recovery::Journal* journal() const { return m_journal; }

    // Asks about every journal left behind, once the event loop runs; an
    // opening before then asks nothing of its own.
    void askAtStart();
    // Asks about the journals left behind, of the page at path or all of
    // them; returns whether a page was restored.
    bool ask(const QString& onlyPath = QString());

    // The page is gone (the window closes): its journal goes too.
    void pageDropped();

private:
    void pageMatchesFile(const QString& path, const QByteArray& hash, qint64 size,
                         DiskWatch::Origin origin);
    void pageOfNoFile();
    void askWhenIdle();
    bool askAbout(recovery::Orphans& orphans);
    void restore(recovery::Orphan& page);
    void showDiff(const recovery::Orphan& page);

    Document& m_document;
    recovery::Journal* m_journal = nullptr;
    bool m_startPending = false;
    bool m_restoring = false;
};

} // namespace mh
