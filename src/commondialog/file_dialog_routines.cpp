#include "commondialog/dialog_routines.h"
#include "toolkit/file_dialogs.h"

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

// The path the toolkit's dialog returns, written into the record as the
// classic routine does: the path and its NUL over the start of the caller's
// buffer, the rest left; a path that does not fit the buffer fails like a
// cancel.
int runToolkitDialog(OPENFILENAME& record, toolkit::FileDialogKind kind)
{
    setExtendedError(0);
    if (record.lStructSize != kOpenFileNameSize) {
        setExtendedError(CDERR_STRUCTSIZE);
        return 0;
    }
    toolkit::FileRequest request;
    request.owner = record.hwndOwner;
    request.title = record.lpstrTitle;
    request.filters = nameFiltersFromFilter(record.lpstrFilter);
    request.selectedFilter = int(record.nFilterIndex) - 1;
    request.folder = record.lpstrInitialDir;
    // The buffer pads the starting name with spaces up to its size. A file
    // name here may end in spaces, so the dialog is shown the name without
    // them; otherwise accepting it unchanged would name a different file.
    request.suggestedName = withoutTrailingSpaces(cutAtNul(record.lpstrFile));
    const std::optional<QString> chosen = kind == toolkit::FileDialogKind::Open
                                              ? toolkit::askOpenPath(toolkit::OpenRequest{request})
                                              : toolkit::askSavePath(toolkit::SaveRequest{request});
    if (!chosen || quint32(chosen->size()) + 1 > record.nMaxFile)
        return 0;
    record.lpstrFile = *chosen + QChar(u'\0') + record.lpstrFile.mid(chosen->size() + 1);
    const int slash = chosen->lastIndexOf(QLatin1Char('/'));
    record.nFileOffset = quint16(slash + 1);
    if (record.nMaxFileTitle > 0) {
        const QString title = chosen->mid(slash + 1);
        if (quint32(title.size()) + 1 <= record.nMaxFileTitle)
            record.lpstrFileTitle =
                title + QChar(u'\0') + record.lpstrFileTitle.mid(title.size() + 1);
    }
    return 1;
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
