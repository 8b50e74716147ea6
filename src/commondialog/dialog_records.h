#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// The records of the colour and printer dialogs and the constants that go
// with them. Field names and flag values are those of the classic records, so
// callers fill them field by field; handles are plain numbers, 0 for none, and
// the owner window is a widget.
namespace mh::platform
{

// Colours are RGB values with red in the low byte: r + 256 g + 65536 b.
struct CHOOSECOLOR {
    quint32 lStructSize = 0;
    QWidget* hwndOwner = nullptr;
    quintptr hInstance = 0;
    quint32 rgbResult = 0;
    // Sixteen custom colours, which the dialog shows and may change.
    quint32* lpCustColors = nullptr;
    quint32 Flags = 0;
    quintptr lCustData = 0;
    quintptr lpfnHook = 0;
    QString lpTemplateName;
};

// Size of the record in its 32-bit form.
inline constexpr quint32 kChooseColorSize = 36;
inline constexpr int kCustomColorCount = 16;

inline constexpr quint32 CC_RGBINIT = 0x1;
inline constexpr quint32 CC_FULLOPEN = 0x2;
inline constexpr quint32 CC_PREVENTFULLOPEN = 0x4;
inline constexpr quint32 CC_SHOWHELP = 0x8;

// The page numbers and the copy count are 16-bit fields.
struct PRINTDLG {
    quint32 lStructSize = 0;
    QWidget* hwndOwner = nullptr;
    quintptr hDevMode = 0;
    quintptr hDevNames = 0;
    quintptr hDC = 0;
    quint32 Flags = 0;
    qint16 nFromPage = 0;
    qint16 nToPage = 0;
    qint16 nMinPage = 0;
    qint16 nMaxPage = 0;
    qint16 nCopies = 0;
    quintptr hInstance = 0;
    quintptr lCustData = 0;
    quintptr lpfnPrintHook = 0;
    quintptr lpfnSetupHook = 0;
    QString lpPrintTemplateName;
    QString lpSetupTemplateName;
    quintptr hPrintTemplate = 0;
    quintptr hSetupTemplate = 0;
};

// Size of the record in its packed 32-bit form.
inline constexpr quint32 kPrintDlgSize = 66;

inline constexpr quint32 PD_ALLPAGES = 0x0;
inline constexpr quint32 PD_SELECTION = 0x1;
inline constexpr quint32 PD_PAGENUMS = 0x2;
inline constexpr quint32 PD_NOSELECTION = 0x4;
inline constexpr quint32 PD_NOPAGENUMS = 0x8;
inline constexpr quint32 PD_COLLATE = 0x10;
inline constexpr quint32 PD_PRINTTOFILE = 0x20;
inline constexpr quint32 PD_PRINTSETUP = 0x40;
inline constexpr quint32 PD_RETURNDC = 0x100;
inline constexpr quint32 PD_RETURNDEFAULT = 0x400;
inline constexpr quint32 PD_DISABLEPRINTTOFILE = 0x80000;
inline constexpr quint32 PD_HIDEPRINTTOFILE = 0x100000;

// Extended error codes of the dialog routines.
inline constexpr quint32 CDERR_STRUCTSIZE = 0x1;

// Help commands.
inline constexpr quint32 HELP_CONTEXT = 0x1;
inline constexpr quint32 HELP_QUIT = 0x2;
inline constexpr quint32 HELP_CONTENTS = 0x3;

} // namespace mh::platform
