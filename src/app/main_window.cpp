/*
 * Builds and runs the program's main window: a plain surface widget holding a twips-sized tool
 * bar, the editing area, optional find, check and folder panels and a status bar, with menus built
 * from the layout tables. The constructor fixes the order: bars and editing area first, then the
 * Document that everything else binds to, then menus, status panels and command bindings, then the
 * find, check, folder and preview parts, and last the restored view settings and the focus. Menu
 * items, tool buttons and their keys all reach commands through runCommand, which checks the
 * document's loading and working-aside states before CommandBindings runs them. applyLayout stacks
 * the open panels upward from the status bar and gives the rest to the editing area or the preview
 * split; surface resizes, window-state changes and the panels' shownChanged signals all call it.
 * One event filter handles file drops on the editing viewport, tool-button hints in the status bar
 * and the surface's resizes.
 */
#include "app/main_window.h"

#include "app/default_page.h"
#include "app/folder_items.h"
#include "app/html_check_binding.h"
#include "app/image_caption.h"
#include "app/menu_layout.h"
#include "app/page_recovery.h"
#include "app/print_items.h"
#include "app/product.h"
#include "app/recent_items.h"
#include "app/status_panels.h"
#include "app/tag_items.h"
#include "app/tool_bar_surface.h"
#include "app/undo_items.h"
#include "app/version.h"
#include "app/view_items.h"
#include "app/view_settings.h"
#include "check/check_panel.h"
#include "check/html_checker.h"
#include "commands/edit_commands.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "editor/page_view_accessible.h"
#include "files/file_commands.h"
#include "files/file_open.h"
#include "find/find_bar.h"
#include "find/find_commands.h"
#include "find/find_controller.h"
#include "find/folder_panel.h"
#include "insert/insert_commands.h"
#include "preview/preview_split.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"
#include "toolkit/shell_execute.h"
#include "toolkit/system_colors.h"
#include "toolkit/twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QToolButton>

