#pragma once

#include "files/recent_list.h"

#include <QString>

namespace mh
{

// The recent list as the settings keep it (recent/files: path and caret of
// each entry, newest first). A damaged or missing list reads as empty.
RecentList loadRecentList();
void saveRecentList(const RecentList& list);

// The folder the open and save dialogs start in: the one the last file
// chosen in either was in (files/lastFolder), or the current folder when
// none was chosen yet or that folder is gone.
QString dialogStartFolder();
void rememberDialogFolder(const QString& chosenPath);

} // namespace mh
