// The toolkit layer: message boxes, forms, file dialogs, opening files.
#include "app/opening.h"
#include "support/seams.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"
#include "toolkit/shell_execute.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mh;

namespace
{
// Runs check() on the message box once it is up, then presses the button.
void whenMessageBoxShows(std::function<void(QMessageBox*)> act)
{
    // A zero timer fires once the event loop runs, which happens inside the message box's own
    // modal loop, so the box is already showing when the search runs.
    QTimer::singleShot(0, [act] {
        // The first visible QMessageBox among the top-level widgets gets the action, and the
        // search ends there.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                act(box);
                return;
            }
        }
        // Reaching this point means no box was showing when the timer fired.
        failTest(QStringLiteral("no message box"));
    });
}
} // namespace

class ToolkitTest : public QObject
{
    Q_OBJECT
private slots:
    // In these rows the style's low bits pick the buttons: 0 for OK, 1 for OK and Cancel, 3 for
    // Yes, No and Cancel, and 4 for Yes and No. Adding 32 or 64 gives the question or information
    // icon, so 36 is 32 + 4. The answer is 1 for OK, 2 for Cancel, 6 for Yes and 7 for No.
    void messageBoxStyles_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("answer");
        const QStringList ok{"OK"}, okCancel{"OK", "Cancel"}, yesNo{"Yes", "No"},
            yesNoCancel{"Yes", "No", "Cancel"};
        QTest::newRow("0") << 0 << int(QMessageBox::NoIcon) << ok << "OK" << 1;
        QTest::newRow("64") << 64 << int(QMessageBox::Information) << ok << "OK" << 1;
        QTest::newRow("4 yes") << 4 << int(QMessageBox::NoIcon) << yesNo << "Yes" << 6;
        QTest::newRow("4 no") << 4 << int(QMessageBox::NoIcon) << yesNo << "No" << 7;
        QTest::newRow("36") << 36 << int(QMessageBox::Question) << yesNo << "No" << 7;
        QTest::newRow("33 ok") << 33 << int(QMessageBox::Question) << okCancel << "OK" << 1;
        QTest::newRow("33 cancel") << 33 << int(QMessageBox::Question) << okCancel << "Cancel" << 2;
        QTest::newRow("67") << 67 << int(QMessageBox::Information) << yesNoCancel << "Cancel" << 2;
    }
    void messageBoxStyles()
    {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(int, answer);
        QString title, text;
        QStringList shown;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        whenMessageBoxShows([&](QMessageBox* box) {
            title = box->windowTitle();
            text = box->text();
            shownIcon = box->icon();
            // Maps each standard button the box may hold to the name the rows use.
            const auto map =
                QList<QPair<QMessageBox::StandardButton, QString>>{{QMessageBox::Yes, "Yes"},
                                                                   {QMessageBox::No, "No"},
                                                                   {QMessageBox::Ok, "OK"},
                                                                   {QMessageBox::Cancel, "Cancel"}};
            QAbstractButton* toPress = nullptr;
            for (const auto& [button, name] : map) {
                if (QAbstractButton* b = box->button(button)) {
                    shown << name;
                    if (name == press)
                        toPress = b;
                }
            }
            // Rejecting when the named button is missing still ends the modal loop, so the test
            // fails on its comparisons instead of hanging.
            if (toPress)
                toPress->click();
            else
                box->reject();
        });
        // The text holds a "\r\n" and tags. The box shows the break as "\n" and the tags as they
        // stand, under the default title since none is passed.
        const int result = toolkit::MsgBox(QStringLiteral("一行目\r\n<B>二行目</B>"), style);
        QCOMPARE(result, answer);
        QCOMPARE(title, QStringLiteral("Markhollow"));
        QCOMPARE(text, QStringLiteral("一行目\n<B>二行目</B>"));
        QCOMPARE(int(shownIcon), icon);
        // Sorting both lists makes the check ignore the order of the buttons.
        shown.sort();
        buttons.sort();
        QCOMPARE(shown, buttons);
    }

    void messageBoxKeepsItsOwnTitleAndShowsTagsAsText()
    {
        QString title;
        Qt::TextFormat format = Qt::AutoText;
        whenMessageBoxShows([&](QMessageBox* box) {
            title = box->windowTitle();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        });
        // The third argument replaces the default title, and the plain text format shows "<HTML>"
        // as written rather than as markup.
        toolkit::MsgBox(QStringLiteral("<HTML>"), 0, QStringLiteral("HTML"));
        QCOMPARE(title, QStringLiteral("HTML"));
        QCOMPARE(format, Qt::PlainText);
    }

    void modalHookFillsTheFormAndLeftoverFormsAreCancelled()
    {
        Seams seams;
        // Hooks are used in the order they were added, one per form; the first fills the Text1
        // field and accepts.
        seams.onModal([](QDialog* form) {
            form->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("x"));
            form->accept();
        });
        // The second hook leaves its form open, and showModal then reports it rejected.
        seams.onModal([](QDialog*) {});
        for (int expected : {int(QDialog::Accepted), int(QDialog::Rejected)}) {
            auto* form = new QDialog;
            form->setObjectName(QStringLiteral("probe"));
            auto* field = new QLineEdit(form);
            field->setObjectName(QStringLiteral("Text1"));
            QPointer<QDialog> guard(form);
            QCOMPARE(toolkit::showModal(form), expected);
            // QTRY_VERIFY keeps processing events until the QPointer clears, which shows the form
            // was destroyed after it closed.
            QTRY_VERIFY(guard.isNull()); // deleted once closed
        }
        // Each form that reaches a hook is recorded by its object name.
        QCOMPARE(seams.modalForms, (QList<QString>{"probe", "probe"}));
    }

    void modelessFormsExistOnce()
    {
        QPointer<QDialog> slot;
        int created = 0;
        auto create = [&] {
            ++created;
            return new QDialog;
        };
        // While the slot still holds a live dialog, showModeless hands it back without calling
        // create.
        QDialog* first = toolkit::showModeless(slot, create);
        QDialog* second = toolkit::showModeless(slot, create);
        QCOMPARE(first, second);
        QCOMPARE(created, 1);
        first->close();
        // Closing destroys the dialog, which clears the QPointer slot, so the next call creates a
        // new one.
        QTRY_VERIFY(slot.isNull());
        toolkit::showModeless(slot, create);
        QCOMPARE(created, 2);
        // Closes the last dialog so none is left over after the test.
        slot->close();
    }

    // The dialogs hand back the path as chosen, whatever its length: the
    // system allows 4095 bytes.
    void fileDialogsReturnPathsOfAnyLength_data()
    {
        QTest::addColumn<std::optional<QString>>("chosen");
        QTest::newRow("short path") << std::optional<QString>(QStringLiteral("/home/u/ページ.htm"));
        // One slash, 4090 letters and ".htm" make 4095 ASCII characters, which is 4095 bytes.
        QTest::newRow("4095 bytes") << std::optional<QString>(
            QStringLiteral("/") + QString(4090, QLatin1Char('a')) + QStringLiteral(".htm"));
        // An empty optional stands for a cancelled dialog.
        QTest::newRow("cancel") << std::optional<QString>();
    }
    void fileDialogsReturnPathsOfAnyLength()
    {
        QFETCH(std::optional<QString>, chosen);
        Seams seams;
        // One queued answer for each of the two dialogs below.
        seams.choose({chosen, chosen});
        toolkit::SaveRequest save;
        save.title = QStringLiteral("保存");
        QCOMPARE(toolkit::askSavePath(save), chosen);
        QCOMPARE(toolkit::askOpenPath(toolkit::OpenRequest()), chosen);
        QCOMPARE(seams.fileDialogs.size(), 2);
        QCOMPARE(seams.fileDialogs[0].kind, toolkit::FileDialogKind::Save);
        QCOMPARE(seams.fileDialogs[0].request.title, QStringLiteral("保存"));
        QCOMPARE(seams.fileDialogs[1].kind, toolkit::FileDialogKind::Open);
    }

    void emptyPathOpensNothing()
    {
        // Without a recorder the real desktop is asked; an empty path never is.
        QVERIFY(!toolkit::ShellExecute(nullptr, QStringLiteral("open"), QString(), QString(),
                                       QString(), toolkit::SW_SHOWNORMAL));
    }

    void splashHandsOverToTheMainWindow()
    {
        int shown = 0;
        // The callback counts each hand-over and checks that the splash is still up at that
        // moment.
        QPointer<opening> splash = new opening([&] {
            ++shown;
            QVERIFY(splash && splash->isVisible()); // main is shown first, then the splash goes
        });
        splash->show();
        // The splash's own timer, named Timer1, waits 2000 ms.
        QTimer* timer = control<QTimer>(splash, "Timer1");
        QCOMPARE(timer->interval(), 2000);
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(splash->size(), QSize(168, 63));
        // Shortened to 10 ms and restarted so the test need not wait two seconds.
        timer->setInterval(10);
        timer->start();
        QTRY_COMPARE(shown, 1);
        // The splash is destroyed after handing over.
        QTRY_VERIFY(splash.isNull());
        // Five more intervals pass, to show the hand-over happens only once.
        QTest::qWait(50);
        QCOMPARE(shown, 1);
    }
};

// QTEST_MAIN makes a QApplication, which the message boxes and forms need.
QTEST_MAIN(ToolkitTest)
#include "tst_toolkit.moc"
