#pragma once

#include "editor/page_format.h"

#include <QObject>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

namespace mh
{

class FreeSpace;

// The page being edited: the text of the editing area, the modified marker
// (the caption of the status label Kas: "" clean, anything else modified) and
// the current path (the window's Tag), and the format its file is written in
// (shown in the status label right of Kas). Commands receive this object
// rather than the main window, so they depend only on what they work on.
class Document final : public QObject
{
    Q_OBJECT
public:
    Document(QWidget* window, FreeSpace* freeSpace, QLabel* kas, QLabel* statusPanel,
             QLabel* encodingPanel);

    QWidget* window() const { return m_window; }
    FreeSpace* freeSpace() const { return m_freeSpace; }

    QString Kas() const;
    void setKas(const QString& marker);
    bool isModified() const { return !Kas().isEmpty(); }

    QString Tag() const { return m_tag; }
    void setTag(const QString& path) { m_tag = path; }

    // The window caption: "Markhollow 5", or the path after Save As.
    QString caption() const;
    void setCaption(const QString& caption);

    void setStatusText(const QString& text);
    QString statusText() const;

    // The encoding, byte-order mark and line break the next save writes.
    // Setting it shows it in the status bar; it does not touch the marker.
    PageFormat pageFormat() const { return m_pageFormat; }
    void setPageFormat(const PageFormat& format);

    // The Save command as the question runs it. It returns true only when the
    // page was written; until one is installed, nothing is ever written.
    using SaveCommand = std::function<bool()>;
    void setSaveCommand(SaveCommand save) { m_save = std::move(save); }
    bool runSave() const { return m_save ? m_save() : false; }

    // The unsaved-changes question. Nothing is asked when the page is clean.
    // Yes runs Save and goes on only when the page was written; a save that
    // wrote nothing (dialog cancelled, write failed) counts as Cancel, so the
    // page is never dropped unsaved. Sets cancel to true to stop the caller.
    void QueryUnload(bool& cancel);

signals:
    void pageFormatChanged();

private:
    QWidget* m_window;
    FreeSpace* m_freeSpace;
    QLabel* m_kas;
    QLabel* m_statusPanel;
    QLabel* m_encodingPanel;
    QString m_tag;
    PageFormat m_pageFormat;
    SaveCommand m_save;
};

} // namespace mh
