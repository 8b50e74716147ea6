// The dialog routines on Qt: the file dialogs through the toolkit layer, the
// colour and printer dialogs as real forms, help through the desktop, and the
// memory blocks. Dialogs are answered through the toolkit's seams.

#include "commondialog/c_common_dialog.h"
#include "commondialog/common_dialog_error.h"
#include "commondialog/dialog_routines.h"
#include "commondialog/global_memory.h"
#include "commondialog/win_help.h"
#include "support/seams.h"

#include <QColorDialog>
#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTest>
#include <array>
#include <cstring>
#include <optional>

using namespace mh;
using namespace mh::platform;

namespace
{

// NUL character used to build the records' string buffers: a NUL ends the text in lpstrFile and
// lpstrFileTitle, and separates the parts of lpstrFilter, where two NULs in a row end the list.
const QChar nul(u'\0');

// Runs the show call and returns the CommonDialogError it throws, or nullopt if it returns
// normally; any other exception still propagates. Cancel tests use it with CancelError set to read
// the error's number and description.
std::optional<CommonDialogError> errorFrom(const std::function<void()>& show)
{
    try {
        show();
    } catch (const CommonDialogError& error) {
        return error;
    }
    return std::nullopt;
}

// Gives PrintDlgA a record it accepts, with lStructSize set to kPrintDlgSize; the other fields
// keep what PRINTDLG's default construction gives them, and callers set only what their case
// needs.
PRINTDLG printRecord(quint32 flags)
{
    PRINTDLG record;
    record.lStructSize = kPrintDlgSize;
    record.Flags = flags;
    return record;
}

} // namespace

