// C_CommonDialog driven through the seams of the dialog routines: what each
// Show method puts into its record, and what it does with each result.

#include "commondialog/c_common_dialog.h"
#include "commondialog/common_dialog_error.h"
#include "commondialog/dialog_routines.h"
#include "commondialog/dialog_text.h"
#include "commondialog/global_memory.h"
#include "commondialog/win_help.h"
#include "support/seams.h"

#include <QTest>
#include <QWidget>
#include <array>
#include <climits>
#include <cstring>
#include <optional>
#include <stdexcept>

using namespace mh;
using namespace mh::platform;

namespace
{

// NUL character used to build the NUL-terminated buffers that the dialog records carry.
const QChar nul(u'\0');

// Returns count NUL characters; for example, nuls(3) is three NULs. It is used for buffers that
// are all terminator.
QString nuls(int count)
{
    return QString(count, nul);
}

// Every routine seam is cleared when a test ends, whatever it installed.
struct RoutineSeams {
    RoutineSeams() = default;
    // Copying is deleted so that exactly one destructor clears the seams. A copy would reset them
    // when it went out of scope in the middle of a test.
    RoutineSeams(const RoutineSeams&) = delete;
    RoutineSeams& operator=(const RoutineSeams&) = delete;
    // Resets all nine seams, including the three memory ones. Tests scope this object, or
    // ScriptedDialogs, to decide when their stubs stop applying.
    ~RoutineSeams()
    {
        setGetOpenFileNameSeam(nullptr);
        setGetSaveFileNameSeam(nullptr);
        setChooseColorSeam(nullptr);
        setPrintDlgSeam(nullptr);
        setExtendedErrorSeam(nullptr);
        setWinHelpSeam(nullptr);
        setGlobalAllocSeam(nullptr);
        setGlobalLockSeam(nullptr);
        setMoveMemorySeam(nullptr);
    }
};

// Scripts the four dialog routines to return one result. Each writes other
// values into its record, as a confirmed dialog would, so a test can tell
// whether the class read them back.
struct ScriptedDialogs : RoutineSeams {
    // Counts calls across all four dialog seams. A test can then show that no dialog was reached
    // (0) or that exactly one was.
    int calls = 0;
    explicit ScriptedDialogs(int result, quint32 extendedError = 0)
    {
        // One lambda serves both file dialogs. It replaces both buffers with another
        // NUL-terminated path and title, so a test can tell whether FileName and FileTitle were
        // copied back.
        const auto file = [this, result](OPENFILENAME& record) {
            ++calls;
            record.lpstrFile = QStringLiteral("/other/x.htm") + nul;
            record.lpstrFileTitle = QStringLiteral("x.htm") + nul;
            return result;
        };
        setGetOpenFileNameSeam(file);
        setGetSaveFileNameSeam(file);
        setChooseColorSeam([this, result](CHOOSECOLOR& record) {
            ++calls;
            // This colour differs from the one setKnownResults sets, so copying it back would show
            // up in results().
            record.rgbResult = 0xABCDEF;
            return result;
        });
        setPrintDlgSeam([this, result](PRINTDLG& record) {
            ++calls;
            // These page and copy values (7, 8, 6, 9, 5) differ from setKnownResults' 2, 3, 1, 4,
            // 1. The device value 0x99 differs from the default 0. Any copy back therefore changes
            // results().
            record.nFromPage = 7;
            record.nToPage = 8;
            record.nMinPage = 6;
            record.nMaxPage = 9;
            record.nCopies = 5;
            record.hDC = 0x99;
            return result;
        });
        // The extended error is fixed for each instance. Tests pass a non-zero code to check that
        // it is kept only for results other than 0 and 1.
        setExtendedErrorSeam([extendedError] { return extendedError; });
    }
};

// Maps a row's method name to the matching Show call. On an unknown name, QFAIL records a failure
// and returns from this helper only.
void show(C_CommonDialog& dialog, const QString& method)
{
    if (method == QLatin1String("ShowOpen"))
        dialog.ShowOpen();
    else if (method == QLatin1String("ShowSave"))
        dialog.ShowSave();
    else if (method == QLatin1String("ShowColor"))
        dialog.ShowColor();
    else if (method == QLatin1String("ShowPrinter"))
        dialog.ShowPrinter();
    else if (method == QLatin1String("ShowHelp"))
        dialog.ShowHelp();
    else
        QFAIL("unknown method");
}

// The Action code each method must record: 1 open, 2 save, 3 colour, 5 printer, 6 help. An unknown
// name gives 0 from QHash::value.
qint16 actionOf(const QString& method)
{
    static const QHash<QString, qint16> actions = {
        {QStringLiteral("ShowOpen"), 1},  {QStringLiteral("ShowSave"), 2},
        {QStringLiteral("ShowColor"), 3}, {QStringLiteral("ShowPrinter"), 5},
        {QStringLiteral("ShowHelp"), 6},
    };
    return actions.value(method);
}

// The properties that a confirmed dialog changes.
QVariantList results(const C_CommonDialog& dialog)
{
    // The device context is converted to quint64 for the list. Comparing two such lists tells
    // whether any result property changed.
    return {dialog.FileName(), dialog.FileTitle(), dialog.Color(),
            dialog.FromPage(), dialog.ToPage(),    dialog.Min(),
            dialog.Max(),      dialog.Copies(),    quint64(dialog.hdc())};
}

// Gives FileName, Color and the five page and copy properties non-zero values. FileTitle and hdc
// keep their defaults.
void setKnownResults(C_CommonDialog& dialog)
{
    dialog.setFileName(QStringLiteral("keep.htm"));
    dialog.setColor(0x123456);
    dialog.setFromPage(2);
    dialog.setToPage(3);
    dialog.setMin(1);
    dialog.setMax(4);
    dialog.setCopies(1);
}

// Runs the method and returns the error it raised, if any.
std::optional<CommonDialogError> errorFrom(C_CommonDialog& dialog, const QString& method)
{
    // Only CommonDialogError is caught here. Any other exception escapes to QtTest and fails the
    // test, so a routine's own exception must be absorbed by the class.
    try {
        show(dialog, method);
    } catch (const CommonDialogError& error) {
        return error;
    }
    return std::nullopt;
}

// Rows for the four dialog methods. ShowHelp is not among them.
void addDialogRows()
{
    QTest::addColumn<QString>("method");
    for (const char* method : {"ShowOpen", "ShowSave", "ShowColor", "ShowPrinter"})
        QTest::newRow(method) << QString::fromLatin1(method);
}

} // namespace

