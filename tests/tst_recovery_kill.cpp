// A child editor is fed edits and killed (SIGKILL) at random moments; what a
// later start recovers must be the page as it stood at some moment no more
// than a second before the kill.
#include "app/page_recovery.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "encodings/document_codec.h"
#include "files/file_open.h"
#include "recovery/journal.h"
#include "recovery/orphans.h"
#include "support/journal_files.h"
#include "support/scripted_edits.h"
#include "support/test_files.h"
#include "support/window_fixture.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <ctime>

namespace
{
long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

constexpr long long kSecond = 1'000'000'000LL;

// The page a file becomes in the editing area, as the page holds it.
QString asOpened(const QByteArray& bytes)
{
    QWidget window;
    mh::FreeSpace area;
    mh::Document document(&window, &area);
    area.setText(mh::decodeDocument(bytes).text);
    return document.page().text();
}
} // namespace

class tst_recovery_kill : public QObject
{
    Q_OBJECT
private slots:
    void killedAtRandom_data();
    void killedAtRandom();
    void killedWhileTheBaseIsWritten();
};

void tst_recovery_kill::killedAtRandom_data()
{
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<quint32>("seed");
    // A failing seed is named in the row, and MH_KILL_SEED runs it again.
    const bool repeat = qEnvironmentVariableIsSet("MH_KILL_SEED");
    QRandomGenerator seeds(QRandomGenerator::global()->generate());
    for (int run = 0; run < 12; ++run) {
        const bool withFile = run % 2 == 0;
        const quint32 seed =
            repeat ? quint32(qEnvironmentVariableIntValue("MH_KILL_SEED")) : seeds.generate();
        QTest::addRow("%s seed %u", withFile ? "file" : "untitled", seed) << withFile << seed;
    }
}

void tst_recovery_kill::killedAtRandom()
{
    QFETCH(bool, withFile);
    QFETCH(quint32, seed);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString page = home.filePath(QStringLiteral("page.htm"));
    QByteArray fileBytes;
    if (withFile) {
        for (int line = 0; line < 400; ++line)
            fileBytes += "<p>line " + QByteArray::number(line) + " of the page</p>\r\n";
        writeFile(page, fileBytes);
    }

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(MH_JOURNAL_CHILD),
                {QString::number(seed), withFile ? page : QStringLiteral("-")});
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 10000);
    QVERIFY(child.readLine().startsWith("ready"));
    QRandomGenerator when(seed);
    QTest::qWait(200 + when.bounded(2300));
    const long long killedAt = monotonicNanoseconds();
    child.kill();
    QVERIFY(child.waitForFinished());

    // When each edit had been made.
    std::vector<long long> madeAt{0};
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2)
            madeAt.push_back(fields[1].toLongLong());
    }
    std::size_t mustHave = 0;
    while (mustHave + 1 < madeAt.size() && madeAt[mustHave + 1] <= killedAt - kSecond)
        ++mustHave;
    // The edit after the last one reported may have been made.
    const std::size_t mayHave = madeAt.size();

    mh::recovery::Orphans orphans = mh::recovery::Orphans::find(
        home.filePath(QStringLiteral("state/markhollow/recovery")), QString(),
        [](const mh::recovery::JournalHeader& header) {
            return mh::pageTextOfFile(header.path, header.fileHash, header.fileSize);
        });
    QVERIFY(orphans.keptAside().isEmpty());
    QVERIFY(orphans.fileChangedAside().isEmpty());
    if (orphans.isEmpty()) {
        // Nothing to recover is right only when nothing had to be.
        QVERIFY2(
            mustHave == 0,
            qPrintable(QStringLiteral("nothing recovered, %1 edits made a second "
                                      "before the kill; left: %2; child said: %3")
                           .arg(mustHave)
                           .arg(QDir(home.filePath(QStringLiteral("state/markhollow/recovery")))
                                    .entryList(QDir::Files)
                                    .join(QLatin1Char(' ')))
                           .arg(QString::fromLocal8Bit(child.readAllStandardError()))));
        return;
    }
    QCOMPARE(orphans.pages().size(), std::size_t(1));
    const mh::recovery::Orphan& orphan = orphans.pages().front();
    QVERIFY(orphan.journal.base.has_value());
    if (withFile) {
        QCOMPARE(orphan.journal.header.path, page);
        QCOMPARE(*orphan.journal.base, asOpened(fileBytes));
        QVERIFY(!orphan.summary.fileChanged);
    }

    QString mirror = *orphan.journal.base;
    QRandomGenerator edits(seed);
    std::size_t matched = 0;
    bool found = false;
    for (std::size_t k = 0; k <= mayHave && !found; ++k) {
        if (k > 0)
            applyEdit(mirror, nextEdit(edits, mirror.size()));
        if (k >= mustHave && mirror == orphan.replayed.text) {
            matched = k;
            found = true;
        }
    }
    if (!found) {
        // Where the recovered text parts from the state nearest to it.
        QString nearest = *orphan.journal.base;
        QRandomGenerator again(seed);
        qint64 least = -1;
        std::size_t closest = 0;
        for (std::size_t k = 0; k <= mayHave; ++k) {
            if (k > 0)
                applyEdit(nearest, nextEdit(again, nearest.size()));
            const qint64 differ = mh::recovery::charactersDiffer(nearest, orphan.replayed.text);
            if (least < 0 || differ < least) {
                least = differ;
                closest = k;
            }
        }
        QFAIL(qPrintable(QStringLiteral("recovered text is no state from edit %1 to %2; nearest "
                                        "is edit %3, %4 characters apart; the last edit was "
                                        "%5 ms before the kill")
                             .arg(mustHave)
                             .arg(mayHave)
                             .arg(closest)
                             .arg(least)
                             .arg((killedAt - madeAt.back()) / 1'000'000)));
    }
    QVERIFY(matched >= mustHave);
}

