// The web engine's module: the view, its page and the URL scheme that serves
// the page's text and the files next to it. It holds nothing of the editor.
#include "preview/preview_engine.h"
#include "preview/served_file.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <optional>

namespace mh::preview
{

namespace
{
void registerScheme()
{
    // Before the engine's first object: later registrations are ignored.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    // Like file: the page may load the files its URLs name; a page from the
    // network may not load these.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void drawInSoftware()
{
    // Once, before the engine's first view.
    static bool chosen = false;
    if (chosen)
        return;
    chosen = true;
    // The view is drawn by Qt Quick. Drawn with OpenGL, it is a texture in
    // the window, and a window that holds one composes all of itself as a
    // frame on every repaint of any widget in it: each key typed in the
    // editing area cost a frame of the whole window (made by the processor
    // where there is no graphics hardware). Drawn in software, the view's
    // picture is painted with the window's other widgets and a key repaints
    // only what it changed. The engine then rasterises the page on the
    // processor too, which static pages of text and pictures take well.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

class PageServer final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void setPage(const QString& path, const QByteArray& utf8)
    {
        m_path = path;
        m_text = utf8;
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        if (job->requestMethod() != "GET") {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const Served served = servedFor(job->requestUrl(), m_path);
        switch (served.kind) {
        case Served::Page: {
            auto* buffer = new QBuffer(job);
            buffer->setData(m_text);
            buffer->open(QIODevice::ReadOnly);
            job->reply("text/html;charset=utf-8", buffer);
            return;
        }
        case Served::File: {
            // The engine reads the file on its own thread.
            auto* file = new QFile(served.path, job);
            if (!file->open(QIODevice::ReadOnly)) {
                job->fail(QWebEngineUrlRequestJob::RequestDenied);
                return;
            }
            job->reply(contentTypeOf(served.path), file);
            return;
        }
        case Served::Missing:
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        case Served::Refused:
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
    }

private:
    QString m_path;
    QByteArray m_text;
};

// The page's scripts read no files through the scheme: their requests are
// refused, and a frame shows only a page or an image, never a text file a
// script could read out of it.
class ScriptReadGuard final : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString path = localPathOf(info.requestUrl());
        if (path.isEmpty())
            return;
        switch (info.resourceType()) {
        case QWebEngineUrlRequestInfo::ResourceTypeXhr:
        case QWebEngineUrlRequestInfo::ResourceTypePing:
        case QWebEngineUrlRequestInfo::ResourceTypePrefetch:
        case QWebEngineUrlRequestInfo::ResourceTypeCspReport:
        case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
            info.block(true);
            return;
        case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
        case QWebEngineUrlRequestInfo::ResourceTypeObject:
            info.block(!mayShowInFrame(path));
            return;
        default:
            return;
        }
    }
};

class PreviewPage final : public QWebEnginePage
{
public:
    PreviewPage(QWebEngineProfile* profile, EngineEvents events, QObject* parent)
        : QWebEnginePage(profile, parent), m_events(std::move(events))
    {
    }

    void setShownUrl(const QUrl& url) { m_shown = url; }

protected:
    void javaScriptAlert(const QUrl&, const QString& message) override { tell(message); }
    bool javaScriptConfirm(const QUrl&, const QString& message) override
    {
        tell(message);
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString*) override
    {
        tell(message);
        return false;
    }

    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        const bool samePage =
            url.adjusted(QUrl::RemoveFragment) == m_shown.adjusted(QUrl::RemoveFragment);
        if (type == NavigationTypeLinkClicked) {
            // A link within the page scrolls it; any other goes to the browser.
            if (samePage && isMainFrame)
                return true;
            if (m_events.linkFollowed)
                m_events.linkFollowed(url);
            return false;
        }
        // The pane stays on the page: only the pane's own loads replace it;
        // frames load what the page names.
        return !isMainFrame || samePage;
    }

    QWebEnginePage* createWindow(WebWindowType) override
    {
        // A link to a new window: its first navigation goes to the browser.
        auto* catcher = new QWebEnginePage(profile(), this);
        connect(catcher, &QWebEnginePage::urlChanged, this, [this, catcher](const QUrl& url) {
            if (url.isEmpty())
                return;
            if (m_events.linkFollowed)
                m_events.linkFollowed(url);
            catcher->deleteLater();
        });
        return catcher;
    }

private:
    void tell(const QString& message)
    {
        if (m_events.scriptMessage)
            m_events.scriptMessage(message);
    }

    EngineEvents m_events;
    QUrl m_shown;
};

class EngineView final : public QWebEngineView, public Engine
{
public:
    EngineView(QWidget* parent, const EngineEvents& events) : QWebEngineView(parent)
    {
        setObjectName(QStringLiteral("previewView"));
        // Off the record: the pane keeps nothing on disk, and nothing cached
        // stands for a file that changed.
        m_profile = new QWebEngineProfile(this);
        m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
        m_server = new PageServer(m_profile);
        m_profile->installUrlSchemeHandler(kScheme, m_server);
        m_profile->setUrlRequestInterceptor(new ScriptReadGuard(m_profile));
        m_page = new PreviewPage(m_profile, events, this);
        QWebEngineSettings* settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        setPage(m_page);
        connect(m_page, &QWebEnginePage::loadFinished, this, [this] { loaded(); });
    }

    ~EngineView() override
    {
        // The page goes before the profile it was made with.
        delete m_page;
    }

    QWidget* widget() override { return this; }

    void render(const QString& text, const QString& pagePath) override
    {
        m_waiting = Render{text, pagePath};
        if (!m_loading)
            startWaiting();
    }

    void runScript(const QString& script) override
    {
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
    }

    void evaluate(const QString& script, std::function<void(const QVariant&)> answer) override
    {
        m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, answer);
    }

private:
    struct Render {
        QString text;
        QString path;
    };

    void startWaiting()
    {
        const Render next = *m_waiting;
        m_waiting.reset();
        const QUrl url = pageUrl(next.path);
        m_scroll = url == m_page->url() ? m_page->scrollPosition() : QPointF();
        m_server->setPage(next.path, next.text.toUtf8());
        m_page->setShownUrl(url);
        m_loading = true;
        m_page->load(url);
    }

    void loaded()
    {
        m_loading = false;
        if (!m_scroll.isNull())
            runScript(QStringLiteral("window.scrollTo(%1,%2)").arg(m_scroll.x()).arg(m_scroll.y()));
        if (m_waiting)
            startWaiting();
    }

    QWebEngineProfile* m_profile = nullptr;
    PageServer* m_server = nullptr;
    PreviewPage* m_page = nullptr;
    std::optional<Render> m_waiting;
    QPointF m_scroll;
    bool m_loading = false;
};
} // namespace

} // namespace mh::preview

extern "C" Q_DECL_EXPORT mh::preview::Engine*
mh_preview_make_engine(QWidget* parent, const mh::preview::EngineEvents& events)
{
    mh::preview::registerScheme();
    mh::preview::drawInSoftware();
    return new mh::preview::EngineView(parent, events);
}
