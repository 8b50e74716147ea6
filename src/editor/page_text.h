#pragma once

#include "editor/text_store.h"

#include <QObject>
#include <QPointer>

class QTextDocument;

namespace mh
{

// The page's text as the store holds it, kept equal to the editing area's
// document edit by edit: every reader off the window's thread (save, the
// journal, find, the check) takes a snapshot here instead of copying the
// document in slices. The text is the page's raw form (U+2029 between
// lines, held characters as held, no continuation boundaries), positions
// are the page's own.
class PageText final : public QObject
{
    Q_OBJECT
public:
    // Follows the document from now on; it must come after the document's
    // continuation index, which tells each change in page terms.
    explicit PageText(QTextDocument* document);

    static PageText* of(const QTextDocument* document);

    store::Snapshot snapshot() const { return m_store.snapshot(); }
    store::Position length() const { return m_store.length(); }
    // What the store holds the page over: the text as the page was first
    // given, or a file's own bytes once rebase() took them.
    const std::shared_ptr<const store::Source>& source() const { return m_store.source(); }
    // Holds the page over another source, which must read as the page did
    // at `revision`; does nothing (and returns false) when the page has
    // changed since. The text stays the same, so the revision does too.
    bool rebase(std::shared_ptr<const store::Source> source, quint64 revision);
    // Moves with every edit of the text (not with colouring).
    quint64 revision() const { return m_revision; }

signals:
    // After the store took an edit, in page positions.
    void changed(store::Position position, store::Position removed, store::Position added);

private:
    void contentsChanged(int position, int removed, int added);

    QPointer<QTextDocument> m_document;
    store::TextStore m_store;
    int m_documentRevision = -1;
    quint64 m_revision = 0;
};

// The page of a document: its store's snapshot, or for a document that
// keeps none, a store made now from its text.
store::Snapshot pageSnapshot(const QTextDocument& document);

} // namespace mh