class CommonDialogTest : public QObject
{
    Q_OBJECT
private slots:
    // A default-constructed dialog reads back zero, false, empty or null for every property listed
    // here, including APIReturn, ExtendedError and hwndOwner.
    void startsEmpty()
    {
        const C_CommonDialog d;
        QCOMPARE(d.Filter(), QString());
        QCOMPARE(d.FileName(), QString());
        QCOMPARE(d.Action(), qint16(0));
        QCOMPARE(d.FilterIndex(), qint16(0));
        QCOMPARE(d.CancelError(), false);
        QCOMPARE(d.Color(), 0);
        QCOMPARE(d.Copies(), 0);
        QCOMPARE(d.DefaultExt(), QString());
        QCOMPARE(d.DialogTitle(), QString());
        QCOMPARE(d.flags(), 0);
        QCOMPARE(d.FontBold(), false);
        QCOMPARE(d.FontItalic(), false);
        QCOMPARE(d.FontName(), QString());
        QCOMPARE(d.FontSize(), 0);
        QCOMPARE(d.FontStrikethru(), false);
        QCOMPARE(d.FontUnderline(), false);
        QCOMPARE(d.FromPage(), 0);
        QCOMPARE(d.hdc(), quintptr(0));
        QCOMPARE(d.HelpCommand(), 0);
        QCOMPARE(d.HelpContext(), QString());
        QCOMPARE(d.HelpFile(), QString());
        QCOMPARE(d.HelpKey(), QString());
        QCOMPARE(d.InitDir(), QString());
        QCOMPARE(d.Max(), 0);
        QCOMPARE(d.MaxFileSize(), 0);
        QCOMPARE(d.Min(), 0);
        QCOMPARE(d.PrinterDefault(), false);
        QCOMPARE(d.ToPage(), 0);
        QCOMPARE(d.FileTitle(), QString());
        QCOMPARE(d.APIReturn(), 0);
        QCOMPARE(d.ExtendedError(), 0);
        QCOMPARE(d.hwndOwner(), nullptr);
    }

    // A dialog is never parented to an owner that has gone away.
    void ownerThatIsGone()
    {
        // The colour seam records the owner that each record carried. After the widget is deleted,
        // both the property and the next record must be null. The deleted pointer is only compared
        // as a value, never dereferenced.
        RoutineSeams seams;
        QList<QWidget*> owners;
        setChooseColorSeam([&](CHOOSECOLOR& r) { return owners.append(r.hwndOwner), 1; });
        C_CommonDialog d;
        auto* owner = new QWidget;
        d.sethwndOwner(owner);
        d.ShowColor();
        delete owner;
        QCOMPARE(d.hwndOwner(), nullptr);
        d.ShowColor();
        QCOMPARE(owners, (QList<QWidget*>{owner, nullptr}));
    }

