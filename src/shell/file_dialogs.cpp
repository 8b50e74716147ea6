/*
 * Emulates the classic open and save file-name calls over QFileDialog, reading options from an
 * OPENFILENAME record and writing the chosen path back into its buffers. Both calls go through
 * run, which asks the test responder when one is set and otherwise builds a real dialog from the
 * record's title, filters, filter index, folder and initial name.
 */
#include "shell/file_dialogs.h"

#include <QCoreApplication>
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

std::optional<QString> runQtDialog(const OPENFILENAME& record, FileDialogKind kind)
{
    QFileDialog dialog(record.hwndOwner);
    dialog.setAcceptMode(kind == FileDialogKind::Save ? QFileDialog::AcceptSave
                                                      : QFileDialog::AcceptOpen);
    // The caller asks its own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (kind == FileDialogKind::Open && (record.Flags & OFN_FILEMUSTEXIST))
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setFileMode(QFileDialog::AnyFile);
    if (!record.lpstrTitle.isEmpty())
        dialog.setWindowTitle(record.lpstrTitle);
    const QStringList filters = nameFiltersFromFilter(record.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // nFilterIndex counts from 1, so 2 selects filters.at(1); 0 or an index past the end
        // leaves the dialog's own filter.
        const int index = int(record.nFilterIndex) - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters.at(index));
    }
    if (!record.lpstrInitialDir.isEmpty())
        dialog.setDirectory(record.lpstrInitialDir);
    const QString initial = cutAtNul(record.lpstrFile);
    if (!initial.isEmpty())
        dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

int run(OPENFILENAME& record, FileDialogKind kind)
{
    const std::optional<QString> chosen =
        responder() ? responder()(record, kind) : runQtDialog(record, kind);
    if (!chosen || chosen->isEmpty())
        return 0;
    // A path that does not fit the buffer with its NUL fails like a cancel.
    if (quint32(chosen->size()) + 1 > record.nMaxFile)
        return 0;
    // The path and its NUL overwrite the buffer's start and the rest keeps its old contents: a
    // 5-character path in a 20-character buffer keeps characters 6 to 19.
    QString buffer = *chosen;
    buffer.append(QChar(u'\0'));
    buffer.append(record.lpstrFile.mid(buffer.size()));
    record.lpstrFile = buffer;
    // The offset is where the name starts: "/home/a.htm" has its slash at 5, giving 6; a path
    // without a slash gives 0.
    const int slash = chosen->lastIndexOf(QLatin1Char('/'));
    record.nFileOffset = quint16(slash + 1);
    // The title is written only when it fits with its NUL; otherwise lpstrFileTitle stays as it
    // was and the call still succeeds.
    if (record.nMaxFileTitle > 0) {
        const QString title = chosen->mid(slash + 1);
        if (quint32(title.size()) + 1 <= record.nMaxFileTitle)
            record.lpstrFileTitle =
                title + QChar(u'\0') + record.lpstrFileTitle.mid(title.size() + 1);
    }
    return 1;
}
} // namespace

void setFileDialogResponder(FileDialogResponder r)
{
    responder() = std::move(r);
}

int GetOpenFileNameA(OPENFILENAME& record)
{
    return run(record, FileDialogKind::Open);
}

int GetSaveFileNameA(OPENFILENAME& record)
{
    return run(record, FileDialogKind::Save);
}

quintptr appInstance()
{
    // A stable, non-zero handle for this process.
    return quintptr(QCoreApplication::applicationPid()) | 0x400000u;
}

} // namespace mh::toolkit
