#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace mh::preview
{

// What the engine tells the pane. Each is called on the window's thread.
struct EngineEvents {
    // The text of a script's alert, confirm or prompt, which never waits for
    // an answer (confirm and prompt are answered Cancel).
    std::function<void(const QString&)> scriptMessage;
    // A link the user followed, to be shown in the browser instead.
    std::function<void(const QUrl&)> linkFollowed;
};

// The web engine's side of the pane, in a module of its own that the pane
// loads the first time it is shown. Only Qt's types cross this boundary.
class Engine
{
public:
    virtual ~Engine() = default;
    // The view, owned by the parent the engine was made with.
    virtual QWidget* widget() = 0;
    // Shows `text` as the page whose file is `pagePath` ("" for none). A
    // render asked for while one is loading waits for it, replacing any that
    // was waiting already; the scroll position is kept.
    virtual void render(const QString& text, const QString& pagePath) = 0;
    // Runs a script of the pane's own, out of reach of the page's scripts.
    virtual void runScript(const QString& script) = 0;
    // The same, handing the script's value to `answer` once the page gave it.
    virtual void evaluate(const QString& script, std::function<void(const QVariant&)> answer) = 0;
};

using MakeEngine = Engine* (*)(QWidget* parent, const EngineEvents& events);
inline constexpr char kMakeEngine[] = "mh_preview_make_engine";

} // namespace mh::preview
