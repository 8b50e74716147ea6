#pragma once

#include "commondialog/dialog_records.h"
#include "commondialog/open_file_name.h"

#include <functional>

// The dialog routines that C_CommonDialog calls. Each takes its filled record,
// shows the dialog and writes the user's choice back into the record; the
// result is 1 when the user confirmed and 0 when the user cancelled or the
// call failed, CommDlgExtendedError() then telling which failure it was.
namespace mh::platform
{

// The open and save dialogs of the toolkit layer. The name in the file buffer
// is shown without the spaces that pad it.
int GetOpenFileNameA(OPENFILENAME& record);
int GetSaveFileNameA(OPENFILENAME& record);

// The colour dialog. rgbResult is the starting colour when Flags hold
// CC_RGBINIT (black otherwise) and the chosen colour after 1; the custom
// colours are shown and written back.
int ChooseColorA(CHOOSECOLOR& record);

// The printer dialog, or the page setup dialog when Flags hold PD_PRINTSETUP.
// Page range, copies, collation and the selection choice go both ways;
// nMinPage..nMaxPage limits the page numbers. No device context, device mode
// or device names are returned: hDC, hDevMode and hDevNames stay as given.
// With PD_RETURNDEFAULT nothing is shown and the result is 1.
int PrintDlgA(PRINTDLG& record);

// The failure code of the last dialog routine, 0 after a success or cancel.
quint32 CommDlgExtendedError();
// Called by the routines of this layer as each one ends.
void setExtendedError(quint32 code);

// Test seams: each sees the record, may write into it as the dialog would,
// and returns the scripted result in place of the routine; the extended error
// seam returns the scripted code. Pass nullptr to restore the routine.
using OpenFileNameSeam = std::function<int(OPENFILENAME& record)>;
void setGetOpenFileNameSeam(OpenFileNameSeam seam);
void setGetSaveFileNameSeam(OpenFileNameSeam seam);
using ChooseColorSeam = std::function<int(CHOOSECOLOR& record)>;
void setChooseColorSeam(ChooseColorSeam seam);
using PrintDlgSeam = std::function<int(PRINTDLG& record)>;
void setPrintDlgSeam(PrintDlgSeam seam);
using ExtendedErrorSeam = std::function<quint32()>;
void setExtendedErrorSeam(ExtendedErrorSeam seam);

} // namespace mh::platform