    // The font, help key, help context and printer default properties are
    // only kept: they read back as set and change no record.
    void storedOnlyPropertiesChangeNoRecord()
    {
        RoutineSeams seams;
        QList<OPENFILENAME> files;
        QList<PRINTDLG> printers;
        QList<CHOOSECOLOR> colors;
        QList<quintptr> helpData;
        // Each seam uses the comma operator: it stores the record, then returns 1, a confirmed
        // result.
        setGetOpenFileNameSeam([&](OPENFILENAME& r) { return files.append(r), 1; });
        setPrintDlgSeam([&](PRINTDLG& r) { return printers.append(r), 1; });
        setChooseColorSeam([&](CHOOSECOLOR& r) { return colors.append(r), 1; });
        setWinHelpSeam([&](QWidget*, const QString&, quint32, quintptr data) {
            return helpData.append(data), 1;
        });

        // Two dialogs run the same four methods, and only one has the stored-only properties set.
        // Equal records between them show that those properties reach no record.
        C_CommonDialog plain;
        C_CommonDialog stored;
        stored.setFontBold(true);
        stored.setFontItalic(true);
        stored.setFontName(QStringLiteral("ＭＳ 明朝"));
        stored.setFontSize(12);
        stored.setFontStrikethru(true);
        stored.setFontUnderline(true);
        stored.setHelpKey(QStringLiteral("索引"));
        stored.setHelpContext(QStringLiteral("42"));
        stored.setPrinterDefault(true);
        // Both dialogs get the same help file and command. The only difference between their calls
        // is therefore the stored-only set.
        for (C_CommonDialog* d : {&plain, &stored}) {
            d->setHelpFile(QStringLiteral("help.html"));
            d->setHelpCommand(HELP_CONTEXT);
            d->ShowOpen();
            d->ShowPrinter();
            d->ShowColor();
            d->ShowHelp();
        }

        QCOMPARE(stored.FontBold(), true);
        QCOMPARE(stored.FontItalic(), true);
        QCOMPARE(stored.FontName(), QStringLiteral("ＭＳ 明朝"));
        QCOMPARE(stored.FontSize(), 12);
        QCOMPARE(stored.FontStrikethru(), true);
        QCOMPARE(stored.FontUnderline(), true);
        QCOMPARE(stored.HelpKey(), QStringLiteral("索引"));
        QCOMPARE(stored.HelpContext(), QStringLiteral("42"));
        QCOMPARE(stored.PrinterDefault(), true);

        // files[0] comes from plain and files[1] from stored. Only selected fields of each record
        // are compared.
        QCOMPARE(files.size(), 2);
        QCOMPARE(files[1].lpstrFile, files[0].lpstrFile);
        QCOMPARE(files[1].lpstrTitle, files[0].lpstrTitle);
        QCOMPARE(files[1].Flags, files[0].Flags);
        QCOMPARE(printers.size(), 2);
        QCOMPARE(printers[1].Flags, printers[0].Flags);
        QCOMPARE(printers[1].hDevMode, printers[0].hDevMode);
        QCOMPARE(colors.size(), 2);
        QCOMPARE(colors[1].Flags, colors[0].Flags);
        // The help data is 0 for both dialogs. Neither HelpContext nor HelpKey reaches the help
        // call, even with HELP_CONTEXT.
        QCOMPARE(helpData, (QList<quintptr>{0, 0}));
    }

