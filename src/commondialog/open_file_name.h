#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace mh
{

// The record handed to the open and save dialogs. Field names and flag values
// are those of the classic dialog record, so callers fill it field by field;
// strings are held as characters (paths on this system may use any
// character), buffers as strings of the stated size padded with NULs.
struct OPENFILENAME {
    quint32 lStructSize = 0;
    QWidget* hwndOwner = nullptr;
    quintptr hInstance = 0;
    QString lpstrFilter; // pairs of (name, pattern), each part NUL-terminated
    QString lpstrCustomFilter;
    quint32 nMaxCustFilter = 0;
    quint32 nFilterIndex = 0;
    QString lpstrFile;
    quint32 nMaxFile = 0;
    QString lpstrFileTitle;
    quint32 nMaxFileTitle = 0;
    QString lpstrInitialDir;
    QString lpstrTitle;
    quint32 Flags = 0;
    quint16 nFileOffset = 0;
    quint16 nFileExtension = 0;
    QString lpstrDefExt;
    quintptr lCustData = 0;
    quintptr lpfnHook = 0;
    QString lpTemplateName;
};

// Size of the record in its 32-bit ANSI form.
inline constexpr quint32 kOpenFileNameSize = 76;

inline constexpr quint32 OFN_READONLY = 0x1;
inline constexpr quint32 OFN_OVERWRITEPROMPT = 0x2;
inline constexpr quint32 OFN_HIDEREADONLY = 0x4;
inline constexpr quint32 OFN_NOCHANGEDIR = 0x8;
inline constexpr quint32 OFN_ALLOWMULTISELECT = 0x200;
inline constexpr quint32 OFN_PATHMUSTEXIST = 0x800;
inline constexpr quint32 OFN_FILEMUSTEXIST = 0x1000;
inline constexpr quint32 OFN_EXPLORER = 0x80000;

// Splits a filter string ("name\0pattern\0name\0pattern\0") into Qt name
// filters such as "HTM File(*.htm) (*.htm)"; patterns separated by ';' stay
// together. An unpaired trailing name is dropped.
QStringList nameFiltersFromFilter(const QString& filter);

// The text of a NUL-padded buffer up to its first NUL.
QString cutAtNul(const QString& buffer);

} // namespace mh
