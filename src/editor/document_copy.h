#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QTextDocument;

namespace mh
{

// Copies a document's page text (QTextDocument::toRawText: U+2029 between
// paragraphs, every other character as held, continuation boundaries
// dropped) in slices of a few milliseconds
// between the window's other events, so a copy of a large page never holds
// the window for long. The document may change while the copy is under way:
// the part copied is always a prefix of the document as it stands, cut back
// to where an edit began, so the copy reported is the document at the
// moment it is reported. An edit near the top therefore restarts most of the
// work; a copy that has run for longer than a second is finished at once,
// so steady typing cannot keep it from ever ending.
class DocumentCopy final : public QObject
{
    Q_OBJECT
public:
    explicit DocumentCopy(QTextDocument* document, QObject* parent = nullptr);

    // Starts over from the first character; a copy under way is dropped.
    void start();
    void cancel();
    bool isRunning() const { return m_running; }
    // Copies what is left at once and reports it.
    void finishNow();

    // How long a slice may hold the window, and after how long a copy is
    // finished at once. Tests shorten them.
    void setSliceNanoseconds(qint64 ns) { m_sliceNs = ns; }
    void setPatienceMilliseconds(qint64 ms) { m_patienceMs = ms; }

signals:
    void copied(const QString& text);

private:
    void contentsChanged(int position, int removed, int added);
    void copySlice(bool untilDone);

    QPointer<QTextDocument> m_document;
    QString m_text;
    bool m_running = false;
    int m_revision = -1;
    qint64 m_sliceNs = 4 * 1000 * 1000;
    qint64 m_patienceMs = 1000;
    QElapsedTimer m_started;
    QTimer m_next;
};

} // namespace mh