namespace mh
{

namespace
{
// Sizes in twips, turned into pixels by twips() where they are used.
constexpr int kToolBarHeightTwips = 1095;
constexpr int kStatusBarHeightTwips = 255;
// The editing area's top, used both when it is first placed and by applyLayout; applyLayout takes
// the area's height from the tool bar's own height instead.
constexpr int kFreeSpaceTopTwips = 1080;
} // namespace

// Each step needs what the ones before it made: Document needs the editing area, the status panels
// and bindings need the Document and the resolved menus, and the find, check, folder and preview
// parts need the bindings. m_document stays null until its line, which eventFilter relies on.
main::main(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(product::name());
    setWindowIcon(QIcon(QStringLiteral(":/icons/markhollow.svg")));

    m_surface = new QWidget(this);
    m_surface->setObjectName(QStringLiteral("mainSurface"));
    // Tracking makes mouse moves arrive with no button held, so eventFilter can clear a tool
    // button's hint once the pointer is back on the bare surface.
    m_surface->setMouseTracking(true);
    m_surface->installEventFilter(this);
    QPalette surfacePalette = m_surface->palette();
    // The surface shows the system's caption-text colour wherever no child covers it.
    surfacePalette.setColor(QPalette::Window, systemColor(SystemColor::CaptionText));
    m_surface->setPalette(surfacePalette);
    m_surface->setAutoFillBackground(true);
    setCentralWidget(m_surface);

    m_toolBar = new ToolBarSurface(m_surface);
    m_statusBar = new QWidget(m_surface);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    // Screen readers read and edit the page through the view's own interface.
    installPageViewAccessibility();
    m_freeSpace = new FreeSpace(m_surface);
    m_freeSpace->move(0, twips(kFreeSpaceTopTwips));

    buildToolBar();
    buildStatusBar();
    // The bars' mouse moves are swallowed in eventFilter, so they never reach the surface's
    // handler that clears the status text.
    m_toolBar->installEventFilter(this);
    m_statusBar->installEventFilter(this);
    m_document = new Document(this, m_freeSpace);
    // Needs both the labels from buildStatusBar and the Document, so it runs after both.
    showDocumentState();
    buildMenus();
    // The Encoding submenu only exists once buildMenus has resolved the handles, so this must
    // follow it.
    addStatusPanels(m_statusBar, m_kas, *m_document, submenu(Submenu::Encoding));
    bindUndoItems(item(MenuItem::EditUndo), item(MenuItem::EditRedo), *m_document);
    new RecentItems(*m_document, submenu(Submenu::Recent), item(MenuItem::RecentClear));
    bindPrintItems(item(MenuItem::FilePrint), item(MenuItem::FilePrintPreview), *m_document);
    bindTagItems(item(MenuItem::PartnerTag), item(MenuItem::CloseTags), *m_document, m_freeSpace);

    // The default page goes in only after the undo, recent, print and tag items are bound to the
    // document.
    m_freeSpace->setText(defaultPage());
    m_document->setKas(QStringLiteral("*"));
    // Window-level drops go to dragEnterEvent and dropEvent; drops on the editing area's viewport
    // go to eventFilter.
    setAcceptDrops(true);
    // Drops land on the editing area's viewport first; file drops are the
    // window's, text drops stay the editing area's.
    m_freeSpace->viewport()->installEventFilter(this);

    bindOwnCommands();
    bindFileCommands(m_bindings, *m_document, m_actions);
    // The Cut and Copy buttons were made by buildToolBar, so buttonOf returns them here.
    bindEditCommands(m_bindings, *m_document, buttonOf(Command::Cut), buttonOf(Command::Copy));
    bindInsertCommands(m_bindings, *m_document, paintImageCaption);
    m_findBar = new FindBar(m_surface);
    m_findController = new FindController(*m_document, m_findBar);
    // Showing or hiding a panel re-runs applyLayout so the editing area shrinks or grows to match;
    // the check and folder panels below are wired the same way.
    connect(m_findBar, &FindBar::shownChanged, this, &main::applyLayout);
    bindFindCommands(m_bindings, *m_findController, *m_document);
    m_htmlChecker = bindHtmlCheck(m_surface, *m_document, m_bindings);
    connect(m_htmlChecker->panel(), &CheckPanel::shownChanged, this, &main::applyLayout);
    m_folderPanel = bindFolderItems(m_surface, *m_document, item(MenuItem::FindInFolder));
    connect(m_folderPanel, &FolderPanel::shownChanged, this, &main::applyLayout);
    // Needs both the checker and the folder panel, so it comes after both exist.
    bindFolderLinkCheck(*m_htmlChecker, *m_folderPanel, *m_document);
    m_recovery = new PageRecovery(*m_document);

    // Starting size, 7455 by 4875 twips.
    resize(twips(7455), twips(4875));
    // A false return only puts the note in the status bar; construction carries on.
    if (!restoreViewSettings(*m_freeSpace))
        m_document->setStatusText(settingsDamagedNote());
    bindViewItems(*this);
    // Until this line m_preview is null and applyLayout sizes the editing area itself.
    m_preview = new PreviewSplit(*m_document, m_surface, item(MenuItem::PreviewPane),
                                 item(MenuItem::PreviewFocus));
    connect(m_preview, &PreviewSplit::layoutWanted, this, &main::applyLayout);
    if (!m_preview->restore())
        m_document->setStatusText(settingsDamagedNote());
    // Load: the caret before the first character.
    m_freeSpace->setSelStart(0);
    m_freeSpace->setFocus();
}

// Only the four signals wired to applyLayout are cut here; the widgets themselves go afterwards
// with their Qt parents.
main::~main()
{
    // The bars hide as the window's children go, after this object has
    // become a plain widget: the layout they would ask for is no more.
    disconnect(m_findBar, nullptr, this, nullptr);
    disconnect(m_htmlChecker->panel(), nullptr, this, nullptr);
    disconnect(m_folderPanel, nullptr, this, nullptr);
    disconnect(m_preview, nullptr, this, nullptr);
}

QString main::Tag() const
{
    return m_document->Tag();
}

void main::setTag(const QString& path)
{
    m_document->setTag(path);
}

void main::FileOpen()
{
    openDocumentFile(*m_document);
}

// Makes one button per entry of toolButtonLayout, placed by row and left offset. A button whose
// object name has a command-table row is stored by command, wired to pressToolButton, named for
// screen readers and given a status-bar hint; a button without a row is only stored by name and
// does nothing when clicked.
void main::buildToolBar()
{
    m_toolBar->setFixedHeight(twips(kToolBarHeightTwips));
    const int size = twips(kToolButtonSizeTwips);
    for (const ToolButtonPlace& place : toolButtonLayout()) {
        auto* button = new QToolButton(m_toolBar);
        const QString name = QString::fromLatin1(place.objectName);
        button->setObjectName(name);
        // The icon file is named after the button, so "newCmd" loads ":/icons/newCmd.svg".
        button->setIcon(QIcon(QStringLiteral(":/icons/%1.svg").arg(name)));
        button->setIconSize(QSize(16, 16));
        // For example "opeCmd" in row 0 at 480 twips goes twips(480) from the left and
        // kToolRowTopTwips[0] down; every button is a square of kToolButtonSizeTwips.
        button->setGeometry(twips(place.leftTwips), twips(kToolRowTopTwips[place.row]), size, size);
        // A click takes the focus, as it does on a classic button: commands
        // give it back to the editing area by their own rule.
        button->setFocusPolicy(Qt::StrongFocus);
        m_toolButtons.insert(name, button);
        const CommandRow* row = findRowByToolButton(place.objectName);
        // Without a row a button gets no command, hint or event filter, so hoverToolButton never
        // sees it.
        if (!row)
            continue;
        const Command command = row->command;
        // buttonOf reads this slot back; a command with no button keeps the nullptr it started
        // with.
        m_buttons[static_cast<std::size_t>(command)] = button;
        const ButtonFocus focus = row->focus;
        connect(button, &QToolButton::clicked, this,
                [this, command, focus] { pressToolButton(command, focus); });
        // Its name is shown in the status bar while the pointer is on it.
        const QString buttonName = toolButtonName(place.objectName);
        button->setAccessibleName(buttonName);
        // Being a key of m_hints is also how eventFilter tells a hinted tool button from other
        // watched objects.
        m_hints.insert(button, buttonName);
        button->installEventFilter(this);
    }
    // Cut and Copy start disabled; bindEditCommands is handed these buttons at construction.
    buttonOf(Command::Cut)->setEnabled(false);
    buttonOf(Command::Copy)->setEnabled(false);
    buttonOf(Command::DocumentInfo)
        ->setToolTip(QStringLiteral("現在ひらいているHTML文章の情報を表示します"));
    // The mouse coming up on these two gives the focus back to the editing
    // area, before their click runs.
    for (const Command command : {Command::Preview, Command::AlertScript}) {
        connect(buttonOf(command), &QToolButton::released, m_freeSpace,
                qOverload<>(&QWidget::setFocus));
    }
    QToolButton* browser = buttonOf(Command::Preview);
    // Browser's hint is this text rather than the name toolButtonName gave it, and mouse tracking
    // makes it the one button whose moves reach hoverToolButton.
    m_hints.insert(browser, QStringLiteral("ブラウザで観覧します"));
    browser->setMouseTracking(true);
    // Runs before buildMenus, so m_toolButtonKeys is filled by the time buildMenus gathers the
    // window's shortcuts.
    bindToolButtonKeys();
}

// Each key is a window-wide QAction that calls pressToolButton with its command's focus rule, so
// Ctrl+B does exactly what a click on the bold button does.
void main::bindToolButtonKeys()
{
    // The style buttons' commands have keys of their own; a key does what a
    // click on its button does.
    const std::pair<Command, const char*> keys[] = {
        {Command::Bold, "Ctrl+B"}, {Command::Italic, "Ctrl+I"}, {Command::Underline, "Ctrl+U"}};
    for (const auto& [command, key] : keys) {
        // The row is looked up at the command's index in commandTable.
        const CommandRow& row = commandTable()[static_cast<std::size_t>(command)];
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(QString::fromLatin1(key)));
        action->setShortcutContext(Qt::WindowShortcut);
        const ButtonFocus focus = row.focus;
        connect(action, &QAction::triggered, this,
                [this, command = command, focus] { pressToolButton(command, focus); });
        addAction(action);
        m_toolButtonKeys << action;
    }
    // Names are given by position, matching the order Bold, Italic, Underline in keys.
    m_toolButtonKeys[0]->setObjectName(QStringLiteral("keyBold"));
    m_toolButtonKeys[1]->setObjectName(QStringLiteral("keyItalic"));
    m_toolButtonKeys[2]->setObjectName(QStringLiteral("keyUnderline"));
}

