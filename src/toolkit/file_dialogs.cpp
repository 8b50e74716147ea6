/*
 * Asks for a path to open or save through a QFileDialog set up from a FileRequest, or through the
 * test responder when one is set. Both askOpenPath and askSavePath go through ask, which turns an
 * empty answer into a cancel.
 */
#include "toolkit/file_dialogs.h"

#include <QFileDialog>

namespace mh::toolkit
{

namespace
{
FileDialogResponder& responder()
{
    static FileDialogResponder instance;
    return instance;
}

std::optional<QString> runQtDialog(const FileRequest& request, FileDialogKind kind)
{
    QFileDialog dialog(request.owner);
    // Save mode accepts a name that does not exist yet; open mode accepts only an existing file.
    if (kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (!request.filters.isEmpty()) {
        // A filter shows its label alone: the patterns are the dialog's to
        // use, not the user's to read.
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilters(request.filters);
        // selectedFilter counts from 0; 0 is left alone since the dialog starts on the first
        // filter, and an index past the end is ignored.
        if (request.selectedFilter > 0 && request.selectedFilter < request.filters.size())
            dialog.selectNameFilter(request.filters.at(request.selectedFilter));
    }
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.suggestedName.isEmpty())
        dialog.selectFile(request.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> ask(const FileRequest& request, FileDialogKind kind)
{
    std::optional<QString> chosen =
        responder() ? responder()(request, kind) : runQtDialog(request, kind);
    // An empty path, from the dialog or the responder, is reported as a cancel, so callers never
    // get an empty string.
    if (chosen && chosen->isEmpty())
        return std::nullopt;
    return chosen;
}
} // namespace

void setFileDialogResponder(FileDialogResponder r)
{
    responder() = std::move(r);
}

std::optional<QString> askOpenPath(const OpenRequest& request)
{
    return ask(request, FileDialogKind::Open);
}

std::optional<QString> askSavePath(const SaveRequest& request)
{
    return ask(request, FileDialogKind::Save);
}

} // namespace mh::toolkit
