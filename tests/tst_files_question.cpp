/*
 * Checks the question asked before New, Open or closing the window would drop a modified page,
 * with answers and dialog results queued in Seams. For each answer it verifies which file dialogs
 * appeared and in what order, whether New's modal form showed, whether a file was written, and how
 * Tag and Kas end up. SaveDialog picks whether the Save As dialog is not reached, chooses a path
 * or is cancelled.
 */
#include "support/seams.h"
#include "support/window_fixture.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/message_box.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mh;

namespace
{

enum class SaveDialog { NotShown, Chosen, Cancelled };

// The exact text of the save question, compared with the first message shown.
const QString kQuestion = QStringLiteral("変更されています。保存しますか？");

// The kinds of the file dialogs shown, in order.
QList<toolkit::FileDialogKind> kindsOf(const Seams& seams)
{
    // Only the kinds are kept, so the order of Save and Open dialogs can be compared in one step.
    QList<toolkit::FileDialogKind> kinds;
    for (const Seams::FileRequest& request : seams.fileDialogs)
        kinds << request.kind;
    return kinds;
}

} // namespace

// Registering SaveDialog lets it be used as a QTest data column.
Q_DECLARE_METATYPE(SaveDialog)

class FilesQuestionTest : public QObject
{
    Q_OBJECT
private slots:
    void questionBeforeReplacingThePage_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<int>("answer");
        QTest::addColumn<SaveDialog>("saveDialog");
        QTest::addColumn<bool>("goesOn");
        // Both commands get the same five answers; the "65" marker checks that a key-code value in
        // Kas asks the question just as "*" does.
        for (const char* item : {"mnuFileNew", "mnuFileOpen"}) {
            const QString name = QString::fromLatin1(item);
            // Cancel stops the command, No goes on without saving, and Yes goes on only if the
            // Save As dialog picks a path.
            QTest::addRow("%s: cancel", item)
                << name << "*" << int(toolkit::IDCANCEL) << SaveDialog::NotShown << false;
            QTest::addRow("%s: no", item)
                << name << "*" << int(toolkit::IDNO) << SaveDialog::NotShown << true;
            QTest::addRow("%s: yes, saved", item)
                << name << "*" << int(toolkit::IDYES) << SaveDialog::Chosen << true;
            QTest::addRow("%s: yes, save dialog cancelled", item)
                << name << "*" << int(toolkit::IDYES) << SaveDialog::Cancelled << false;
            QTest::addRow("%s: yes with a key code marker", item)
                << name << "65" << int(toolkit::IDYES) << SaveDialog::Chosen << true;
        }
    }
    void questionBeforeReplacingThePage()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, marker);
        QFETCH(int, answer);
        QFETCH(SaveDialog, saveDialog);
        QFETCH(bool, goesOn);
        const bool isNew = menuItem == QLatin1String("mnuFileNew");
        QTemporaryDir dir;
        const QString savedPath = dir.filePath(QStringLiteral("saved.htm"));
        WindowFixture f;
        Seams seams;
        f.text().setText(QStringLiteral("<P>unsaved"));
        f.doc().setKas(marker);
        seams.answer({answer});
        if (saveDialog == SaveDialog::Chosen)
            seams.choose({savedPath});
        else if (saveDialog == SaveDialog::Cancelled)
            seams.choose({std::nullopt});
        // When New goes on it shows a modal form; the empty handler clicks nothing, and the text
        // check below shows the page is still there.
        if (goesOn && isNew)
            seams.onModal([](QDialog*) {});
        // When Open goes on, its dialog is cancelled so the unsaved text stays and can be checked.
        if (goesOn && !isNew)
            seams.choose({std::nullopt});
        f.window().menuItem(menuItem)->trigger();

        QCOMPARE(seams.messages.size(), 1);
        QCOMPARE(seams.messages.at(0).text, kQuestion);
        QCOMPARE(seams.messages.at(0).style, 67);
        // The question's title has no space, unlike the window caption.
        QCOMPARE(seams.messages.at(0).title, QStringLiteral("Markhollow5"));

        // If a Save dialog appears it comes first, and the Open dialog follows only when the
        // command goes on.
        QList<toolkit::FileDialogKind> expectedKinds;
        if (saveDialog != SaveDialog::NotShown)
            expectedKinds << toolkit::FileDialogKind::Save;
        if (goesOn && !isNew)
            expectedKinds << toolkit::FileDialogKind::Open;
        QCOMPARE(kindsOf(seams), expectedKinds);
        QCOMPARE(seams.modalForms.size(), goesOn && isNew ? 1 : 0);

        QCOMPARE(QFile::exists(savedPath), saveDialog == SaveDialog::Chosen);
        QCOMPARE(f.text().Text(), QStringLiteral("<P>unsaved"));
        // A chosen save path becomes Tag and clears Kas; otherwise the page stays untitled with
        // its marker unchanged.
        if (saveDialog == SaveDialog::Chosen) {
            QCOMPARE(f.doc().Tag(), savedPath);
            QCOMPARE(f.doc().Kas(), QString());
        } else {
            QCOMPARE(f.doc().Tag(), QString());
            QCOMPARE(f.doc().Kas(), marker);
        }
    }

    void closingSavesOnYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<SaveDialog>("saveDialog");
        QTest::addColumn<bool>("closes");
        // Closing closes on No or on a completed save, and stays open on Cancel or when the save
        // dialog is cancelled.
        QTest::newRow("yes, saved") << int(toolkit::IDYES) << SaveDialog::Chosen << true;
        QTest::newRow("yes, save dialog cancelled")
            << int(toolkit::IDYES) << SaveDialog::Cancelled << false;
        QTest::newRow("no") << int(toolkit::IDNO) << SaveDialog::NotShown << true;
        QTest::newRow("cancel") << int(toolkit::IDCANCEL) << SaveDialog::NotShown << false;
    }
    void closingSavesOnYes()
    {
        QFETCH(int, answer);
        QFETCH(SaveDialog, saveDialog);
        QFETCH(bool, closes);
        QTemporaryDir dir;
        const QString savedPath = dir.filePath(QStringLiteral("closing.htm"));
        WindowFixture f;
        Seams seams;
        seams.answer({answer});
        if (saveDialog == SaveDialog::Chosen)
            seams.choose({savedPath});
        else if (saveDialog == SaveDialog::Cancelled)
            seams.choose({std::nullopt});
        // The fixture's page starts with Kas as "*", so closing asks the question; close() returns
        // whether the window really closed.
        QCOMPARE(f.window().close(), closes);

        QCOMPARE(f.window().isVisible(), !closes);
        QCOMPARE(seams.messages.size(), 1);
        // A Save dialog is requested only after Yes.
        QCOMPARE(seams.fileDialogs.size(), saveDialog == SaveDialog::NotShown ? 0 : 1);
        QCOMPARE(QFile::exists(savedPath), saveDialog == SaveDialog::Chosen);
    }
};

QTEST_MAIN(FilesQuestionTest)
#include "tst_files_question.moc"
