#include "editor/page_text.h"

#include "editor/continuations.h"

#include <QTextCursor>
#include <QTextDocument>

namespace mh
{

PageText::PageText(QTextDocument* document)
    : QObject(document), m_document(document),
      m_store(store::sourceFromText(pageRawText(*document))),
      m_documentRevision(document->revision())
{
    setObjectName(QStringLiteral("PageText"));
    connect(document, &QTextDocument::contentsChange, this, &PageText::contentsChanged);
}

PageText* PageText::of(const QTextDocument* document)
{
    return document ? document->findChild<PageText*>(QStringLiteral("PageText"),
                                                     Qt::FindDirectChildrenOnly)
                    : nullptr;
}

void PageText::contentsChanged(int position, int removed, int added)
{
    if (!m_document)
        return;
    // Colouring reports a change of the same length without a new revision;
    // so does Qt, at times, for new text of the same length (a page put in
    // over another). Only a range whose text is what the store holds is
    // colouring.
    const int revision = m_document->revision();
    const bool maybeColouring = removed == added && revision == m_documentRevision;
    m_documentRevision = revision;
    // The counts may include the paragraph end the document always keeps;
    // the text taken stops before it, and the store clamps what goes.
    const int end = qMin(position + added, m_document->characterCount() - 1);
    QString inserted;
    if (end > position) {
        QTextCursor cursor(m_document);
        cursor.setPosition(position);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        inserted = cursor.selectedText();
    }
    store::Position at = position;
    store::Position gone = removed;
    if (const ContinuationIndex* index = ContinuationIndex::of(m_document)) {
        dropContinuations(inserted, *m_document, position);
        const ContinuationIndex::PageChange change = index->lastChange();
        at = change.position;
        gone = change.removed;
    }
    if (gone == 0 && inserted.isEmpty())
        return;
    if (maybeColouring && gone == inserted.size() && m_store.snapshot().text(at, gone) == inserted)
        return;
    m_store.replace(at, gone, inserted);
    ++m_revision;
    emit changed(at, gone, inserted.size());
}

bool PageText::rebase(std::shared_ptr<const store::Source> source, quint64 revision)
{
    if (revision != m_revision)
        return false;
    m_store = store::TextStore(std::move(source));
    return true;
}

store::Snapshot pageSnapshot(const QTextDocument& document)
{
    if (const PageText* page = PageText::of(&document))
        return page->snapshot();
    return store::TextStore(store::sourceFromText(pageRawText(document))).snapshot();
}

} // namespace mh
