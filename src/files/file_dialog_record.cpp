/*
 * Builds the NUL-separated filter strings and the OPENFILENAME record that the open and save
 * dialogs use, and names a saved page with .htm; fileDialogRecord takes the filter built here.
 */
#include "files/file_dialog_record.h"

namespace mh
{

namespace
{
constexpr quint32 kBufferSize = 256;

QString filterOf(std::initializer_list<QString> parts)
{
    // A NUL follows every part, so the parts "HTM File(*.htm)" and "*.htm" become "HTM
    // File(*.htm)\0*.htm\0".
    QString filter;
    for (const QString& part : parts)
        filter += part + QChar(u'\0');
    return filter;
}
} // namespace

QString saveDialogFilter()
{
    return filterOf({QStringLiteral("HTM File(*.htm)"), QStringLiteral("*.htm"),
                     QStringLiteral("全てのﾌｧｲﾙ(*.*)"), QStringLiteral("*.*")});
}

QString openDialogFilter()
{
    return filterOf({QStringLiteral("HTMﾌｧｲﾙ(*.HTM)"), QStringLiteral("*.htm"),
                     QStringLiteral("全てのﾌｧｲﾙ(*.*)"), QStringLiteral("*.*")});
}

OPENFILENAME fileDialogRecord(QWidget* hwndOwner, quintptr hInstance, const QString& filter,
                              const QString& initialDir)
{
    OPENFILENAME record;
    record.lStructSize = kOpenFileNameSize;
    record.hwndOwner = hwndOwner;
    record.hInstance = hInstance;
    record.lpstrFilter = filter;
    record.nFilterIndex = 1;
    // Both buffers start as 256 NUL characters, and nMaxFile and nMaxFileTitle carry the same
    // count, so each size matches its buffer.
    record.lpstrFile = QString(kBufferSize, QChar(u'\0'));
    record.nMaxFile = kBufferSize;
    record.lpstrFileTitle = QString(kBufferSize, QChar(u'\0'));
    record.nMaxFileTitle = kBufferSize;
    record.lpstrInitialDir = initialDir;
    record.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return record;
}

QString withHtmExtension(const QString& path)
{
    if (path.endsWith(QStringLiteral(".htm"), Qt::CaseSensitive))
        return path;
    return path + QStringLiteral(".htm");
}

} // namespace mh