// With GiveBackFirst the editing area has the focus again before the command runs; with any other
// rule the focus stays where the click or key left it.
void main::pressToolButton(Command command, ButtonFocus focus)
{
    if (focus == ButtonFocus::GiveBackFirst)
        m_freeSpace->setFocus();
    runCommand(command, Trigger::ToolButton);
}

// Two boxed labels: the status panel, 4815 twips wide from the left, and the m_kas label, 255
// twips square from 4800, so their frames share 15 twips.
void main::buildStatusBar()
{
    m_statusBar->setFixedHeight(twips(kStatusBarHeightTwips));
    m_statusPanel = new QLabel(m_statusBar);
    m_statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    m_statusPanel->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_statusPanel->setGeometry(0, 0, twips(4815), twips(255));
    m_kas = new QLabel(m_statusBar);
    m_kas->setObjectName(QStringLiteral("Kas"));
    m_kas->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_kas->setGeometry(twips(4800), 0, twips(255), twips(255));
}

// Builds the bar from menuBarLayout, then resolves every MenuItem and Submenu handle by object
// name, and last hands the editing area the keys it must leave to the window.
void main::buildMenus()
{
    QList<QKeySequence> shortcuts;
    for (const MenuEntry& top : menuBarLayout()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(top.caption));
        menu->setObjectName(QString::fromLatin1(top.objectName));
        // The menu's action carries the same name, so it can be found by name either way.
        menu->menuAction()->setObjectName(QString::fromLatin1(top.objectName));
        buildMenu(menu, top);
    }
    for (std::size_t i = 0; i < kMenuItemCount; ++i)
        m_items[i] = m_menuItems.value(QString::fromLatin1(objectNameOf(MenuItem(i))));
    for (std::size_t i = 0; i < kSubmenuCount; ++i)
        m_submenus[i] = menuBar()->findChild<QMenu*>(QString::fromLatin1(objectNameOf(Submenu(i))));
    for (QAction* action : std::as_const(m_menuItems)) {
        // Undo and redo keys stay the editing area's own, so a key undoes
        // exactly as it always has; the items' keys serve the rest of the
        // window.
        if (action == item(MenuItem::EditUndo) || action == item(MenuItem::EditRedo))
            continue;
        shortcuts << action->shortcuts();
    }
    for (const QAction* action : std::as_const(m_toolButtonKeys))
        shortcuts << action->shortcuts();
    m_freeSpace->setWindowShortcuts(shortcuts);
}

