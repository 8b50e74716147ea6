#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace mh::toolkit
{

// What the open and save dialogs are asked with. Filters are Qt name filters
// ("HTM File(*.htm) (*.htm)"), of which the dialog shows the label before the
// last parentheses; empty fields leave the dialog's own choice.
struct FileRequest {
    QWidget* owner = nullptr;
    QString title;
    QStringList filters;
    int selectedFilter = 0; // index into filters
    QString folder;
    QString suggestedName;
};
struct OpenRequest : FileRequest {
};
struct SaveRequest : FileRequest {
};

// The chosen path, of any length, or nothing when the user cancelled. The
// save dialog does not ask about overwriting: the caller asks its own
// question.
std::optional<QString> askOpenPath(const OpenRequest& request);
std::optional<QString> askSavePath(const SaveRequest& request);

enum class FileDialogKind { Open, Save };

// Test seam: sees the request and returns the chosen path, or nullopt for a
// cancel. Pass nullptr to restore the real dialogs.
using FileDialogResponder =
    std::function<std::optional<QString>(const FileRequest&, FileDialogKind)>;
void setFileDialogResponder(FileDialogResponder responder);

} // namespace mh::toolkit
