/*
 * Runs the live preview beside the editing area. It loads the web engine module the first time the
 * pane is shown, then renders the page's snapshot text under the document's path once edits rest.
 * It also scrolls the view to the element at the caret once the caret rests. Edits, path changes
 * and the end of a busy load all lead to pageChanged, which only marks m_stale while the pane is
 * hidden or has no engine; showEvent renders that stale page later. Links followed in the engine
 * go to the desktop for foreign schemes or to the shell for local files, and script messages and
 * failures land in the document's status text as one line.
 */
#include "preview/preview_pane.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "preview/preview_engine.h"
#include "preview/served_file.h"
#include "toolkit/shell_execute.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QVBoxLayout>
#include <unistd.h>

namespace mh
{

namespace
{
// How long the caret must stay put before the view scrolls to its element; each caret move starts
// this wait again.
constexpr int kCaretRestMs = 150;

// The engine's module: installed beside the program's libraries, or where
// the build left it.
preview::MakeEngine engineMaker(QString& error)
{
    // Kept across calls, so once found the module is not searched again; a failed search leaves it
    // null, and the next call searches again.
    static preview::MakeEngine maker = nullptr;
    if (maker)
        return maker;
    const QStringList candidates = {QCoreApplication::applicationDirPath() +
                                        QStringLiteral("/" MH_PREVIEW_MODULE_INSTALLED),
                                    QStringLiteral(MH_PREVIEW_MODULE_BUILT)};
    // The installed path is tried first. A candidate that exists but lacks the entry point leaves
    // its load error in error, and the next candidate is tried.
    for (const QString& candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        QLibrary module(candidate);
        maker = reinterpret_cast<preview::MakeEngine>(module.resolve(preview::kMakeEngine));
        if (maker)
            return maker;
        error = module.errorString();
    }
    // Set only when no candidate existed at all, so a load error from an existing module is kept.
    if (error.isEmpty())
        error = QStringLiteral("モジュールが見つかりません");
    return nullptr;
}

// Status text is one line: LF becomes a space and CR is dropped, so CRLF turns into a single
// space.
QString singleLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    return text;
}
} // namespace