// Walks a layout entry's children in order, recursing into submenus; leaf items become QActions
// stored by name in m_menuItems.
void main::buildMenu(QMenu* menu, const MenuEntry& entry)
{
    for (const MenuEntry& child : entry.children) {
        if (child.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(child.objectName);
        if (child.isSubmenu()) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(child.caption));
            sub->setObjectName(name);
            sub->menuAction()->setObjectName(name);
            buildMenu(sub, child);
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(child.caption));
        action->setObjectName(name);
        if (*child.shortcut) {
            // Alternatives are separated by "; ", the first being the one shown.
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(child.shortcut)));
            // Window context lets the keys work while a panel such as the find bar has the focus.
            action->setShortcutContext(Qt::WindowShortcut);
        }
        m_menuItems.insert(name, action);
        // Items with a command-table row run through runCommand; items without one, such as undo
        // or print, are bound by the bind helpers through item().
        if (const CommandRow* row = findRowByMenuItem(child.objectName)) {
            const Command command = row->command;
            // m_actions is indexed by command and handed to bindFileCommands.
            m_actions[static_cast<std::size_t>(command)] = action;
            connect(action, &QAction::triggered, this,
                    [this, command] { runCommand(command, Trigger::MenuItem); });
        }
    }
}

void main::showDocumentState()
{
    connect(m_document, &Document::KasChanged, m_kas, &QLabel::setText);
    connect(m_document, &Document::statusTextChanged, m_statusPanel, &QLabel::setText);
    // A message given while the pointer is on a tool button stays: the
    // button's hint is not put back over it until the pointer comes again.
    connect(m_document, &Document::statusTextChanged, this, [this](const QString& text) {
        // Any text other than the hovered button's own hint counts as a message, and stops mouse
        // moves from putting the hint back over it.
        if (m_hovered && text != m_hints.value(m_hovered))
            m_messageWhileHovered = true;
    });
}

