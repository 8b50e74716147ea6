#pragma once

#include "check/html_check.h"

#include <QStringList>
#include <QStringView>
#include <functional>

namespace mh
{

class LinkFiles;

// Checks every link of the page (lines separated as readPageLinks reads
// them) that stays on this machine: the file or folder it names exists with
// that very name (one found only in another letter case is a warning: it
// works on some servers and not on others), a folder holds a page to open,
// and a fragment names an ID or a NAME of its page. Links to other machines,
// other schemes, and relative links of a page of no file (an empty
// pagePath) are listed as not checked. Runs on any thread.
CheckResult checkLinks(QStringView page, const QString& pagePath, LinkFiles& files);

// The same for each page of a folder (pages: their paths, in the order
// listed), each read in its encoding; the page open in the editor (openPath)
// is checked as it stands (openText). Each problem names its file, and its
// message begins with the file's path from folder. A page that cannot be
// read is a problem of its own. cancelled is asked between pages.
CheckResult checkFolderLinks(const QString& folder, const QStringList& pages,
                             const QString& openPath, QStringView openText, LinkFiles& files,
                             const std::function<bool()>& cancelled = {});

} // namespace mh