    // Each | becomes a NUL, and one more NUL ends the result. For example, "||" becomes three
    // NULs, and an empty filter becomes a single NUL.
    void convertFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("converted");
        QTest::newRow("two pairs")
            << QStringLiteral("HTML ファイル (*.htm)|*.htm;*.html|すべて (*.*)|*.*")
            << QStringLiteral("HTML ファイル (*.htm)") + nul + QStringLiteral("*.htm;*.html") +
                   nul + QStringLiteral("すべて (*.*)") + nul + QStringLiteral("*.*") + nul;
        QTest::newRow("empty") << QString() << nuls(1);
        QTest::newRow("no bar") << QStringLiteral("*.txt") << QStringLiteral("*.txt") + nul;
        QTest::newRow("bars only") << QStringLiteral("||") << nuls(3);
    }

    void convertFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, converted);
        QCOMPARE(commondialog::ConvertFilter(filter), converted);
    }

    // Keeps the text before the first NUL and drops whatever follows it. An all-NUL string gives
    // an empty result. A string with no NUL, empty or not, throws std::invalid_argument.
    void cutAtNull()
    {
        QCOMPARE(
            commondialog::CutAtNull(QStringLiteral("a.htm") + nul + QStringLiteral("  ") + nul),
            QStringLiteral("a.htm"));
        QCOMPARE(commondialog::CutAtNull(nuls(3)), QString());
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 commondialog::CutAtNull(QStringLiteral("no end")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, commondialog::CutAtNull(QString()));
    }

    // nMaxFile is MaxFileSize, or 255 when that is 0 or negative. The buffer is the name, padded
    // with spaces to nMaxFile - 1 characters, then one NUL. For the 7-character name: 7 + 247 + 1
    // = 255.
    void fileBuffer_data()
    {
        QTest::addColumn<int>("maxFileSize");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<quint32>("nMaxFile");
        QTest::addColumn<QString>("buffer");
        const QString name = QStringLiteral("ページ.htm"); // 7 characters
        QTest::newRow("0 means 255")
            << 0 << name << 255u << name + QString(247, QLatin1Char(' ')) + nul;
        QTest::newRow("negative means 255")
            << -1 << name << 255u << name + QString(247, QLatin1Char(' ')) + nul;
        QTest::newRow("empty name")
            << 0 << QString() << 255u << QString(254, QLatin1Char(' ')) + nul;
        QTest::newRow("10") << 10 << QStringLiteral("a.htm") << 10u
                            << QStringLiteral("a.htm    ") + nul;
        // A name of exactly nMaxFile - 1 characters gets no padding: 9 + 1 = 10.
        QTest::newRow("name of size - 1")
            << 10 << QStringLiteral("abcde.htm") << 10u << QStringLiteral("abcde.htm") + nul;
        // A longer name is kept whole rather than cut, so this buffer holds 21 characters while
        // nMaxFile stays 10.
        QTest::newRow("name longer than the buffer")
            << 10 << QStringLiteral("/home/user/index.htm") << 10u
            << QStringLiteral("/home/user/index.htm") + nul;
        // Size 1 leaves room only for the terminator.
        QTest::newRow("size 1") << 1 << QString() << 1u << nuls(1);
    }

    void fileBuffer()
    {
        QFETCH(int, maxFileSize);
        QFETCH(QString, fileName);
        QFETCH(quint32, nMaxFile);
        QFETCH(QString, buffer);
        RoutineSeams seams;
        std::optional<OPENFILENAME> seen;
        // Returning 0 cancels the dialog, so the test sees only the record as sent.
        setGetOpenFileNameSeam([&](OPENFILENAME& r) { return seen = r, 0; });

        C_CommonDialog d;
        d.setMaxFileSize(maxFileSize);
        d.setFileName(fileName);
        d.ShowOpen();

        QVERIFY(seen);
        QCOMPARE(seen->nMaxFile, nMaxFile);
        QCOMPARE(seen->lpstrFile, buffer);
        // MaxFileSize reads back as set, even 0 or -1. The 255 applies only to the record.
        QCOMPARE(d.MaxFileSize(), maxFileSize);
    }

    void fileDialogRecordAndResult_data()
    {
        QTest::addColumn<QString>("method");
        QTest::newRow("open") << QStringLiteral("ShowOpen");
        QTest::newRow("save") << QStringLiteral("ShowSave");
    }

    void fileDialogRecordAndResult()
    {
        QFETCH(QString, method);
        RoutineSeams seams;
        QWidget owner;
        std::optional<OPENFILENAME> seen;
        // Writes the longer path, a NUL, then the tail of the buffer that was sent, overwriting it
        // in place. The title gets padding after its NUL, which the class must drop.
        const auto confirm = [&](OPENFILENAME& r) {
            seen = r;
            const QString path = QStringLiteral("/home/user/サイト/index.htm");
            r.lpstrFile = path + nul + r.lpstrFile.mid(path.size() + 1);
            r.lpstrFileTitle = QStringLiteral("index.htm") + nuls(247);
            return 1;
        };
        // Called only if a method uses the other routine. Each row therefore proves that Open and
        // Save call different routines.
        const auto wrongKind = [](OPENFILENAME&) {
            failTest(QStringLiteral("the other file dialog was called"));
            return 0;
        };
        const bool open = method == QLatin1String("ShowOpen");
        // OpenFileNameSeam wraps both lambdas so that the conditional expression has one type.
        setGetOpenFileNameSeam(open ? OpenFileNameSeam(confirm) : OpenFileNameSeam(wrongKind));
        setGetSaveFileNameSeam(open ? OpenFileNameSeam(wrongKind) : OpenFileNameSeam(confirm));

        C_CommonDialog d;
        d.sethwndOwner(&owner);
        d.setFilter(QStringLiteral("HTML|*.htm|すべて|*.*"));
        d.setFilterIndex(2);
        d.setFileName(QStringLiteral("index.htm"));
        d.setInitDir(QStringLiteral("/home/user/サイト"));
        d.setDialogTitle(QStringLiteral("名前を付けて保存"));
        d.setflags(int(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        d.setDefaultExt(QStringLiteral("htm"));
        d.setCancelError(true);
        show(d, method);

        QVERIFY(seen);
        // Every record field is checked against the properties set above. Fields with no property
        // must be zero or empty.
        QCOMPARE(seen->lStructSize, 76u);
        QCOMPARE(seen->hwndOwner, &owner);
        QCOMPARE(seen->hInstance, quintptr(0));
        QCOMPARE(seen->lpstrFilter, QStringLiteral("HTML") + nul + QStringLiteral("*.htm") + nul +
                                        QStringLiteral("すべて") + nul + QStringLiteral("*.*") +
                                        nul);
        QCOMPARE(seen->lpstrCustomFilter, QString());
        QCOMPARE(seen->nMaxCustFilter, 0u);
        QCOMPARE(seen->nFilterIndex, 2u);
        // "index.htm" has 9 characters and is padded with 245 spaces and a NUL, to 255.
        QCOMPARE(seen->lpstrFile,
                 QStringLiteral("index.htm") + QString(245, QLatin1Char(' ')) + nul);
        QCOMPARE(seen->nMaxFile, 255u);
        // The title buffer is all NULs, and its size of 256 is one more than the file buffer's.
        QCOMPARE(seen->lpstrFileTitle, nuls(256));
        QCOMPARE(seen->nMaxFileTitle, 256u);
        QCOMPARE(seen->lpstrInitialDir, QStringLiteral("/home/user/サイト"));
        QCOMPARE(seen->lpstrTitle, QStringLiteral("名前を付けて保存"));
        QCOMPARE(seen->Flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
        QCOMPARE(seen->nFileOffset, quint16(0));
        QCOMPARE(seen->nFileExtension, quint16(0));
        QCOMPARE(seen->lpstrDefExt, QStringLiteral("htm"));
        QCOMPARE(seen->lCustData, quintptr(0));
        QCOMPARE(seen->lpfnHook, quintptr(0));
        QCOMPARE(seen->lpTemplateName, QString());

        QCOMPARE(d.Action(), actionOf(method));
        QCOMPARE(d.APIReturn(), 1);
        QCOMPARE(d.ExtendedError(), 0);
        // FileName takes the returned path up to its NUL, and FileTitle takes the title up to its
        // NUL. The tail and padding after each NUL are dropped.
        QCOMPARE(d.FileName(), QStringLiteral("/home/user/サイト/index.htm"));
        QCOMPARE(d.FileTitle(), QStringLiteral("index.htm"));
    }

    // The file and printer dialogs raise number 2001 with no description. The colour dialog raises
    // its own number with the text "Cancel Pressed". Each runs once with CancelError off and once
    // with it on.
    void cancel_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("cancelError");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        for (bool cancelError : {false, true}) {
            const char* suffix = cancelError ? "raises" : "quiet";
            QTest::addRow("open %s", suffix)
                << QStringLiteral("ShowOpen") << cancelError << 2001 << QString();
            QTest::addRow("save %s", suffix)
                << QStringLiteral("ShowSave") << cancelError << 2001 << QString();
            QTest::addRow("printer %s", suffix)
                << QStringLiteral("ShowPrinter") << cancelError << 2001 << QString();
            QTest::addRow("colour %s", suffix) << QStringLiteral("ShowColor") << cancelError
                                               << -2147220610 << QStringLiteral("Cancel Pressed");
        }
    }

    // A 0 result leaves every result property as it was; CancelError decides
    // whether the caller hears of it.
    void cancel()
    {
        QFETCH(QString, method);
        QFETCH(bool, cancelError);
        QFETCH(int, number);
        QFETCH(QString, description);
        // Result 0 comes with extended error 0x3003, which must still leave ExtendedError at 0.
        ScriptedDialogs dialogs(0, 0x3003);
        // The block count is taken first, so a cancelled colour dialog must still release its
        // custom-colour block.
        const std::size_t blocks = liveGlobalBlocks();

        C_CommonDialog d;
        setKnownResults(d);
        d.setCancelError(cancelError);
        const QVariantList before = results(d);
        const std::optional<CommonDialogError> error = errorFrom(d, method);

        // Exactly one dialog was reached, so the cancel came from the dialog rather than from an
        // earlier check.
        QCOMPARE(dialogs.calls, 1);
        QCOMPARE(error.has_value(), cancelError);
        if (error) {
            QCOMPARE(error->number(), number);
            QCOMPARE(error->description(), description);
        }
        QCOMPARE(d.Action(), actionOf(method));
        QCOMPARE(d.APIReturn(), 0);
        QCOMPARE(d.ExtendedError(), 0);
        // results() is unchanged, so none of the values the scripted dialog wrote were copied
        // back.
        QCOMPARE(results(d), before);
        QCOMPARE(liveGlobalBlocks(), blocks);
    }

    void otherResults_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("result");
        for (const char* method : {"ShowOpen", "ShowSave", "ShowColor", "ShowPrinter"}) {
            QTest::addRow("%s 2", method) << QString::fromLatin1(method) << 2;
            QTest::addRow("%s -1", method) << QString::fromLatin1(method) << -1;
        }
    }

    // A result other than 0 and 1 fetches the extended error, copies nothing
    // and raises nothing, even with CancelError; the next call starts again
    // from 0.
    void otherResults()
    {
        QFETCH(QString, method);
        QFETCH(int, result);
        const std::size_t blocks = liveGlobalBlocks();
        C_CommonDialog d;
        setKnownResults(d);
        d.setCancelError(true);
        const QVariantList before = results(d);
        {
            // This ScriptedDialogs lives only inside the block. Its destructor clears the seams
            // before the second part installs new ones.
            ScriptedDialogs dialogs(result, 0x3003);
            // Even with CancelError true, a result of 2 or -1 raises nothing.
            QVERIFY(!errorFrom(d, method));
        }
        QCOMPARE(d.APIReturn(), result);
        QCOMPARE(d.ExtendedError(), 0x3003);
        QCOMPARE(results(d), before);
        QCOMPARE(liveGlobalBlocks(), blocks);

        // A following cancel shows that APIReturn and ExtendedError are reset on each call rather
        // than kept from the failed one.
        ScriptedDialogs cancelled(0, 0x3003);
        d.setCancelError(false);
        show(d, method);
        QCOMPARE(d.APIReturn(), 0);
        QCOMPARE(d.ExtendedError(), 0);
    }

    void fileResultWithoutNul_data()
    {
        // The seam returns these buffers as they are. fileName and fileTitle are what the
        // properties must hold afterwards.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fileTitle");
        // The name is copied before the title, so a bad title keeps the name.
        QTest::newRow("file buffer") << QStringLiteral("/a/b.htm") << QStringLiteral("b.htm") + nul
                                     << QStringLiteral("keep.htm") << QString();
        // A title without its NUL still leaves the already copied path in FileName, and FileTitle
        // stays empty.
        QTest::newRow("title buffer") << QStringLiteral("/a/b.htm") + nul << QStringLiteral("b.htm")
                                      << QStringLiteral("/a/b.htm") << QString();
    }

    // A buffer that comes back without its NUL ends the method quietly.
    void fileResultWithoutNul()
    {
        QFETCH(QString, file);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QFETCH(QString, fileTitle);
        RoutineSeams seams;
        // Returns 1, so APIReturn reads 1 even though a buffer cannot be read, and CancelError
        // raises nothing.
        setGetSaveFileNameSeam([&](OPENFILENAME& r) {
            r.lpstrFile = file;
            r.lpstrFileTitle = title;
            return 1;
        });
        C_CommonDialog d;
        d.setFileName(QStringLiteral("keep.htm"));
        d.setCancelError(true);
        QVERIFY(!errorFrom(d, QStringLiteral("ShowSave")));
        QCOMPARE(d.APIReturn(), 1);
        QCOMPARE(d.FileName(), fileName);
        QCOMPARE(d.FileTitle(), fileTitle);
    }

    // A buffer too large to allocate fails before any dialog.
    void oversizedFileBuffer()
    {
        ScriptedDialogs dialogs(1);
        C_CommonDialog d;
        d.setCancelError(true);
        // The file buffer cannot be allocated at either INT_MAX or one past kLargestFileBuffer.
        // The scripted dialog would confirm and set a name, so an empty FileName and zero calls
        // show that no dialog ran.
        for (qint32 size : {INT_MAX, commondialog::kLargestFileBuffer + 1}) {
            d.setMaxFileSize(size);
            QVERIFY(!errorFrom(d, QStringLiteral("ShowOpen")));
            QCOMPARE(d.APIReturn(), 0);
            QCOMPARE(d.FileName(), QString());
        }
        QCOMPARE(dialogs.calls, 0);
    }

    void failingRoutine_data() { addDialogRows(); }

    // A routine that fails with an error of its own ends the method quietly,
    // and the colour block is still released.
    void failingRoutine()
    {
        QFETCH(QString, method);
        RoutineSeams seams;
        // One generic lambda serves all four seams. It never returns, so its result type is
        // spelled out as int.
        const auto fail = [](auto&) -> int { throw std::runtime_error("dialog failed"); };
        setGetOpenFileNameSeam(fail);
        setGetSaveFileNameSeam(fail);
        setChooseColorSeam(fail);
        setPrintDlgSeam(fail);
        const std::size_t blocks = liveGlobalBlocks();

        C_CommonDialog d;
        setKnownResults(d);
        d.setCancelError(true);
        const QVariantList before = results(d);
        QVERIFY(!errorFrom(d, method));
        QCOMPARE(d.Action(), actionOf(method));
        QCOMPARE(d.APIReturn(), 0);
        QCOMPARE(results(d), before);
        // The block count matches the earlier one, so the colour block is released even when
        // ChooseColor throws.
        QCOMPARE(liveGlobalBlocks(), blocks);
    }

    // The colour record and its block of sixteen white custom colours, seen
    // through the memory routines.
    void colorRecordAndResult()
    {
        // The memory seams record every call. GlobalAlloc returns handle 0x77, GlobalLock returns
        // a local 64-byte array, and MoveMemory really copies, so the custom colours the dialog
        // sees are those the class moved in.
        RoutineSeams seams;
        QWidget owner;
        std::array<unsigned char, 64> block{};
        QList<QPair<quint32, quint32>> allocations;
        QList<HGLOBAL> locked;
        QList<QPair<void*, std::size_t>> moves;
        setGlobalAllocSeam([&](quint32 flags, quint32 bytes) {
            allocations.append({flags, bytes});
            return HGLOBAL(0x77);
        });
        setGlobalLockSeam([&](HGLOBAL handle) {
            locked.append(handle);
            return static_cast<void*>(block.data());
        });
        setMoveMemorySeam([&](void* destination, const void* source, std::size_t length) {
            moves.append({destination, length});
            std::memcpy(destination, source, length);
        });
        std::optional<CHOOSECOLOR> seen;
        std::array<quint32, 16> custom{};
        // The sixteen colours are copied out while the record still points at the block. The new
        // rgbResult is what Color must become.
        setChooseColorSeam([&](CHOOSECOLOR& r) {
            seen = r;
            std::memcpy(custom.data(), r.lpCustColors, sizeof custom);
            r.rgbResult = 0x3080FF; // orange
            return 1;
        });

        C_CommonDialog d;
        d.sethwndOwner(&owner);
        d.setColor(0xC08040);
        d.setflags(int(CC_RGBINIT | CC_FULLOPEN));
        d.ShowColor();

        // One allocation of 64 bytes, which is sixteen 4-byte colours, with flags 0x42. Then one
        // lock of the returned handle, and one move of 64 bytes into the locked block.
        QCOMPARE(allocations, (QList<QPair<quint32, quint32>>{{0x42, 64}}));
        QCOMPARE(locked, QList<HGLOBAL>{0x77});
        QCOMPARE(moves, (QList<QPair<void*, std::size_t>>{{block.data(), 64}}));
        QVERIFY(seen);
        QCOMPARE(seen->lStructSize, 36u);
        QCOMPARE(seen->hwndOwner, &owner);
        QCOMPARE(seen->hInstance, quintptr(0));
        // The record starts from the Color property, and the dialog's rgbResult then becomes the
        // new Color.
        QCOMPARE(seen->rgbResult, 0xC08040u);
        QCOMPARE(static_cast<void*>(seen->lpCustColors), static_cast<void*>(block.data()));
        QCOMPARE(seen->Flags, CC_RGBINIT | CC_FULLOPEN);
        QCOMPARE(seen->lCustData, quintptr(0));
        QCOMPARE(seen->lpfnHook, quintptr(0));
        QCOMPARE(seen->lpTemplateName, QString());
        // Every custom colour reaches the dialog as 0xFFFFFF.
        for (quint32 colour : custom)
            QCOMPARE(colour, 0xFFFFFFu);
        QCOMPARE(d.Action(), qint16(3));
        QCOMPARE(d.APIReturn(), 1);
        QCOMPARE(d.Color(), 0x3080FF);
    }

    void colorBlockUnavailable_data()
    {
        QTest::addColumn<bool>("allocationFails");
        QTest::newRow("allocation fails") << true;
        QTest::newRow("lock fails") << false;
    }

    // Without its custom-colour block the colour method ends before the
    // dialog; a block that was allocated is released all the same.
    void colorBlockUnavailable()
    {
        // A null handle or a null locked pointer stops ShowColor before the dialog. Zero calls and
        // an unchanged Color show that nothing was read back. When only the lock fails, the block
        // count shows that the allocated block was freed.
        QFETCH(bool, allocationFails);
        ScriptedDialogs dialogs(1);
        if (allocationFails)
            setGlobalAllocSeam([](quint32, quint32) { return HGLOBAL(0); });
        else
            setGlobalLockSeam([](HGLOBAL) -> void* { return nullptr; });
        const std::size_t blocks = liveGlobalBlocks();

        C_CommonDialog d;
        d.setColor(0x123456);
        d.setCancelError(true);
        QVERIFY(!errorFrom(d, QStringLiteral("ShowColor")));
        QCOMPARE(dialogs.calls, 0);
        QCOMPARE(d.Action(), qint16(3));
        QCOMPARE(d.APIReturn(), 0);
        QCOMPARE(d.Color(), 0x123456);
        QCOMPARE(liveGlobalBlocks(), blocks);
    }

    void printerFieldsInAndOut()
    {
        RoutineSeams seams;
        QWidget owner;
        QList<PRINTDLG> seen;
        setPrintDlgSeam([&](PRINTDLG& r) {
            seen.append(r);
            r.nFromPage = 3;
            // -4 and 32767 check that the 16-bit values come back, with their sign, into the
            // 32-bit properties.
            r.nToPage = -4;
            r.nMinPage = 1;
            r.nMaxPage = 32767;
            r.nCopies = 2;
            r.hDC = 0x5150;
            return 1;
        });

        C_CommonDialog d;
        d.sethwndOwner(&owner);
        d.setflags(int(PD_PAGENUMS | PD_COLLATE));
        d.setFromPage(2);
        d.setToPage(5);
        // -32768 is the lowest value the 16-bit field holds, and it must pass through unchanged.
        d.setMin(-32768);
        d.setMax(9);
        d.setCopies(3);
        d.ShowPrinter();

        QCOMPARE(seen.size(), 1);
        const PRINTDLG& r = seen.first();
        QCOMPARE(r.lStructSize, 66u);
        QCOMPARE(r.hwndOwner, &owner);
        QCOMPARE(r.hDevMode, quintptr(0));
        QCOMPARE(r.hDevNames, quintptr(0));
        // hDC goes in as 0 on the first call, because hdc was never set.
        QCOMPARE(r.hDC, quintptr(0));
        QCOMPARE(r.Flags, PD_PAGENUMS | PD_COLLATE);
        QCOMPARE(r.nFromPage, qint16(2));
        QCOMPARE(r.nToPage, qint16(5));
        QCOMPARE(r.nMinPage, qint16(-32768));
        QCOMPARE(r.nMaxPage, qint16(9));
        QCOMPARE(r.nCopies, qint16(3));
        QCOMPARE(r.hInstance, quintptr(0));
        QCOMPARE(r.lCustData, quintptr(0));
        QCOMPARE(r.lpfnPrintHook, quintptr(0));
        QCOMPARE(r.lpfnSetupHook, quintptr(0));
        QCOMPARE(r.lpPrintTemplateName, QString());
        QCOMPARE(r.lpSetupTemplateName, QString());
        QCOMPARE(r.hPrintTemplate, quintptr(0));
        QCOMPARE(r.hSetupTemplate, quintptr(0));

        QCOMPARE(d.Action(), qint16(5));
        QCOMPARE(d.APIReturn(), 1);
        QCOMPARE(d.FromPage(), 3);
        QCOMPARE(d.ToPage(), -4);
        QCOMPARE(d.Min(), 1);
        QCOMPARE(d.Max(), 32767);
        QCOMPARE(d.Copies(), 2);
        QCOMPARE(d.hdc(), quintptr(0x5150));

        // The device context the dialog gave is handed to the next one.
        d.ShowPrinter();
        QCOMPARE(seen.size(), 2);
        // The second record carries the hDC that the first dialog returned.
        QCOMPARE(seen.last().hDC, quintptr(0x5150));
    }

    // Values outside -32768 to 32767 stop the method before the dialog. The two edge values pass
    // and reach it.
    void printerSixteenBits_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("reachesDialog");
        QTest::newRow("FromPage 40000") << QStringLiteral("FromPage") << 40000 << false;
        QTest::newRow("ToPage -32769") << QStringLiteral("ToPage") << -32769 << false;
        QTest::newRow("Min 32768") << QStringLiteral("Min") << 32768 << false;
        QTest::newRow("Max 100000") << QStringLiteral("Max") << 100000 << false;
        QTest::newRow("Copies -40000") << QStringLiteral("Copies") << -40000 << false;
        QTest::newRow("FromPage 32767") << QStringLiteral("FromPage") << 32767 << true;
        QTest::newRow("Copies -32768") << QStringLiteral("Copies") << -32768 << true;
    }

    // A value that does not fit 16 bits ends the printer method before the
    // dialog, after it has reset APIReturn and set Action.
    void printerSixteenBits()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(bool, reachesDialog);
        C_CommonDialog d;
        {
            // A confirmed open first sets APIReturn to 1, so the later 0 shows that the printer
            // method resets it.
            ScriptedDialogs earlier(1);
            d.ShowOpen();
        }
        QCOMPARE(d.APIReturn(), 1);

        RoutineSeams seams;
        std::optional<PRINTDLG> seen;
        // Returning 0 cancels, so a row that reaches the dialog raises the cancel error because
        // CancelError is set.
        setPrintDlgSeam([&](PRINTDLG& r) { return seen = r, 0; });
        // Member-function pointers let each row pick the setter that receives its value.
        const QHash<QString, void (C_CommonDialog::*)(qint32)> setters = {
            {QStringLiteral("FromPage"), &C_CommonDialog::setFromPage},
            {QStringLiteral("ToPage"), &C_CommonDialog::setToPage},
            {QStringLiteral("Min"), &C_CommonDialog::setMin},
            {QStringLiteral("Max"), &C_CommonDialog::setMax},
            {QStringLiteral("Copies"), &C_CommonDialog::setCopies},
        };
        (d.*setters.value(property))(value);
        d.setCancelError(true);
        const std::optional<CommonDialogError> error = errorFrom(d, QStringLiteral("ShowPrinter"));

        QCOMPARE(seen.has_value(), reachesDialog);
        // Only the dialog's cancel can raise the cancel error.
        QCOMPARE(error.has_value(), reachesDialog);
        QCOMPARE(d.Action(), qint16(5));
        QCOMPARE(d.APIReturn(), 0);
        if (seen) {
            const QList<qint16> fields = {seen->nFromPage, seen->nToPage, seen->nMinPage,
                                          seen->nMaxPage, seen->nCopies};
            // The edge value arrives unchanged in one of the five 16-bit fields.
            QVERIFY(fields.contains(qint16(value)));
        }
    }

    // Results 1, 0 and 7 and a throwing call. Each row sets the code that ExtendedError must read
    // afterwards, whether the call succeeded or not.
    void help_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<quint32>("extendedError");
        QTest::newRow("opened") << 1 << false << 0u;
        QTest::newRow("opened, code left") << 1 << false << 0x3003u;
        QTest::newRow("not opened") << 0 << false << 0xFFFFu;
        QTest::newRow("other result") << 7 << false << 5u;
        QTest::newRow("call fails") << 0 << true << 0x2u;
    }

    // The help call gets the owner, the file and the command with data 0, and
    // ExtendedError is fetched afterwards whatever happened; the cancel error
    // plays no part.
    void help()
    {
        QFETCH(int, result);
        QFETCH(bool, fails);
        QFETCH(quint32, extendedError);
        RoutineSeams seams;
        QWidget owner;
        struct Call {
            QWidget* owner;
            QString file;
            quint32 command;
            quintptr data;
        };
        QList<Call> calls;
        setWinHelpSeam([&](QWidget* o, const QString& file, quint32 command, quintptr data) {
            calls.append({o, file, command, data});
            if (fails)
                throw std::runtime_error("help failed");
            return result;
        });
        setExtendedErrorSeam([&] { return extendedError; });

        C_CommonDialog d;
        d.sethwndOwner(&owner);
        d.setHelpFile(QStringLiteral("マニュアル.html"));
        d.setHelpCommand(HELP_CONTEXT);
        d.setHelpContext(QStringLiteral("7"));
        d.setHelpKey(QStringLiteral("タグ"));
        d.setCancelError(true);
        // No row raises an error, not even for 0 or a thrown call, although CancelError is set.
        QVERIFY(!errorFrom(d, QStringLiteral("ShowHelp")));

        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].owner, &owner);
        QCOMPARE(calls[0].file, QStringLiteral("マニュアル.html"));
        QCOMPARE(calls[0].command, HELP_CONTEXT);
        QCOMPARE(calls[0].data, quintptr(0));
        QCOMPARE(d.Action(), qint16(6));
        QCOMPARE(d.APIReturn(), result);
        // ExtendedError is the seam's code converted to qint32; for example, 0xFFFF reads as
        // 65535.
        QCOMPARE(d.ExtendedError(), qint32(extendedError));
    }

    // what() gives the description when there is one. Otherwise it gives "Error " and the number,
    // for example "Error 2001".
    void errorText()
    {
        const CommonDialogError colour(kColorCancelErrorNumber, QStringLiteral("Cancel Pressed"));
        // kColorCancelErrorNumber is the number that cancel_data expects from a cancelled
        // ShowColor.
        QCOMPARE(colour.number(), -2147220610);
        QCOMPARE(QByteArray(colour.what()), QByteArray("Cancel Pressed"));
        const CommonDialogError file(kCancelErrorNumber, QString());
        QCOMPARE(file.description(), QString());
        QCOMPARE(QByteArray(file.what()), QByteArray("Error 2001"));
    }
};

QTEST_MAIN(CommonDialogTest)
#include "tst_commondialog.moc"