// The three commands the window handles itself; all others are bound by the bind helpers.
void main::bindOwnCommands()
{
    m_bindings.bind(Command::Exit, [this] { close(); });
    m_bindings.bind(Command::Preview, [this] { Browser_Click(); });
    m_bindings.bind(Command::Version, [this] { mnuVersion_Click(); });
}

void main::Browser_Click()
{
    // The file as last written is shown; the page is not saved first, so the
    // status bar says when the browser cannot show what the editing area
    // holds. A browser that does not start is reported with what was tried.
    m_freeSpace->commitComposition();
    const QString path = Tag();
    const toolkit::ShellOutcome outcome = toolkit::ShellExecuteEx(
        this, QStringLiteral("open"), path, QString(), QString(), toolkit::SW_SHOWNORMAL);
    if (path.isEmpty()) {
        m_document->setStatusText(
            QStringLiteral("保存したページをブラウザで表示します。先に保存してください。"));
        return;
    }
    if (!outcome.started) {
        toolkit::MsgBox(toolkit::shellFailureMessage(path, outcome), toolkit::Exclamation);
        return;
    }
    // Only a modified page gets this note; for an unmodified one the status text is left as it is.
    if (m_document->isModified())
        m_document->setStatusText(
            QStringLiteral("保存された内容を表示しています（未保存の変更は含まれません）"));
}

void main::mnuVersion_Click()
{
    // m_version is a QPointer, so it reads null once the dialog is gone; closeEvent closes the
    // dialog if it is still there.
    toolkit::showModeless(m_version, [this] { return new version(this); });
}

void main::runCommand(Command command, Trigger trigger)
{
    // While a file is read or a page encoded aside, nothing runs; while one
    // is built in slices, only what drops it (a new page, another open,
    // leaving) runs, and drops it first.
    if (m_document->isWorkingAside())
        return;
    // Version passes during loading as well. For example, Save pressed while a page is built in
    // slices is dropped, while Open goes through.
    if (m_document->isLoading() && command != Command::NewPage && command != Command::Open &&
        command != Command::Exit && command != Command::Version)
        return;
    m_bindings.run(command, trigger);
}

QAction* main::menuItem(const QString& objectName) const
{
    return m_menuItems.value(objectName);
}

QToolButton* main::toolButton(const QString& objectName) const
{
    return m_toolButtons.value(objectName);
}

// Null for a command that has no tool button.
QToolButton* main::buttonOf(Command command) const
{
    return m_buttons[static_cast<std::size_t>(command)];
}

// Example with the tool bar 73 px, status bar 17 px, surface 600 px, find bar 30 px open, check
// panel closed, folder panel 40 px: statusTop is 583, the find bar sits at 553, the folder panel
// at 513, and the editing height is 600 - 17 - 73 - 30 - 40 = 440.
void main::applyLayout()
{
    // A minimized window has no useful size; changeEvent lays out again when the state changes
    // back.
    if (isMinimized())
        return;
    m_toolBar->setLineEnd(frameGeometry().width());
    const int width = m_surface->width();
    m_toolBar->setGeometry(0, 0, width, m_toolBar->height());
    const int statusTop = m_surface->height() - m_statusBar->height();
    m_statusBar->setGeometry(0, statusTop, width, m_statusBar->height());
    int findHeight = 0;
    // The null checks matter because a surface resize after the Document exists but before the
    // panels do still reaches here through eventFilter.
    if (m_findBar && !m_findBar->isHidden()) {
        findHeight = m_findBar->sizeHint().height();
        m_findBar->setGeometry(0, statusTop - findHeight, width, findHeight);
    }
    int checkHeight = 0;
    if (m_htmlChecker && !m_htmlChecker->panel()->isHidden()) {
        checkHeight = m_htmlChecker->panel()->sizeHint().height();
        m_htmlChecker->panel()->setGeometry(0, statusTop - findHeight - checkHeight, width,
                                            checkHeight);
    }
    int folderHeight = 0;
    if (m_folderPanel && !m_folderPanel->isHidden()) {
        folderHeight = m_folderPanel->sizeHint().height();
        m_folderPanel->setGeometry(0, statusTop - findHeight - checkHeight - folderHeight, width,
                                   folderHeight);
    }
    const int height = m_surface->height() - m_statusBar->height() - m_toolBar->height() -
                       findHeight - checkHeight - folderHeight;
    // qMax keeps the height at zero when the bars and panels take more than the surface has.
    const QRect editing(0, twips(kFreeSpaceTopTwips), width, qMax(0, height));
    // The preview split gets the whole editing rectangle and places the editing area inside it.
    if (m_preview)
        m_preview->layOut(editing);
    else
        m_freeSpace->setGeometry(editing);
}

