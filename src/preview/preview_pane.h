#pragma once

#include "preview/preview_rules.h"
#include "preview/rest_timer.h"

#include <QWidget>
#include <functional>

class QLabel;

namespace mh
{

class Document;

namespace preview
{
class Engine;
}

// The live preview: the page as it stands in the editing area, rendered by
// the web engine beside it. The engine is loaded the first time the pane is
// shown; from then on the pane renders the page once typing pauses (longer
// on a large page), scrolls to the element at the caret, puts the page's
// script dialogs in the status bar and hands followed links to the browser.
class PreviewPane final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPane)
public:
    PreviewPane(Document& document, QWidget* parent);

    // The engine's view, null until the pane was first shown (or when the
    // engine could not be loaded, which the note then says).
    QWidget* view() const;
    // The line above the view: why relative files do not show yet, that a
    // large page waits for a pause, or why there is no engine.
    QString note() const;
    // Reads the shown page: runs a script of the pane's own and hands its
    // value to `answer` (at once, invalid, when there is no engine).
    void evaluate(const QString& script, std::function<void(const QVariant&)> answer);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadEngine();
    void pageChanged();
    void render();
    void caretRested();
    void followLink(const QUrl& url);
    void updateNote(qsizetype length);
    qsizetype pageLength() const;

    Document& m_document;
    QLabel* m_note = nullptr;
    preview::Engine* m_engine = nullptr;
    bool m_loadFailed = false;
    // The page changed since the last render.
    bool m_stale = true;
    // Each key pokes both; they fire once typing or the caret rests.
    preview::RestTimer m_renderTimer;
    preview::RestTimer m_caretTimer;
    preview::ElementAt m_caretElement;
    QString m_renderedPath;
};

} // namespace mh
