/*
 * Keeps a menu's recent-file items in step with the list stored in the settings. Each change goes
 * through change(), which reloads the list, edits it, saves it and rebuilds the items in front of
 * the menu's first separator. When DiskWatch remembers a file, the file joins the list, and on a
 * fresh open its saved caret is restored. pageLeaving saves the caret of the file being left.
 * m_openPath and m_left tie these two steps together.
 */
#include "app/recent_items.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "files/file_open.h"
#include "files/file_settings.h"
#include "toolkit/message_box.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace mh
{

namespace
{
// "&1 path" … "&9 path", "1&0 path"; an ampersand in the path is shown as one.
QString itemCaption(int number, const QString& path)
{
    // The ampersand goes before the last digit, so 3 gives "&3" and 10 gives "1&0"; a path "a&b"
    // is shown as "a&&b" so the menu draws a literal '&'.
    QString key = QString::number(number);
    key.insert(key.size() - 1, QLatin1Char('&'));
    return key + QLatin1Char(' ') + QString(path).replace(u'&', QStringLiteral("&&"));
}
} // namespace

RecentItems::RecentItems(Document& document, QMenu* menu, QAction* clear)
    : QObject(&document), m_document(document), m_menu(menu), m_clear(clear)
{
    // Only the first separator counts; with none, m_separator stays null and insertAction appends
    // the items at the menu's end.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            m_separator = action;
            break;
        }
    }
    connect(m_clear, &QAction::triggered, this,
            [this] { change([](RecentList& list) { list.clear(); }); });
    DiskWatch& watch = DiskWatch::of(document);
    connect(&watch, &DiskWatch::remembered, this,
            [this](const QString& path, const QByteArray&, qint64, DiskWatch::Origin origin) {
                pageMatchesFile(path, origin);
            });
    connect(&watch, &DiskWatch::forgotten, this, [this] { m_openPath.clear(); });
    connect(&document, &Document::pageLeaving, this, &RecentItems::pageLeaving);
    // The menu shows the stored list from the start.
    rebuild(loadRecentList());
}

template <typename Change> void RecentItems::change(Change&& change)
{
    RecentList list = loadRecentList();
    change(list);
    // Saved before rebuilding, so the menu always shows what is in the settings.
    saveRecentList(list);
    rebuild(list);
}

void RecentItems::rebuild(const RecentList& list)
{
    // Only items built from the list are in m_items; the separator and the clear item survive
    // every rebuild.
    qDeleteAll(m_items);
    m_items.clear();
    int number = 0;
    for (const RecentList::Entry& entry : list.entries()) {
        ++number;
        auto* item = new QAction(itemCaption(number, entry.path), m_menu);
        item->setObjectName(QStringLiteral("mnuRecentFile%1").arg(number));
        const QString path = entry.path;
        // Each item holds its own copy of its path.
        connect(item, &QAction::triggered, this, [this, path] { openRecent(path); });
        m_menu->insertAction(m_separator, item);
        m_items << item;
    }
    if (m_separator)
        m_separator->setVisible(!list.isEmpty());
    m_clear->setEnabled(!list.isEmpty());
}

void RecentItems::openRecent(const QString& path)
{
    // Checked before QueryUnload, so a vanished file never raises the unsaved-changes question.
    if (!QFileInfo::exists(path)) {
        change([&path](RecentList& list) { list.remove(path); });
        toolkit::MsgBox(QStringLiteral("ファイルが見つかりません。\n%1\n"
                                       "最近使ったファイルの一覧から外しました。")
                            .arg(path),
                        toolkit::Exclamation);
        return;
    }
    if (m_document.QueryUnload())
        openDocumentAt(m_document, path);
}

void RecentItems::pageMatchesFile(const QString& path, DiskWatch::Origin origin)
{
    // A page read again in place (a reload) keeps its caret where it is.
    const bool opened = origin == DiskWatch::Origin::Read &&
                        (m_left || RecentList::fileKey(path) != RecentList::fileKey(m_openPath));
    m_openPath = path;
    m_left = false;
    std::optional<int> caret;
    // The saved caret is read in the same load-edit-save pass that adds the path.
    change([&](RecentList& list) {
        caret = list.caretOf(path);
        list.add(path);
    });
    // A caret of 0 or none leaves the caret where the read put it.
    if (!opened || !caret || *caret == 0)
        return;
    FreeSpace* freeSpace = m_document.freeSpace();
    // Clamped in case the file shrank: a saved caret of 500 in a 300-character text goes to 300.
    freeSpace->setSelStart(qMin(*caret, freeSpace->textLength()));
    // The window may not be shown yet (a page from the command line).
    QTimer::singleShot(0, freeSpace, [freeSpace] { freeSpace->centerCaret(); });
}

void RecentItems::pageLeaving()
{
    const QString path = m_document.Tag();
    // Only the file the page last matched gets its caret saved; m_left then makes its next read
    // count as an open.
    if (path.isEmpty() || RecentList::fileKey(path) != RecentList::fileKey(m_openPath))
        return;
    m_left = true;
    const int caret = m_document.freeSpace()->SelStart();
    change([&](RecentList& list) { list.setCaret(path, caret); });
}

} // namespace mh
