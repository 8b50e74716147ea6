// The test seams are strict: whatever a test did not script (a message box, a
// file dialog, a modal form, a control it looks for) fails that test. Each
// probe below runs in a child process of this test, which reads its verdict.

#include "support/seams.h"
#include "toolkit/file_dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QTest>

using namespace mh;

namespace
{
// Set only in the environment of the child that unscriptedWaitsFailTheTest starts; main checks it
// to run the probes instead of the outer test.
const char kProbeVariable[] = "MH_SEAM_PROBE";
}

// Each probe reaches one seam; only the scripted one may pass.
class SeamProbes : public QObject
{
    Q_OBJECT
private slots:
    // One answer is scripted, so the box returns IDYES at once, the probe passes and its process
    // exits with code 0.
    void scriptedMessageBox()
    {
        Seams seams;
        seams.answer({toolkit::IDYES});
        QCOMPARE(toolkit::MsgBox(QStringLiteral("台本どおり"), toolkit::YesNo),
                 int(toolkit::IDYES));
    }
    // Nothing is scripted here, so the box must fail this probe with "unexpected message box" in
    // the output.
    void unexpectedMessageBox()
    {
        Seams seams;
        toolkit::MsgBox(QStringLiteral("誰も答えない"));
    }
    void unexpectedFileDialog()
    {
        Seams seams;
        // An unscripted open request must fail the probe at the file dialog seam.
        toolkit::askOpenPath(toolkit::OpenRequest());
    }
    void unexpectedModalForm()
    {
        Seams seams;
        // The object name is what the failure text reports: "unexpected modal form: strayForm".
        auto* form = new QDialog;
        form->setObjectName(QStringLiteral("strayForm"));
        toolkit::showModal(form);
    }
    void missingControl()
    {
        QWidget parent;
        // The parent has no children, so the lookup of noSuchLabel must fail the probe.
        control<QLabel>(&parent, "noSuchLabel");
    }
};

class SeamsTest : public QObject
{
    Q_OBJECT
private slots:
    void unscriptedWaitsFailTheTest_data()
    {
        QTest::addColumn<QString>("probe");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("says");
        QTest::newRow("scripted box") << "scriptedMessageBox" << false << "";
        QTest::newRow("message box") << "unexpectedMessageBox" << true << "unexpected message box";
        QTest::newRow("file dialog") << "unexpectedFileDialog" << true << "unexpected file dialog";
        QTest::newRow("modal form")
            << "unexpectedModalForm" << true << "unexpected modal form: strayForm";
        QTest::newRow("control") << "missingControl" << true << "control noSuchLabel not found";
    }
    // Runs this same executable with the probe's name as the only test function, reading stdout
    // and stderr merged; a crash or a 30 second hang fails the row, and the "FAIL!" line must name
    // the probe itself, so a failure elsewhere in the child does not count.
    void unscriptedWaitsFailTheTest()
    {
        QFETCH(QString, probe);
        QFETCH(bool, fails);
        QFETCH(QString, says);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {probe});
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromUtf8(child.readAll());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2((child.exitCode() != 0) == fails, qPrintable(output));
        QCOMPARE(output.contains(QStringLiteral("FAIL!  : SeamProbes::") + probe), fails);
        QVERIFY2(output.contains(says), qPrintable(output));
    }
};

// One QApplication serves both roles, since the probes build widgets and dialogs; the environment
// variable alone decides which test object runs.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kProbeVariable)) {
        SeamProbes probes;
        return QTest::qExec(&probes, argc, argv);
    }
    SeamsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_seams.moc"
