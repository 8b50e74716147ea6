#pragma once

#include "shell/open_file_name.h"

namespace mh
{

// The filters of the save and open dialogs: (name, pattern) pairs, each part
// followed by a NUL.
QString saveDialogFilter();
QString openDialogFilter();

// The record both file dialogs are shown with: no initial name, the first
// filter selected, two empty buffers of 256 characters.
OPENFILENAME fileDialogRecord(QWidget* hwndOwner, quintptr hInstance, const QString& filter,
                              const QString& initialDir);

// The path a page is saved under: ".htm" is added unless the name already ends
// in exactly that (the test is case-sensitive, so page.HTM gets it too).
QString withHtmExtension(const QString& path);

} // namespace mh
