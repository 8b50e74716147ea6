/*
 * Document turns the editing area's signals into page state: a text change sets the marker Kas to
 * "*" unless a load is running, and a typed key sets it to the key's code unless the page is busy.
 * Loading is held as the cancel function itself: a stored function means a load is running. busy
 * is loading or working aside, and busyChanged is sent only when that combined state flips.
 * QueryUnload cancels a load without asking; otherwise it commits any open composition, asks only
 * when the page is modified, and sends pageLeaving only when the page may go.
 */
#include "editor/document.h"

#include "editor/free_space.h"
#include "toolkit/message_box.h"

#include <QWidget>

namespace mh
{

Document::Document(QWidget* window, FreeSpace* freeSpace)
    : QObject(window), m_window(window), m_freeSpace(freeSpace),
      m_untitledCaption(window->windowTitle())
{
    connect(m_freeSpace, &FreeSpace::Change, this, [this] {
        if (!isLoading())
            setKas(QStringLiteral("*"));
    });
    connect(m_freeSpace, &FreeSpace::KeyPress, this, [this](int keyAscii) {
        if (!isBusy())
            keyTyped(keyAscii);
    });
    followPage();
}

void Document::keyTyped(int keyAscii)
{
    setKas(QString::number(keyAscii));
    // FreeSpace sends KeyPress before it handles the key, so "<BR>" goes in ahead of the break
    // that Enter then inserts.
    if (keyAscii == 13)
        m_freeSpace->setSelText(QStringLiteral("<BR>"));
}

void Document::setKas(const QString& marker)
{
    // An unchanged marker sends no KasChanged.
    if (marker == m_kas)
        return;
    m_kas = marker;
    emit KasChanged(m_kas);
}

void Document::setTag(const QString& path)
{
    m_tag = path;
    setCaption(path.isEmpty() ? m_untitledCaption : path);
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
    if (text == m_statusText)
        return;
    m_statusText = text;
    emit statusTextChanged(m_statusText);
}

void Document::setPageFormat(const PageFormat& format)
{
    m_pageFormat = format;
    emit pageFormatChanged();
}

void Document::beginLoading(std::function<void()> cancel)
{
    // isBusy reads m_cancelLoad, so it is read before the assignment. A second beginLoading
    // repeats loadingChanged(true) but sends no second busyChanged.
    const bool wasBusy = isBusy();
    m_cancelLoad = std::move(cancel);
    emit loadingChanged(true);
    if (!wasBusy)
        emit busyChanged(true);
}

void Document::endLoading()
{
    // Without a load running this does nothing and sends nothing.
    if (!m_cancelLoad)
        return;
    m_cancelLoad = nullptr;
    emit loadingChanged(false);
    // Work aside still running keeps the page busy.
    if (!isBusy())
        emit busyChanged(false);
}

void Document::setWorkingAside(bool working)
{
    const bool wasBusy = isBusy();
    m_workingAside = working;
    if (isBusy() != wasBusy)
        emit busyChanged(isBusy());
}

bool Document::QueryUnload()
{
    if (isLoading()) {
        // Nothing of a half-built page is the user's: it goes without a question.
        const std::function<void()> cancel = m_cancelLoad;
        cancel();
        return true;
    }
    // A composition still open counts as typed: it can make the page modified.
    m_freeSpace->commitComposition();
    bool mayLeave = true;
    if (isModified()) {
        const int answer = toolkit::MsgBox(QStringLiteral("変更されています。保存しますか？"),
                                           toolkit::YesNoCancel | toolkit::Information,
                                           QStringLiteral("Markhollow5"));
        // runSave returns false when no save command is installed, so the page stays. Any answer
        // other than Yes or No, such as Cancel, also keeps it.
        if (answer == toolkit::IDYES)
            mayLeave = runSave();
        else
            mayLeave = answer == toolkit::IDNO;
    }
    if (mayLeave)
        emit pageLeaving();
    return mayLeave;
}

} // namespace mh
