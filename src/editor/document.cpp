#include "editor/document.h"

#include "editor/free_space.h"
#include "toolkit/message_box.h"

#include <QLabel>
#include <QWidget>

namespace mh
{

Document::Document(QWidget* window, FreeSpace* freeSpace, QLabel* kas, QLabel* statusPanel,
                   QLabel* encodingPanel)
    : QObject(window), m_window(window), m_freeSpace(freeSpace), m_kas(kas),
      m_statusPanel(statusPanel), m_encodingPanel(encodingPanel)
{
    m_encodingPanel->setText(pageFormatLabel(m_pageFormat));
}

QString Document::Kas() const
{
    return m_kas->text();
}

void Document::setKas(const QString& marker)
{
    m_kas->setText(marker);
}

QString Document::caption() const
{
    return m_window->windowTitle();
}

void Document::setCaption(const QString& caption)
{
    m_window->setWindowTitle(caption);
}

void Document::setStatusText(const QString& text)
{
    m_statusPanel->setText(text);
}

QString Document::statusText() const
{
    return m_statusPanel->text();
}

void Document::setPageFormat(const PageFormat& format)
{
    m_pageFormat = format;
    m_encodingPanel->setText(pageFormatLabel(format));
    emit pageFormatChanged();
}

void Document::QueryUnload(bool& cancel)
{
    if (Kas().isEmpty())
        return;
    const int answer =
        toolkit::MsgBox(QStringLiteral("変更されています。保存しますか？"),
                        toolkit::YesNoCancel | toolkit::Information, QStringLiteral("Markhollow5"));
    switch (answer) {
    case toolkit::IDYES:
        if (!runSave())
            cancel = true;
        break;
    case toolkit::IDNO:
        break;
    default:
        cancel = true;
        break;
    }
}

} // namespace mh
