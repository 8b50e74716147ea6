/*
 * Implements the Show methods: each resets APIReturn and ExtendedError, fills a dialog record from
 * the properties, calls the matching platform routine and, on a result of 1, copies the record's
 * outputs back. A result of 0 raises CommonDialogError only when CancelError is set, and other
 * results store CommDlgExtendedError. endQuietlyOnFailure lets the helpers' exceptions end a
 * method silently while the cancel error still reaches the caller.
 */
#include "commondialog/c_common_dialog.h"
#include "commondialog/common_dialog_error.h"
#include "commondialog/dialog_routines.h"
#include "commondialog/dialog_text.h"
#include "commondialog/global_memory.h"
#include "commondialog/win_help.h"

#include <array>
#include <exception>

namespace mh
{

using commondialog::CutAtNull;

namespace
{
// After a confirmed dialog, CutAtNull reads the title back from the start of this NUL-filled
// buffer, so a title the routine did not write reads back as an empty string.
constexpr quint32 kFileTitleSize = 256;
// Every custom colour starts as 0xFFFFFF, which in the r + 256 g + 65536 b layout is 255 in each
// channel.
constexpr quint32 kWhite = 0xFFFFFF;

// Runs the steps of a Show method. The cancel error goes on to the caller;
// any other failure ends the method where it happened.
template <typename Steps> void endQuietlyOnFailure(Steps steps)
{
    // CommonDialogError derives from std::runtime_error, so its handler must come first; with the
    // std::exception handler first, the cancel error would be swallowed.
    try {
        steps();
    } catch (const CommonDialogError&) {
        throw;
    } catch (const std::exception&) {
    }
}

// Unlocks and frees a memory block when the method ends, however it ends.
class BlockRelease
{
public:
    explicit BlockRelease(platform::HGLOBAL block) : m_block(block) {}
    ~BlockRelease()
    {
        if (m_locked)
            platform::GlobalUnlock(m_block);
        platform::GlobalFree(m_block);
    }
    BlockRelease(const BlockRelease&) = delete;
    BlockRelease& operator=(const BlockRelease&) = delete;

