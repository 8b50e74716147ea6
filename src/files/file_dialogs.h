#pragma once

#include <QStringList>

namespace mh
{

// The filters of the save and open dialogs, the first one selected.
QStringList saveDialogFilters();
QStringList openDialogFilters();

// The path a page is saved under: ".htm" is added unless the name already ends
// in exactly that (the test is case-sensitive, so page.HTM gets it too).
QString withHtmExtension(const QString& path);

} // namespace mh
