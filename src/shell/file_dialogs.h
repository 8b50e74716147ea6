#pragma once

#include "shell/open_file_name.h"

#include <functional>
#include <optional>

namespace mh::toolkit
{

// The open and save dialogs. Each takes the filled record and returns non-zero
// when a file was chosen, its path then NUL-terminated at the start of
// lpstrFile; 0 when the user cancelled or the path does not fit the buffer.
int GetOpenFileNameA(OPENFILENAME& record);
int GetSaveFileNameA(OPENFILENAME& record);

enum class FileDialogKind { Open, Save };

// Test seam: sees the record and returns the chosen path, or nullopt for a
// cancel. Pass nullptr to restore the real dialogs.
using FileDialogResponder =
    std::function<std::optional<QString>(const OPENFILENAME&, FileDialogKind)>;
void setFileDialogResponder(FileDialogResponder responder);

// The program's instance handle, as the dialog records carry it.
quintptr appInstance();

} // namespace mh::toolkit