    void* lock()
    {
        void* address = platform::GlobalLock(m_block);
        m_locked = address != nullptr;
        return address;
    }

private:
    platform::HGLOBAL m_block;
    bool m_locked = false;
};
} // namespace

void C_CommonDialog::ShowOpen()
{
    m_Action = OpenKind;
    ShowFileDialog(OpenKind);
}

void C_CommonDialog::ShowSave()
{
    m_Action = SaveKind;
    ShowFileDialog(SaveKind);
}

void C_CommonDialog::ShowFileDialog(FileDialogKind kind)
{
    // These are cleared before any step, so a method that ends early reports 0 rather than the
    // previous call's values.
    m_APIReturn = 0;
    m_ExtendedError = 0;
    endQuietlyOnFailure([&] {
        // A MaxFileSize of 0 or less gives 255; above kLargestFileBuffer this throws, and the
        // method ends with APIReturn 0.
        const qint32 size = commondialog::fileBufferSize(m_MaxFileSize);
        OPENFILENAME record;
        record.lStructSize = kOpenFileNameSize;
        record.hwndOwner = m_hwndOwner;
        record.lpstrFilter = commondialog::ConvertFilter(m_Filter);
        record.nFilterIndex = quint32(qint32(m_FilterIndex));
        // With size 255 and the name a.htm, the buffer is a.htm, 249 spaces and a NUL: 255
        // characters, matching nMaxFile.
        record.lpstrFile = commondialog::fileNameBuffer(m_FileName, size);
        record.nMaxFile = quint32(size);
        record.lpstrFileTitle = QString(kFileTitleSize, QChar(u'\0'));
        record.nMaxFileTitle = kFileTitleSize;
        record.lpstrInitialDir = m_InitDir;
        record.lpstrTitle = m_DialogTitle;
        record.Flags = quint32(m_flags);
        record.lpstrDefExt = m_DefaultExt;

        m_APIReturn = kind == OpenKind ? platform::GetOpenFileNameA(record)
                                       : platform::GetSaveFileNameA(record);
        if (m_APIReturn == 1) {
            // If the returned buffer holds no NUL, CutAtNull throws, and the method ends with
            // APIReturn 1 but FileName and FileTitle unchanged.
            m_FileName = CutAtNull(record.lpstrFile);
            m_FileTitle = CutAtNull(record.lpstrFileTitle);
        } else if (m_APIReturn == 0) {
            // Without CancelError, a cancel leaves both APIReturn and ExtendedError at 0.
            if (m_CancelError)
                throw CommonDialogError(kCancelErrorNumber, QString());
        } else {
            m_ExtendedError = qint32(platform::CommDlgExtendedError());
        }
    });
}

void C_CommonDialog::ShowColor()
{
    m_Action = 3;
    m_APIReturn = 0;
    m_ExtendedError = 0;
    endQuietlyOnFailure([&] {
        std::array<quint32, platform::kCustomColorCount> customColors;
        customColors.fill(kWhite);
        const platform::HGLOBAL block = platform::GlobalAlloc(
            platform::GMEM_MOVEABLE | platform::GMEM_ZEROINIT, quint32(sizeof customColors));
        if (block == 0)
            return;
        // The guard is made after the zero check, so a failed allocation never reaches GlobalFree;
        // from here, every return frees the block.
        BlockRelease release(block);
        void* address = release.lock();
        if (!address)
            return;
        platform::RtlMoveMemory(address, customColors.data(), sizeof customColors);

        platform::CHOOSECOLOR record;
        record.lStructSize = platform::kChooseColorSize;
        record.hwndOwner = m_hwndOwner;
        // The dialog starts from this colour only when flags hold CC_RGBINIT.
        record.rgbResult = quint32(m_Color);
        // The dialog reads and may rewrite the custom colours through this address; they are freed
        // with the block, so every call starts again from sixteen white ones.
        record.lpCustColors = static_cast<quint32*>(address);
        record.Flags = quint32(m_flags);

        m_APIReturn = platform::ChooseColorA(record);
        if (m_APIReturn == 1) {
            m_Color = qint32(record.rgbResult);
        } else if (m_APIReturn == 0) {
            if (m_CancelError)
                throw CommonDialogError(kColorCancelErrorNumber, QStringLiteral("Cancel Pressed"));
        } else {
            m_ExtendedError = qint32(platform::CommDlgExtendedError());
        }
    });
}

void C_CommonDialog::ShowPrinter()
{
    m_Action = 5;
    m_APIReturn = 0;
    m_ExtendedError = 0;
    endQuietlyOnFailure([&] {
        using commondialog::toInt16;
        platform::PRINTDLG record;
        record.lStructSize = platform::kPrintDlgSize;
        record.hwndOwner = m_hwndOwner;
        record.hDC = m_hdc;
        record.Flags = quint32(m_flags);
        // toInt16 throws outside -32768..32767, so Copies of 40000 ends the method before the
        // dialog is shown, with APIReturn staying 0.
        record.nFromPage = toInt16(m_FromPage);
        record.nToPage = toInt16(m_ToPage);
        record.nMinPage = toInt16(m_Min);
        record.nMaxPage = toInt16(m_Max);
        record.nCopies = toInt16(m_Copies);

        m_APIReturn = platform::PrintDlgA(record);
        if (m_APIReturn == 1) {
            m_FromPage = record.nFromPage;
            m_ToPage = record.nToPage;
            m_Min = record.nMinPage;
            m_Max = record.nMaxPage;
            m_Copies = record.nCopies;
            m_hdc = record.hDC;
        } else if (m_APIReturn == 0) {
            if (m_CancelError)
                throw CommonDialogError(kCancelErrorNumber, QString());
        } else {
            m_ExtendedError = qint32(platform::CommDlgExtendedError());
        }
    });
}

void C_CommonDialog::ShowHelp()
{
    m_Action = 6;
    m_APIReturn = 0;
    m_ExtendedError = 0;
    endQuietlyOnFailure([&] {
        // HelpContext and HelpKey are not passed, and the last argument is always 0.
        m_APIReturn = platform::WinHelpA(m_hwndOwner, m_HelpFile, quint32(m_HelpCommand), 0);
    });
    // Read whatever the call did, failed or not.
    endQuietlyOnFailure([&] { m_ExtendedError = qint32(platform::CommDlgExtendedError()); });
}

} // namespace mh
