/*
 * Keeps the recent-file list and the dialogs' start folder in the settings that
 * toolkit::openSettings opens, opening them anew in each function. The list is stored as an array
 * of path and caret pairs. The folder is stored as a plain value.
 */
#include "files/file_settings.h"

#include "toolkit/user_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace mh
{

namespace
{
const QString kRecent = QStringLiteral("recent/files");
const QString kPath = QStringLiteral("path");
const QString kCaret = QStringLiteral("caret");
const QString kLastFolder = QStringLiteral("files/lastFolder");
} // namespace

RecentList loadRecentList()
{
    const auto settings = toolkit::openSettings();
    RecentList list;
    const int size = settings->beginReadArray(kRecent);
    for (int i = 0; i < size; ++i) {
        settings->setArrayIndex(i);
        // A missing caret reads as 0.
        list.append({settings->value(kPath).toString(), settings->value(kCaret, 0).toInt()});
    }
    settings->endArray();
    return list;
}

void saveRecentList(const RecentList& list)
{
    const auto settings = toolkit::openSettings();
    // Removing the old array first means a shorter list leaves no stale entries past its new size.
    settings->remove(kRecent);
    settings->beginWriteArray(kRecent, int(list.entries().size()));
    for (int i = 0; i < list.entries().size(); ++i) {
        settings->setArrayIndex(i);
        settings->setValue(kPath, list.entries().at(i).path);
        settings->setValue(kCaret, list.entries().at(i).caret);
    }
    settings->endArray();
}

QString dialogStartFolder()
{
    const QString folder = toolkit::openSettings()->value(kLastFolder).toString();
    // A stored folder that no longer exists falls back to the current folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::currentPath();
}

void rememberDialogFolder(const QString& chosenPath)
{
    // An empty path stores nothing, so the previous folder stays.
    if (chosenPath.isEmpty())
        return;
    // Stores the folder that holds the chosen file, not the file itself.
    toolkit::openSettings()->setValue(kLastFolder, QFileInfo(chosenPath).absolutePath());
}

} // namespace mh
