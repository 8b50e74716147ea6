#pragma once

#include "files/disk_watch.h"
#include "files/recent_list.h"

#include <QObject>

class QAction;
class QMenu;

namespace mh
{

class Document;

// File → 最近使ったファイル(&R): the pages last opened (from the command
// line, a drop, the open dialog or this list) or saved, newest first as
// "&1 path" … "1&0 path", then 一覧を消去(&C). A page is opened from here as
// Open opens it; a file that has gone is taken out of the list. The list and
// each page's caret live in the settings, read afresh before every change so
// two editors running at once keep each other's pages.
class RecentItems final : public QObject
{
    Q_OBJECT
public:
    // menu holds a separator and the clear item, from the menu layout; the
    // pages go in front of them.
    RecentItems(Document& document, QMenu* menu, QAction* clear);

private:
    // A file that has gone leaves the list; one that is there is opened as
    // Open opens it, after the unsaved-changes question.
    void openRecent(const QString& path);
    void pageMatchesFile(const QString& path, DiskWatch::Origin origin);
    void pageLeaving();
    template <typename Change> void change(Change&& change);
    void rebuild(const RecentList& list);

    Document& m_document;
    QMenu* m_menu;
    QAction* m_separator = nullptr;
    QAction* m_clear;
    QList<QAction*> m_items;
    QString m_openPath;  // the file the page last matched, "" for none
    bool m_left = false; // the page was let go since it last matched its file
};

} // namespace mh
