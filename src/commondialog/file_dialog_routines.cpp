#include "commondialog/dialog_routines.h"
#include "shell/file_dialogs.h"

namespace mh::platform
{

namespace
{
OpenFileNameSeam& openSeam()
{
    static OpenFileNameSeam instance;
    return instance;
}

OpenFileNameSeam& saveSeam()
{
    static OpenFileNameSeam instance;
    return instance;
}

QString withoutTrailingSpaces(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
        --end;
    text.truncate(end);
    return text;
}

int runToolkitDialog(OPENFILENAME& record, toolkit::FileDialogKind kind)
{
    setExtendedError(0);
    if (record.lStructSize != kOpenFileNameSize) {
        setExtendedError(CDERR_STRUCTSIZE);
        return 0;
    }
    // The buffer pads the starting name with spaces up to its size. A file
    // name here may end in spaces, so the dialog is shown the name without
    // them; otherwise accepting it unchanged would name a different file.
    OPENFILENAME shown = record;
    const QString initial = withoutTrailingSpaces(cutAtNul(record.lpstrFile));
    shown.lpstrFile =
        initial +
        QString(qMax<qsizetype>(1, record.lpstrFile.size() - initial.size()), QChar(u'\0'));

    const int result = kind == toolkit::FileDialogKind::Open ? toolkit::GetOpenFileNameA(shown)
                                                             : toolkit::GetSaveFileNameA(shown);
    if (result == 0)
        return 0;
    // The dialog writes the path and its NUL over the start of the caller's
    // buffer and leaves the rest.
    const QString path = cutAtNul(shown.lpstrFile);
    record.lpstrFile = path + QChar(u'\0') + record.lpstrFile.mid(path.size() + 1);
    record.lpstrFileTitle = shown.lpstrFileTitle;
    record.nFileOffset = shown.nFileOffset;
    record.nFileExtension = shown.nFileExtension;
    record.nFilterIndex = shown.nFilterIndex;
    record.Flags = shown.Flags;
    return result;
}
} // namespace

int GetOpenFileNameA(OPENFILENAME& record)
{
    if (openSeam())
        return openSeam()(record);
    return runToolkitDialog(record, toolkit::FileDialogKind::Open);
}

int GetSaveFileNameA(OPENFILENAME& record)
{
    if (saveSeam())
        return saveSeam()(record);
    return runToolkitDialog(record, toolkit::FileDialogKind::Save);
}

void setGetOpenFileNameSeam(OpenFileNameSeam seam)
{
    openSeam() = std::move(seam);
}

void setGetSaveFileNameSeam(OpenFileNameSeam seam)
{
    saveSeam() = std::move(seam);
}

} // namespace mh::platform
