#pragma once

#include <QObject>
#include <QString>
#include <QTextBlock>
#include <QTimer>

class QTextDocument;

namespace mh
{

// Copies the page's lines for the check, joined by LF, a few milliseconds at
// a time between the window's other events: the document can only be read on
// the window's thread, and a 50 MB page copied at once would stall it.
class PageTextCopier final : public QObject
{
    Q_OBJECT
public:
    explicit PageTextCopier(QTextDocument* document, QObject* parent = nullptr);

    // Starts over from the first line; a copy under way is dropped.
    void start();
    void cancel();
    bool isRunning() const { return m_block.isValid(); }

signals:
    void copied(const QString& page);

private:
    void copySlice();

    QTextDocument* m_document;
    QTextBlock m_block;
    QString m_text;
    QTimer m_next;
};

} // namespace mh