void main::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        applyLayout();
}

// The close is refused while the document works aside or when QueryUnload returns false; only an
// accepted close drops the recovery page and saves the window's place.
void main::closeEvent(QCloseEvent* event)
{
    if (m_document->isWorkingAside() || !m_document->QueryUnload()) {
        event->ignore();
        return;
    }
    if (m_version)
        m_version->close();
    m_recovery->pageDropped();
    saveWindowPlace(*this);
    event->accept();
}

// Only the first URL counts, and it must be a local file; dropped text carries no URLs, so it is
// left to the editing area.
bool main::acceptsFileDrop(const QMimeData* data) const
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() && urls.first().isLocalFile();
}

void main::openDroppedFile(const QMimeData* data)
{
    // The question waits for the user; asked inside the drop, it would keep
    // the program the file came from waiting for the drop to end. It is asked
    // once the drop is over.
    const QString path = data->urls().first().toLocalFile();
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (m_document->QueryUnload())
                openDocumentAt(*m_document, path);
        },
        Qt::QueuedConnection);
}

void main::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsFileDrop(event->mimeData()))
        event->acceptProposedAction();
}

void main::dropEvent(QDropEvent* event)
{
    if (!acceptsFileDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    openDroppedFile(event->mimeData());
}

void main::openFromCommandLine(const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists()) {
        // absoluteFilePath resolves a relative path against the current directory, so the first
        // Save writes where the command line meant.
        m_document->setTag(file.absoluteFilePath());
        return;
    }
    openDocumentAt(*m_document, file.absoluteFilePath());
}

// Enter shows the hint and resets the message flag; Leave clears the status text only when it
// still shows this button's hint, so a message given meanwhile stays.
void main::hoverToolButton(QToolButton* button, QEvent::Type type)
{
    const QString hint = m_hints.value(button);
    switch (type) {
    case QEvent::Enter:
        m_hovered = button;
        m_messageWhileHovered = false;
        m_document->setStatusText(hint);
        break;
    case QEvent::MouseMove:
        // Only Browser follows the pointer's moves; each one shows its hint.
        if (!m_messageWhileHovered)
            m_document->setStatusText(hint);
        break;
    case QEvent::Leave:
        // m_hovered is cleared only if it is still this button, not one the pointer has already
        // entered.
        if (m_hovered == button)
            m_hovered = nullptr;
        if (m_document->statusText() == hint)
            m_document->setStatusText(QString());
        break;
    default:
        break;
    }
}

bool main::eventFilter(QObject* watched, QEvent* event)
{
    // Events can arrive while the window is still being built.
    if (!m_document)
        return QMainWindow::eventFilter(watched, event);
    // Only file drops are taken here; every other viewport event returns false and stays the
    // editing area's.
    if (watched == m_freeSpace->viewport()) {
        const auto type = event->type();
        if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (acceptsFileDrop(drop->mimeData())) {
                drop->acceptProposedAction();
                if (type == QEvent::Drop)
                    openDroppedFile(drop->mimeData());
                return true;
            }
        }
        return false;
    }
    if ((watched == m_toolBar || watched == m_statusBar) && event->type() == QEvent::MouseMove) {
        // Moves over the bars and their controls are theirs; they must not
        // reach the window's surface, which clears the hint.
        return true;
    }
    if (watched == m_surface) {
        if (event->type() == QEvent::Resize)
            applyLayout();
        else if (event->type() == QEvent::MouseMove)
            m_document->setStatusText(QString());
    } else if (m_hints.contains(watched)) {
        hoverToolButton(static_cast<QToolButton*>(watched), event->type());
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace mh
