#pragma once

#include "app/command_table.h"
#include "app/menu_handles.h"

#include <QEvent>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class QAbstractButton;
class QAction;
class QLabel;
class QDragEnterEvent;
class QDropEvent;
class QMenu;
class QMimeData;
class QToolButton;

namespace mh
{

class Document;
class FindBar;
class FindController;
class FolderPanel;
class FreeSpace;
class HtmlChecker;
class PageRecovery;
class PreviewSplit;
class ToolBarSurface;
class version;

// The main window: tool bar, editing area, status bar and menus. Every menu
// item and tool button runs its command through the command table.
class main final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(main)
public:
    explicit main(QWidget* parent = nullptr);
    ~main() override;

    Document& document() const { return *m_document; }
    FreeSpace* freeSpace() const { return m_freeSpace; }
    CommandBindings& bindings() { return m_bindings; }
    FindBar* findBar() const { return m_findBar; }
    FindController* findController() const { return m_findController; }
    HtmlChecker* htmlChecker() const { return m_htmlChecker; }
    FolderPanel* folderPanel() const { return m_folderPanel; }
    PageRecovery& recovery() const { return *m_recovery; }

    // The current path of the page ("" for none).
    QString Tag() const;
    void setTag(const QString& path);

    // Reads a page from a file the user picks in the open dialog.
    void FileOpen();

    // Opens the page named on the command line, as Open does without its
    // dialog. A file that does not exist yet keeps the default page and takes
    // the path, so the first Save creates it.
    void openFromCommandLine(const QString& path);

    // Runs a command as its menu item or tool button would.
    void runCommand(Command command, Trigger trigger);

    // The menu items and submenus bound by hand.
    QAction* item(MenuItem handle) const { return m_items[static_cast<std::size_t>(handle)]; }
    QMenu* submenu(Submenu handle) const { return m_submenus[static_cast<std::size_t>(handle)]; }

    // A menu item or tool button by its object name, for tests.
    QAction* menuItem(const QString& objectName) const;
    QToolButton* toolButton(const QString& objectName) const;

    // The layout rule: the rule's end follows the outer width, the editing
    // area fills the space between the bars (never a negative height); the
    // find bar, when open, sits above the status bar, the check's panel,
    // when open, above that, and the folder panel above them.
    void applyLayout();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildMenu(QMenu* menu, const struct MenuEntry& entry);
    void buildToolBar();
    void buildStatusBar();
    void bindOwnCommands();
    // The status bar's labels show the document's marker, status text and
    // format.
    void showDocumentState();
    QToolButton* buttonOf(Command command) const;
    // A tool button's click, or its key: the focus rule of its row, then
    // the command.
    void pressToolButton(Command command, ButtonFocus focus);
    void bindToolButtonKeys();
    // The pointer came onto a tool button, moved on it or left it: its hint
    // shows in the status bar and goes when the pointer leaves.
    void hoverToolButton(QToolButton* button, QEvent::Type type);

    // A file dropped on the window is opened after the unsaved-changes
    // question; dropped text is left to the editing area.
    bool acceptsFileDrop(const QMimeData* data) const;
    void openDroppedFile(const QMimeData* data);

    void Browser_Click();
    void mnuVersion_Click();

    QWidget* m_surface = nullptr;
    ToolBarSurface* m_toolBar = nullptr;
    QWidget* m_statusBar = nullptr;
    QLabel* m_statusPanel = nullptr;
    QLabel* m_kas = nullptr;
    FreeSpace* m_freeSpace = nullptr;
    FindBar* m_findBar = nullptr;
    FindController* m_findController = nullptr;
    HtmlChecker* m_htmlChecker = nullptr;
    FolderPanel* m_folderPanel = nullptr;
    Document* m_document = nullptr;
    PageRecovery* m_recovery = nullptr;
    PreviewSplit* m_preview = nullptr;
    CommandBindings m_bindings;
    CommandActions m_actions{};
    std::array<QToolButton*, kCommandCount> m_buttons{};
    std::array<QAction*, kMenuItemCount> m_items{};
    std::array<QMenu*, kSubmenuCount> m_submenus{};
    // By object name, for tests.
    QHash<QString, QAction*> m_menuItems;
    QHash<QString, QToolButton*> m_toolButtons;
    QHash<const QObject*, QString> m_hints;
    QToolButton* m_hovered = nullptr;
    bool m_messageWhileHovered = false;
    QList<QAction*> m_toolButtonKeys;
    QPointer<version> m_version;
};

} // namespace mh