// A large page's first key is on disk before the page's base, so a kill
// while the base is still being written (here: the journal cut inside it)
// loses nothing: the key is replayed on the file, which still holds the page.
void tst_recovery_kill::killedWhileTheBaseIsWritten()
{
    using namespace mh::recovery;
    QDir(testJournalFolder()).removeRecursively();
    QTemporaryDir home;
    const QString page = home.filePath(QStringLiteral("page.htm"));
    QByteArray fileBytes;
    for (int line = 0; fileBytes.size() < 3 * 1024 * 1024; ++line)
        fileBytes += "<p>line " + QByteArray::number(line) + " of a large page</p>\r\n";
    writeFile(page, fileBytes);

    QByteArray written;
    QString typed;
    {
        WindowFixture window;
        QVERIFY(mh::openDocumentAt(window.doc(), page));
        QTRY_VERIFY_WITH_TIMEOUT(!window.doc().isBusy(), 20000);
        Journal* journal = window.window().recovery().journal();
        journal->writeNow();
        QTest::keyClicks(&window.text(), "x");
        journal->writeNow();
        written = contentsOf(journal->path());
        typed = window.doc().page().text();
    }

    // The records in the order written: the change comes before the base.
    const qsizetype headerEnd =
        journalMagic().size() + 8 +
        qFromLittleEndian<quint32>(written.constData() + journalMagic().size());
    qsizetype baseAt = -1;
    QList<char> kinds;
    for (qsizetype at = headerEnd; at + 8 < written.size();
         at += 8 + qFromLittleEndian<quint32>(written.constData() + at)) {
        kinds << written[at + 8];
        if (written[at + 8] == 'S' && baseAt < 0)
            baseAt = at;
    }
    QCOMPARE(kinds, (QList<char>{'C', 'S'}));

    // Cut in the middle of the base, as an editor that is gone left it.
    JournalHeader header = parseJournal(written).header;
    QCOMPARE(header.path, page);
    header.processId = 0x7ffffff0;
    const QString folder = home.filePath(QStringLiteral("recovery"));
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath(QStringLiteral("left.journal")),
              journalMagic() + encodeHeader(header) +
                  written.mid(headerEnd, baseAt - headerEnd + 1000));

    Orphans orphans = Orphans::find(folder, QString(), [](const JournalHeader& was) {
        return mh::pageTextOfFile(was.path, was.fileHash, was.fileSize);
    });
    QCOMPARE(orphans.pages().size(), std::size_t(1));
    const Orphan& found = orphans.pages().front();
    QVERIFY(found.replayed.text == typed);
    QVERIFY(*found.journal.base == asOpened(fileBytes));
    QVERIFY(!found.summary.fileChanged);
}

QTEST_MAIN(tst_recovery_kill)
#include "tst_recovery_kill.moc"