// Each slot installs its own Seams, so the toolkit's dialogs and the desktop are answered from
// queued results or callbacks instead of a user.
class CommonDialogRoutinesTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs fileDialogs twice, once through ShowOpen and once through ShowSave, since both should
    // map the same fields onto the request.
    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }

    // The toolkit's dialog is shown the starting name without its padding,
    // and the chosen path comes back as the file name and title.
    void fileDialogs()
    {
        QFETCH(bool, save);
        Seams seams;
        // Queues one path for the next file dialog to return; a queued nullopt stands for a
        // cancel.
        seams.choose({QStringLiteral("/tmp/サイト/top page.htm")});
        C_CommonDialog d;
        d.setFileName(QStringLiteral("index.htm"));
        // Each display text and pattern pair is split by '|' and reaches the toolkit as "text
        // (pattern)".
        d.setFilter(QStringLiteral("HTML|*.htm|すべて|*.*"));
        // FilterIndex counts from 1 and the toolkit's selectedFilter counts from 0, so 2 here is
        // expected to arrive as 1.
        d.setFilterIndex(2);
        d.setDialogTitle(QStringLiteral("開く"));
        d.setInitDir(QStringLiteral("/tmp"));
        save ? d.ShowSave() : d.ShowOpen();

        QCOMPARE(seams.fileDialogs.size(), 1);
        const Seams::FileRequest& request = seams.fileDialogs.first();
        QCOMPARE(request.kind,
                 save ? toolkit::FileDialogKind::Save : toolkit::FileDialogKind::Open);
        QCOMPARE(request.request.suggestedName, QStringLiteral("index.htm"));
        QCOMPARE(request.request.filters,
                 QStringList({QStringLiteral("HTML (*.htm)"), QStringLiteral("すべて (*.*)")}));
        QCOMPARE(request.request.selectedFilter, 1);
        QCOMPARE(request.request.title, QStringLiteral("開く"));
        QCOMPARE(request.request.folder, QStringLiteral("/tmp"));
        // APIReturn 1 means a file was chosen, and ExtendedError 0 means no code was left behind.
        QCOMPARE(d.APIReturn(), 1);
        QCOMPARE(d.ExtendedError(), 0);
        QCOMPARE(d.FileName(), QStringLiteral("/tmp/サイト/top page.htm"));
        // FileTitle is the text after the last '/' of the chosen path.
        QCOMPARE(d.FileTitle(), QStringLiteral("top page.htm"));
    }

    void fileDialogNoFile_data()
    {
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::addColumn<int>("maxFileSize");
        QTest::newRow("cancelled") << std::optional<QString>() << 0;
        // "/tmp/a.htm" is 10 characters, and MaxFileSize 10 leaves no room for its NUL, so the
        // choice is dropped as if cancelled.
        QTest::newRow("path longer than the buffer")
            << std::optional<QString>(QStringLiteral("/tmp/a.htm")) << 10;
    }

    // Both count as a cancel: error 2001 with CancelError, and the file name
    // stays.
    void fileDialogNoFile()
    {
        QFETCH(std::optional<QString>, chosen);
        QFETCH(int, maxFileSize);
        Seams seams;
        seams.choose({chosen});
        C_CommonDialog d;
        d.setFileName(QStringLiteral("a.htm"));
        d.setMaxFileSize(maxFileSize);
        // With CancelError set, a cancel throws a CommonDialogError instead of returning quietly
        // with APIReturn 0.
        d.setCancelError(true);
        const std::optional<CommonDialogError> error = errorFrom([&] { d.ShowOpen(); });
        QVERIFY(error);
        QCOMPARE(error->number(), 2001);
        QCOMPARE(d.APIReturn(), 0);
        QCOMPARE(d.FileName(), QStringLiteral("a.htm"));
        // A cancel, or a path that does not fit, leaves no extended error code, which separates it
        // from a malformed record.
        QCOMPARE(CommDlgExtendedError(), 0u);
    }

    // The routine writes the path and its NUL over the start of the caller's
    // buffer and leaves the rest of it.
    void fileBufferTail()
    {
        Seams seams;
        seams.choose({QStringLiteral("/b.htm")});
        OPENFILENAME record;
        record.lStructSize = kOpenFileNameSize;
        // "abc", ten spaces and a NUL make 14 characters, matching nMaxFile. The suggested name
        // arrives as "abc", so the padding after the text is not passed on.
        record.lpstrFile = QStringLiteral("abc") + QString(10, QLatin1Char(' ')) + nul;
        record.nMaxFile = 14;
        record.lpstrFileTitle = QString(8, nul);
        record.nMaxFileTitle = 8;
        QCOMPARE(GetSaveFileNameA(record), 1);
        QCOMPARE(seams.fileDialogs.first().request.suggestedName, QStringLiteral("abc"));
        // "/b.htm" and its NUL take 7 of the 14 places, overwriting "abc" and four spaces; the
        // remaining 6 spaces and the final NUL are untouched.
        QCOMPARE(record.lpstrFile,
                 QStringLiteral("/b.htm") + nul + QString(6, QLatin1Char(' ')) + nul);
        // "b.htm" is 5 characters, and with its NUL and the buffer's 2 untouched NULs it fills all
        // 8 places of lpstrFileTitle.
        QCOMPARE(record.lpstrFileTitle, QStringLiteral("b.htm") + QString(3, nul));
        // nFileOffset is the index where the name starts in the path: "/b.htm" has one '/' before
        // "b.htm", so it is 1.
        QCOMPARE(record.nFileOffset, quint16(1));
    }

    void fileDialogFillsTheBufferOrFails_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("result");
        QTest::newRow("short path") << QStringLiteral("/home/u/ページ.htm") << 1;
        // "/", 250 letters and ".htm" make 255 characters; with the NUL that is exactly nMaxFile
        // 256. One more letter makes 256 characters plus a NUL, which do not fit, so the call
        // returns 0.
        QTest::newRow("255 characters fit")
            << (QStringLiteral("/") + QString(250, QLatin1Char('a')) + QStringLiteral(".htm")) << 1;
        QTest::newRow("256 characters do not")
            << (QStringLiteral("/") + QString(251, QLatin1Char('a')) + QStringLiteral(".htm")) << 0;
        QTest::newRow("cancel") << QString() << 0;
    }
    void fileDialogFillsTheBufferOrFails()
    {
        QFETCH(QString, chosen);
        QFETCH(int, result);
        Seams seams;
        // An empty chosen marks the cancel row and is queued as nullopt.
        seams.choose({chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen)});
        OPENFILENAME record;
        record.lStructSize = kOpenFileNameSize;
        record.lpstrFile = QString(256, nul);
        record.nMaxFile = 256;
        // NUL-separated filter: the display text is kept whole even though it already names the
        // pattern, so the toolkit sees "(*.htm)" twice.
        record.lpstrFilter = QStringLiteral("HTM File(*.htm)") + nul + "*.htm" + nul;
        QCOMPARE(GetSaveFileNameA(record), result);
        QCOMPARE(seams.fileDialogs.size(), 1);
        QCOMPARE(seams.fileDialogs[0].kind, toolkit::FileDialogKind::Save);
        QCOMPARE(seams.fileDialogs[0].request.filters,
                 QStringList{QStringLiteral("HTM File(*.htm) (*.htm)")});
        // The buffer keeps its 256 length either way. It starts as all NULs, so on failure
        // cutAtNul finds nothing written and gives an empty string.
        QCOMPARE(record.lpstrFile.size(), 256);
        QCOMPARE(cutAtNul(record.lpstrFile), result ? chosen : QString());
    }

    void filterBecomesNameFilters()
    {
        // The list ends with a double NUL, and the empty part after the last pair adds no filter,
        // so two name filters result.
        const QString filter = QStringLiteral("HTMﾌｧｲﾙ(*.HTM)") + nul + "*.htm" + nul +
                               QStringLiteral("全てのﾌｧｲﾙ(*.*)") + nul + "*.*" + nul + nul;
        QCOMPARE(nameFiltersFromFilter(filter),
                 (QStringList{QStringLiteral("HTMﾌｧｲﾙ(*.HTM) (*.htm)"),
                              QStringLiteral("全てのﾌｧｲﾙ(*.*) (*.*)")}));
    }

    void colorDialog_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QColor>("shown");
        // With CC_RGBINIT the dialog starts at Color, where 0xC08040 holds red in its low byte
        // (0x40), then green 0x80 and blue 0xC0. Without the flag it starts at black.
        QTest::newRow("starting colour") << int(CC_RGBINIT) << QColor(0x40, 0x80, 0xC0);
        QTest::newRow("black without CC_RGBINIT") << 0 << QColor(Qt::black);
    }

    void colorDialog()
    {
        QFETCH(int, flags);
        QFETCH(QColor, shown);
        Seams seams;
        QWidget owner;
        seams.onModal([&](QDialog* form) {
            auto* dialog = qobject_cast<QColorDialog*>(form);
            QVERIFY(dialog);
            QCOMPARE(dialog->parentWidget(), &owner);
            QCOMPARE(dialog->currentColor(), shown);
            // No custom colour block is given through the class, so each custom slot shows white.
            for (int i = 0; i < QColorDialog::customCount(); ++i)
                QCOMPARE(QColorDialog::customColor(i), QColor(Qt::white));
            dialog->setCurrentColor(QColor(10, 20, 30));
            dialog->accept();
        });
        C_CommonDialog d;
        d.sethwndOwner(&owner);
        d.setColor(0xC08040);
        d.setflags(flags);
        d.ShowColor();
        QCOMPARE(seams.modalForms.size(), 1);
        QCOMPARE(d.APIReturn(), 1);
        // Color packs red, green*256 and blue*65536: 10 + 5120 + 1966080 = 1971210.
        QCOMPARE(d.Color(), 10 + 20 * 256 + 30 * 65536);
    }

    void colorDialogCancelled()
    {
        Seams seams;
        // The callback runs on each modal form in place of the user; reject acts as Cancel.
        seams.onModal([](QDialog* form) { form->reject(); });
        C_CommonDialog d;
        d.setColor(0x123456);
        d.setCancelError(true);
        const std::optional<CommonDialogError> error = errorFrom([&] { d.ShowColor(); });
        QVERIFY(error);
        // The colour dialog's cancel raises a different number and a description, unlike the 2001
        // with no description that the file and printer dialogs raise.
        QCOMPARE(error->number(), -2147220610);
        QCOMPARE(error->description(), QStringLiteral("Cancel Pressed"));
        QCOMPARE(d.Color(), 0x123456);
        QCOMPARE(d.APIReturn(), 0);
    }

    // The caller's custom colours are shown, and those the user changes are
    // written back into the caller's block.
    void customColorsBothWays()
    {
        Seams seams;
        std::array<quint32, 16> custom{};
        for (int i = 0; i < 16; ++i)
            custom[i] = quint32(i * 0x010203);
        seams.onModal([&](QDialog* form) {
            QCOMPARE(QColorDialog::customColor(5), QColor(15, 10, 5));
            QColorDialog::setCustomColor(3, QColor(Qt::red));
            form->accept();
        });
        CHOOSECOLOR record;
        record.lStructSize = kChooseColorSize;
        record.lpCustColors = custom.data();
        QCOMPARE(ChooseColorA(record), 1);
        // Slot 3, changed to red in the dialog, comes back with red in the low byte. Slot 5 keeps
        // its value because the user left it alone.
        QCOMPARE(custom[3], 0x0000FFu);
        QCOMPARE(custom[5], 0x050A0Fu);
    }

    // The page fields reach the printer dialog, and what the user sets there
    // comes back.
    void printDialog()
    {
        Seams seams;
        QWidget owner;
        seams.onModal([&](QDialog* form) {
            auto* dialog = qobject_cast<QPrintDialog*>(form);
            QVERIFY(dialog);
            QCOMPARE(dialog->parentWidget(), &owner);
            QCOMPARE(dialog->minPage(), 1);
            QCOMPARE(dialog->maxPage(), 9);
            QCOMPARE(dialog->fromPage(), 2);
            QCOMPARE(dialog->toPage(), 5);
            QCOMPARE(dialog->printRange(), QAbstractPrintDialog::PageRange);
            // control finds the form's child widget by object name; the copies box should start at
            // Copies 3.
            auto* copies = control<QSpinBox>(form, "copies");
            auto* to = control<QSpinBox>(form, "to");
            QVERIFY(copies && to);
            QCOMPARE(copies->value(), 3);
            copies->setValue(2);
            to->setValue(4);
            dialog->accept();
        });
        C_CommonDialog d;
        d.sethwndOwner(&owner);
        // PD_PAGENUMS makes the dialog open on the page range, as checked through printRange in
        // the callback.
        d.setflags(int(PD_PAGENUMS));
        d.setFromPage(2);
        d.setToPage(5);
        d.setMin(1);
        d.setMax(9);
        d.setCopies(3);
        d.ShowPrinter();
        QCOMPARE(seams.modalForms.size(), 1);
        QCOMPARE(d.APIReturn(), 1);
        QCOMPARE(d.FromPage(), 2);
        QCOMPARE(d.ToPage(), 4);
        QCOMPARE(d.Min(), 1);
        QCOMPARE(d.Max(), 9);
        QCOMPARE(d.Copies(), 2);
        // hdc stays 0, so no device context is handed back through the class.
        QCOMPARE(d.hdc(), quintptr(0));
    }

    void printDialogCancelled()
    {
        Seams seams;
        seams.onModal([](QDialog* form) { form->reject(); });
        C_CommonDialog d;
        d.setFromPage(2);
        d.setCancelError(true);
        const std::optional<CommonDialogError> error = errorFrom([&] { d.ShowPrinter(); });
        QVERIFY(error);
        QCOMPARE(error->number(), 2001);
        // The printer cancel has an empty description, unlike the colour dialog's "Cancel
        // Pressed", and FromPage keeps its value.
        QCOMPARE(error->description(), QString());
        QCOMPARE(d.FromPage(), 2);
    }

    void printOptions_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("pageRange");
        QTest::addColumn<bool>("selection");
        QTest::addColumn<bool>("toFile");
        // Each flag removes one option. Equal limits, with min and max both 0, also drop the page
        // range without any flag.
        QTest::newRow("all offered") << 0 << 1 << 9 << true << true << true;
        QTest::newRow("no page numbers") << int(PD_NOPAGENUMS) << 1 << 9 << false << true << true;
        QTest::newRow("equal limits") << 0 << 0 << 0 << false << true << true;
        QTest::newRow("no selection") << int(PD_NOSELECTION) << 1 << 9 << true << false << true;
        QTest::newRow("no print to file")
            << int(PD_HIDEPRINTTOFILE) << 1 << 9 << true << true << false;
    }

    void printOptions()
    {
        QFETCH(int, flags);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, pageRange);
        QFETCH(bool, selection);
        QFETCH(bool, toFile);
        Seams seams;
        seams.onModal([&](QDialog* form) {
            auto* dialog = qobject_cast<QPrintDialog*>(form);
            QVERIFY(dialog);
            QCOMPARE(dialog->testOption(QAbstractPrintDialog::PrintPageRange), pageRange);
            QCOMPARE(dialog->testOption(QAbstractPrintDialog::PrintSelection), selection);
            QCOMPARE(dialog->testOption(QAbstractPrintDialog::PrintToFile), toFile);
            form->reject();
        });
        PRINTDLG record = printRecord(quint32(flags));
        record.nMinPage = qint16(min);
        record.nMaxPage = qint16(max);
        // Every row rejects the form, so PrintDlgA returns 0 once the options have been checked.
        QCOMPARE(PrintDlgA(record), 0);
        QCOMPARE(seams.modalForms.size(), 1);
    }

    // The selection choice and collation go both ways through the flags.
    void printSelectionAndCollation()
    {
        Seams seams;
        seams.onModal([](QDialog* form) {
            auto* dialog = qobject_cast<QPrintDialog*>(form);
            QVERIFY(dialog);
            QCOMPARE(dialog->printRange(), QAbstractPrintDialog::Selection);
            form->accept();
        });
        // PD_SELECTION opens the dialog on the selection range. After accept the flags still carry
        // SELECTION and COLLATE but not PAGENUMS, and nCopies stays 2.
        PRINTDLG record = printRecord(PD_SELECTION | PD_COLLATE);
        record.nCopies = 2;
        QCOMPARE(PrintDlgA(record), 1);
        QCOMPARE(record.Flags & (PD_SELECTION | PD_PAGENUMS | PD_COLLATE),
                 PD_SELECTION | PD_COLLATE);
        QCOMPARE(record.nCopies, qint16(2));
    }

    void printSetupAndDefault()
    {
        Seams seams;
        seams.onModal([](QDialog* form) {
            QVERIFY(qobject_cast<QPageSetupDialog*>(form));
            form->accept();
        });
        // PD_PRINTSETUP shows a page setup form instead of the print dialog.
        PRINTDLG setup = printRecord(PD_PRINTSETUP);
        QCOMPARE(PrintDlgA(setup), 1);
        QCOMPARE(seams.modalForms.size(), 1);

        // PD_RETURNDEFAULT returns 1 without showing a form, so the count of modal forms stays at
        // 1.
        PRINTDLG defaults = printRecord(PD_RETURNDEFAULT);
        QCOMPARE(PrintDlgA(defaults), 1);
        QCOMPARE(seams.modalForms.size(), 1);
    }

    // A record of the wrong size shows nothing and leaves its code for
    // CommDlgExtendedError; the next good call clears it.
    void wrongRecordSize()
    {
        Seams seams;
        OPENFILENAME file;
        // lStructSize is never set here, so this record's size check fails; printer below gets 64,
        // which is also refused.
        file.lpstrFile = QString(10, nul);
        file.nMaxFile = 10;
        QCOMPARE(GetOpenFileNameA(file), 0);
        QCOMPARE(CommDlgExtendedError(), CDERR_STRUCTSIZE);
        CHOOSECOLOR colour;
        QCOMPARE(ChooseColorA(colour), 0);
        QCOMPARE(CommDlgExtendedError(), CDERR_STRUCTSIZE);
        PRINTDLG printer;
        printer.lStructSize = 64;
        QCOMPARE(PrintDlgA(printer), 0);
        QCOMPARE(CommDlgExtendedError(), CDERR_STRUCTSIZE);
        QVERIFY(seams.fileDialogs.isEmpty());
        QVERIFY(seams.modalForms.isEmpty());

        // Through the class, a later help call reads the code that is left.
        C_CommonDialog d;
        d.setHelpFile(QStringLiteral("help.html"));
        d.ShowHelp();
        QCOMPARE(d.ExtendedError(), qint32(CDERR_STRUCTSIZE));

        seams.choose({std::nullopt});
        file.lStructSize = kOpenFileNameSize;
        // Once the size is right, even a cancelled dialog resets the extended error code to 0.
        QCOMPARE(GetOpenFileNameA(file), 0);
        QCOMPARE(CommDlgExtendedError(), 0u);
    }

    void help_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("opened");
        // A relative help file is resolved against the current directory before it is opened.
        QTest::newRow("relative file")
            << QStringLiteral("help/マニュアル.html") << int(HELP_CONTENTS) << 1
            << QDir::current().absoluteFilePath(QStringLiteral("help/マニュアル.html"));
        QTest::newRow("absolute file")
            << QStringLiteral("/usr/share/doc/a.html") << int(HELP_CONTEXT) << 1
            << QStringLiteral("/usr/share/doc/a.html");
        // HELP_QUIT succeeds with 1 but opens nothing, while an empty help file fails with 0.
        QTest::newRow("quit opens nothing")
            << QStringLiteral("a.html") << int(HELP_QUIT) << 1 << QString();
        QTest::newRow("no file") << QString() << int(HELP_CONTENTS) << 0 << QString();
    }

    // Help opens the file with the desktop's program.
    void help()
    {
        QFETCH(QString, file);
        QFETCH(int, command);
        QFETCH(int, result);
        QFETCH(QString, opened);
        Seams seams;
        QWidget owner;
        C_CommonDialog d;
        d.sethwndOwner(&owner);
        d.setHelpFile(file);
        d.setHelpCommand(command);
        d.ShowHelp();
        // After ShowHelp, Action reads 6 in every row.
        QCOMPARE(d.Action(), qint16(6));
        QCOMPARE(d.APIReturn(), result);
        QCOMPARE(seams.shellRequests.size(), opened.isEmpty() ? 0 : 1);
        if (!opened.isEmpty()) {
            const toolkit::ShellExecuteRequest& request = seams.shellRequests.first();
            QCOMPARE(request.owner, &owner);
            QCOMPARE(request.operation, QStringLiteral("open"));
            QCOMPARE(request.file, opened);
            // The file is opened with the "open" operation in a normally shown window, owned by
            // hwndOwner.
            QCOMPARE(request.showCommand, toolkit::SW_SHOWNORMAL);
        }
    }

    void memoryBlocks()
    {
        // Compares with the count before, so blocks allocated elsewhere do not affect the check.
        const std::size_t before = liveGlobalBlocks();
        const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
        QVERIFY(block != 0);
        QCOMPARE(liveGlobalBlocks(), before + 1);
        auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
        QVERIFY(bytes);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(bytes[i], 0);
        QCOMPARE(GlobalLock(block), static_cast<void*>(bytes));
        // The block was locked twice, and GlobalUnlock reports whether it is still locked: the
        // first unlock leaves one lock (true), the second none (false), and later unlocks stay
        // false.
        QVERIFY(GlobalUnlock(block));
        QVERIFY(!GlobalUnlock(block));
        QVERIFY(!GlobalUnlock(block));

        const char text[] = "abcdef";
        RtlMoveMemory(bytes, text, sizeof text);
        // Copying "abcd" to offset 2 over itself gives "ababcd", as if the source were read before
        // being overwritten; the NUL at offset 6 from the first copy ends the string.
        RtlMoveMemory(bytes + 2, bytes, 4); // overlapping
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes)), QByteArray("ababcd"));

        const HGLOBAL other = GlobalAlloc(0, 8);
        QVERIFY(other != 0 && other != block);
        // Freeing returns 0 on success. A second free of the same handle returns the handle
        // itself, and locking a freed handle gives null.
        QCOMPARE(GlobalFree(block), HGLOBAL(0));
        QCOMPARE(GlobalFree(block), block);
        QCOMPARE(GlobalLock(block), nullptr);
        QCOMPARE(GlobalFree(other), HGLOBAL(0));
        QCOMPARE(liveGlobalBlocks(), before);

        // A moveable block of size 0 has no memory to lock, so GlobalLock gives null, but
        // GlobalFree still succeeds.
        const HGLOBAL empty = GlobalAlloc(GMEM_MOVEABLE, 0);
        QCOMPARE(GlobalLock(empty), nullptr);
        QCOMPARE(GlobalFree(empty), HGLOBAL(0));
    }
};

// QTEST_MAIN supplies main, which runs every slot and data row of the class.
QTEST_MAIN(CommonDialogRoutinesTest)
#include "tst_commondialog_routines.moc"