PreviewPane::PreviewPane(Document& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_renderTimer([this] { render(); }),
      m_caretTimer([this] { caretRested(); })
{
    setObjectName(QStringLiteral("PreviewPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("previewNote"));
    m_note->setWordWrap(true);
    m_note->setContentsMargins(4, 2, 4, 2);
    m_note->hide();
    layout->addWidget(m_note);

    FreeSpace* editor = document.freeSpace();
    connect(editor, &FreeSpace::Change, this, &PreviewPane::pageChanged);
    // Caret moves matter only once an engine exists and the pane is visible; a hidden pane never
    // scrolls.
    connect(&document, &Document::caretMoved, this, [this] {
        if (m_engine && isVisible())
            m_caretTimer.poke(kCaretRestMs);
    });
    // A save under another name moves the page's folder; a load in slices
    // renders once it is complete.
    connect(&document, &Document::KasChanged, this, [this] {
        // Tag() is compared with the path of the last render, so only a change of path re-renders
        // here.
        if (m_engine && m_renderedPath != m_document.Tag())
            pageChanged();
    });
    connect(&document, &Document::busyChanged, this, [this](bool busy) {
        // render skips a busy document and leaves m_stale set; the end of the busy state picks
        // that up here.
        if (!busy && m_stale)
            pageChanged();
    });
}

QWidget* PreviewPane::view() const
{
    return m_engine ? m_engine->widget() : nullptr;
}

QString PreviewPane::note() const
{
    return m_note->isVisible() || !m_note->text().isEmpty() ? m_note->text() : QString();
}

void PreviewPane::evaluate(const QString& script, std::function<void(const QVariant&)> answer)
{
    // Without an engine the callback is called at once with an invalid QVariant.
    if (m_engine)
        m_engine->evaluate(script, std::move(answer));
    else
        answer(QVariant());
}

void PreviewPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // m_loadFailed keeps a failed load from being retried on every show, and the note keeps the
    // reason. Because m_stale starts true, the first show after loading renders.
    if (!m_engine && !m_loadFailed)
        loadEngine();
    if (m_engine && m_stale)
        render();
}

void PreviewPane::loadEngine()
{
    // The engine reads its flags when it starts, which is now.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            preview::chromiumFlags(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), geteuid() == 0));
    QString error;
    const preview::MakeEngine make = engineMaker(error);
    // On failure the pane shows only the note, and view() stays null.
    if (!make) {
        m_loadFailed = true;
        m_note->setText(QStringLiteral("プレビューを表示できません（%1）。").arg(error));
        m_note->show();
        return;
    }
    preview::EngineEvents events;
    events.scriptMessage = [this](const QString& message) {
        m_document.setStatusText(QStringLiteral("プレビューの警告: %1").arg(singleLine(message)));
    };
    events.linkFollowed = [this](const QUrl& url) { followLink(url); };
    m_engine = make(this, events);
    QWidget* view = m_engine->widget();
    view->setFocusPolicy(Qt::StrongFocus);
    // The engine's view joins the layout below the note with stretch 1, so it takes all the height
    // the note leaves.
    static_cast<QVBoxLayout*>(layout())->addWidget(view, 1);
}

void PreviewPane::pageChanged()
{
    // Marked stale even when nothing renders now, so showEvent or the end of a busy load renders
    // the page later.
    m_stale = true;
    if (!m_engine || !isVisible())
        return;
    // Each change restarts the wait: 300 ms normally, 1000 ms once the page reaches kLargePage
    // UTF-16 units, as renderDelayMs chooses.
    m_renderTimer.poke(preview::renderDelayMs(pageLength()));
}

qsizetype PreviewPane::pageLength() const
{
    // Taking the snapshot costs a few pointers; its length is kept whole.
    return qsizetype(m_document.page().length());
}

void PreviewPane::render()
{
    // Stopped first, so a render started by showEvent does not run again when a pending timer
    // fires.
    m_renderTimer.stop();
    if (!m_engine || !isVisible())
        return;
    // A page still being read renders once it is complete.
    if (m_document.isBusy())
        return;
    // The snapshot and the path are taken together, and m_renderedPath records the rendered path
    // for the KasChanged check.
    const store::Snapshot page = m_document.page();
    const QString path = m_document.Tag();
    updateNote(page.length());
    m_engine->render(preview::engineText(page.text()), path);
    m_renderedPath = path;
    m_stale = false;
}

void PreviewPane::updateNote(qsizetype length)
{
    QStringList notes;
    // An untitled page (empty Tag) gets the note about relative files. Both notes may show, joined
    // by a space; with neither, the label hides.
    if (m_document.Tag().isEmpty())
        notes << QStringLiteral("画像など相対パスのファイルは、ページを保存すると表示されます。");
    if (preview::isLargePage(length))
        notes << QStringLiteral("大きなページのため、入力が1秒止まってから更新します。");
    m_note->setText(notes.join(QLatin1Char(' ')));
    m_note->setVisible(!notes.isEmpty());
}

void PreviewPane::caretRested()
{
    if (!m_engine || !isVisible())
        return;
    // Only the text before the caret is scanned, so the last start tag in it is the caret's
    // element.
    const QString before = m_document.page().text(0, m_document.caret());
    const preview::ElementAt element = preview::elementAt(before, before.size());
    // The same element as last time, or no start tag before the caret, leaves the view where it
    // is.
    if (element == m_caretElement || element.name.isEmpty())
        return;
    m_caretElement = element;
    m_engine->runScript(preview::scrollIntoViewScript(element));
}

void PreviewPane::followLink(const QUrl& url)
{
    const QString path = preview::localPathOf(url);
    // localPathOf gives an empty path for any scheme but the pane's own; such a URL goes to the
    // desktop's handler, and a failure only reaches the status text.
    if (path.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            m_document.setStatusText(
                QStringLiteral("リンク先を開けませんでした: %1").arg(url.toDisplayString()));
        return;
    }
    // A local file named by a link in the page is opened through the shell, and its failure
    // message is flattened to one line.
    const toolkit::ShellOutcome outcome = toolkit::ShellExecuteEx(
        window(), QStringLiteral("open"), path, QString(), QString(), toolkit::SW_SHOWNORMAL);
    if (!outcome.started)
        m_document.setStatusText(singleLine(toolkit::shellFailureMessage(path, outcome)));
}

} // namespace mh
