// The journal over a page of its own: what it writes replays to the page, a
// journal cut short or damaged gives back what it can, a locked journal is
// never taken, and a folder that refuses writes stops recording, once.
#include "app/page_recovery.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "recovery/journal.h"
#include "recovery/journal_file.h"
#include "recovery/line_diff.h"
#include "recovery/orphans.h"
#include "recovery/recovery_messages.h"
#include "recovery/replay.h"
#include "support/journal_files.h"
#include "support/test_files.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <thread>

using namespace mh::recovery;

namespace
{
// An edit as the document is given it, in page positions; removed -1 means
// Undo.
struct Edit {
    int position;
    int removed;
    QString inserted;
};

// Goes through the document's own entry points, so the journal sees the edit as it would a typed
// one; a negative removed count undoes the last step instead of replacing text.
void apply(mh::Document& document, const Edit& edit)
{
    if (edit.removed < 0) {
        document.undo();
        return;
    }
    document.replaceRange(edit.position, edit.removed, edit.inserted);
}

// A page as the window has one: the editing area and its document, which
// tells the journal every change.
struct Page {
    QWidget window;
    // The editing area is parented to window, which deletes it. document is declared after text,
    // so text already exists when document is built with it.
    mh::FreeSpace* text = new mh::FreeSpace(&window);
    mh::Document document{&window, text};

    // The content is set before any journal is attached, so it is the starting page and not an
    // edit.
    explicit Page(const QString& content = QString()) { text->setText(content); }
    // Replays are compared against the document's page text, not the widget's raw text.
    QString whole() const { return document.page().text(); }
};

ParsedJournal readBack(const QString& path)
{
    return parseJournal(contentsOf(path));
}

// A journal left by an editor that is gone, record by record: the header, the
// base, a change, a format, two more changes.
struct RecordedJournal {
    QByteArray bytes;
    // starts[0] is the length of the magic, because the bytes begin with it.
    std::vector<qsizetype> starts; // where each record begins
};

RecordedJournal recordedJournal()
{
    JournalHeader header;
    header.processId = 0x7ffffff0;
    const QList<QByteArray> records = {
        encodeHeader(header),
        encodeSnapshot(SnapshotKind::Base, QStringLiteral("page")),
        encodeChange(4, 0, QStringLiteral(" one")),
        encodeFormat(mh::PageFormat()),
        encodeChange(0, 0, QStringLiteral("two ")),
        encodeChange(0, 0, QStringLiteral("three ")),
    };
    // Each record's start is taken before it is appended, so it equals the total length of the
    // magic and all earlier records.
    RecordedJournal journal{journalMagic(), {}};
    for (const QByteArray& record : records) {
        journal.starts.push_back(journal.bytes.size());
        journal.bytes += record;
    }
    return journal;
}

// Releases a blocked base reader when the test leaves, passed or not.
struct Release {
    std::atomic<bool>& flag;
    // Declared after the journal, a Release is destroyed before it, so the blocked reader is let
    // go before the journal is torn down, even when a check returns early.
    ~Release() { flag = true; }
};

QString tenMegabytes()
{
    QString text;
    // The line mixes CJK text with a character made of two UTF-16 units, so the paste also spans
    // surrogate pairs; size() counts UTF-16 units up to at least 10 Mi.
    const QString line = QStringLiteral("<td>表の中身 \U0001F600</td>\n");
    while (text.size() < 10 * 1024 * 1024)
        text += line;
    return text;
}
} // namespace

// Lets QFETCH carry a list of edits as a data column.
Q_DECLARE_METATYPE(QList<Edit>)

class tst_recovery_journal : public QObject
{
    Q_OBJECT
private slots:
    void replaysToTheDocument_data();
    void replaysToTheDocument();
    void openingWritesNoCopyOfThePage();
    void fileChangedBeforeTheFirstEdit();
    void tornLastRecord_data();
    void tornLastRecord();
    void checksumErrorMidFile();
    void damagedBeyondUseIsKeptAside();
    void everyFieldCutOrDamaged_data();
    void everyFieldCutOrDamaged();
    void firstChangeIsRecordedBeforeTheBase();
    void changesBeforeTheBaseApplyToTheFile_data();
    void changesBeforeTheBaseApplyToTheFile();
    void lockedJournalsAreNeverTaken();
    void compactionKeepsTheJournalSmall();
    void compactionWhileTyping();
    void colouringIsNoChange();
    void formatChangeIsRecorded();
    void unwritableFolderStopsRecordingOnce();
    void stoppedMessages_data();
    void stoppedMessages();
    void changedLinesAreMarked();
};

void tst_recovery_journal::replaysToTheDocument_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QList<Edit>>("edits");
    const QList<std::tuple<const char*, QString, QList<Edit>>> rows = {
        {"insert",
         QStringLiteral("abc"),
         {{1, 0, QStringLiteral("X")}, {4, 0, QStringLiteral("end")}}},
        {"delete", QStringLiteral("abcdef"), {{2, 3, QString()}, {0, 1, QString()}}},
        {"replace", QStringLiteral("abcdef"), {{1, 4, QStringLiteral("xyz")}}},
        {"replace as long",
         QStringLiteral("abcdef"),
         {{1, 3, QStringLiteral("xyz")}, {2, 3, QStringLiteral("123")}}},
        {"line breaks",
         QStringLiteral("a\r\nb"),
         {{1, 0, QStringLiteral("1\r\n2")}, {0, 0, QStringLiteral("\n")}, {2, 3, QString()}}},
        {"outside the BMP",
         QStringLiteral("x\U0001F600y"),
         {{1, 2, QStringLiteral("\U0002000B\U0002000B")}, {0, 0, QStringLiteral("\U0001F4A9")}}},
        {"whole text replaced",
         QStringLiteral("old\npage"),
         {{0, 8, QStringLiteral("new\r\npage")}}},
        {"undo", QStringLiteral("abc"), {{3, 0, QStringLiteral("def")}, {0, -1, QString()}}},
        {"10 MB paste",
         QStringLiteral("start"),
         {{5, 0, tenMegabytes()}, {0, 2, QStringLiteral("S")}}},
    };
    // Each row runs twice: once with an untitled journal and once with a journal whose base is
    // read from a file.
    for (const auto& [name, start, edits] : rows) {
        QTest::addRow("%s, untitled", name) << false << start << edits;
        QTest::addRow("%s, with a file", name) << true << start << edits;
    }
}

void tst_recovery_journal::replaysToTheDocument()
{
    QFETCH(bool, fromFile);
    QFETCH(QString, start);
    QFETCH(QList<Edit>, edits);
    QTemporaryDir folder;
    Page page(start);
    const QString began = page.whole();
    Journal journal(page.document, folder.path());
    JournalHeader header;
    // An untitled page has an empty path, and replay must keep that.
    header.path = fromFile ? QStringLiteral("/somewhere/page.htm") : QString();
    if (fromFile)
        journal.startFromFile(header, [began] { return std::optional<QString>(began); });
    else
        journal.startUntitled(header);
    for (const Edit& edit : edits) {
        apply(page.document, edit);
        // Some edits are written on their own, some together.
        if (edit.position % 2 == 0)
            journal.writeNow();
    }
    journal.writeNow();

    const ParsedJournal read = readBack(journal.path());
    QVERIFY(read.readable);
    QCOMPARE(read.end, JournalEnd::Whole);
    QCOMPARE(read.header.path, header.path);
    QVERIFY(read.base.has_value());
    QCOMPARE(*read.base, began);
    const Replayed replayed = replay(read);
    // The sizes are compared first, so a mismatch in the 10 MB row shows its length before any
    // text.
    QCOMPARE(replayed.text.size(), page.whole().size());
    QCOMPARE(replayed.text, page.whole());
}

void tst_recovery_journal::openingWritesNoCopyOfThePage()
{
    QTemporaryDir folder;
    // A megabyte in lines the editing area holds whole, so the key below is
    // told as typed.
    const QString file =
        (QString(511, QLatin1Char('p')) + QChar::ParagraphSeparator).repeated(2048);
    Page page(file);
    Journal journal(page.document, folder.path());
    JournalHeader header;
    header.path = QStringLiteral("/somewhere/page.htm");
    int reads = 0;
    journal.startFromFile(header, [&reads, file] {
        ++reads;
        return std::optional<QString>(file);
    });
    // Opening alone writes only a header of under 1 KB and calls the reader zero times.
    journal.writeNow();
    QVERIFY(QFileInfo(journal.path()).size() < 1024);
    QVERIFY(!readBack(journal.path()).hasEdits());
    QCOMPARE(reads, 0);

    // The first edit reads the file once for the base; the last change ends at 10 + 5 = 15.
    apply(page.document, {10, 0, QStringLiteral("typed")});
    journal.writeNow();
    const ParsedJournal read = readBack(journal.path());
    QVERIFY(read.base.has_value());
    QCOMPARE(read.base->size(), 1024 * 1024);
    QCOMPARE(replay(read).text, page.whole());
    QCOMPARE(replay(read).lastChange, 15);
    QCOMPARE(reads, 1);
}

void tst_recovery_journal::fileChangedBeforeTheFirstEdit()
{
    // The file no longer holds the page: the page is written whole instead.
    QTemporaryDir folder;
    Page page(QStringLiteral("page\nof a file"));
    Journal journal(page.document, folder.path());
    // The reader returns nothing, meaning the file no longer holds the page, so the page is
    // written whole as the current snapshot; QTRY waits, since that write may finish later.
    journal.startFromFile({}, [] { return std::optional<QString>(); });
    apply(page.document, {4, 0, QStringLiteral(" one")});
    journal.writeNow();
    QTRY_VERIFY(readBack(journal.path()).current.has_value());
    apply(page.document, {0, 1, QStringLiteral("P")});
    journal.writeNow();
    const ParsedJournal read = readBack(journal.path());
    // With no base, the replay starts from the current snapshot and applies the later change.
    QVERIFY(!read.base.has_value());
    QCOMPARE(replay(read).text, page.whole());
}

void tst_recovery_journal::tornLastRecord_data()
{
    QTest::addColumn<int>("cut");
    QTest::newRow("in the length") << 2;
    QTest::newRow("in the checksum") << 6;
    QTest::newRow("in the text") << 9;
    QTest::newRow("all but a byte") << -1;
}

void tst_recovery_journal::tornLastRecord()
{
    QFETCH(int, cut);
    QTemporaryDir folder;
    Page page(QStringLiteral("page"));
    Journal journal(page.document, folder.path());
    journal.startUntitled({});
    apply(page.document, {4, 0, QStringLiteral(" one")});
    journal.writeNow();
    const QString before = page.whole();
    const qint64 whole = QFileInfo(journal.path()).size();
    apply(page.document, {0, 0, QStringLiteral("two ")});
    journal.writeNow();
    const qint64 longer = QFileInfo(journal.path()).size();

    // The second record, written only in part.
    const qint64 kept = cut < 0 ? longer - 1 : whole + cut;
    QVERIFY(QFile::resize(journal.path(), kept));
    const ParsedJournal read = readBack(journal.path());
    QCOMPARE(read.end, JournalEnd::Torn);
    // The parser stops at the end of the last whole record, so bytesRead equals whole and replay
    // gives the text from before the second edit.
    QCOMPARE(read.bytesRead, whole);
    QCOMPARE(replay(read).text, before);
}

void tst_recovery_journal::checksumErrorMidFile()
{
    QTemporaryDir folder;
    LeftJournal left;
    left.header.path = folder.filePath(QStringLiteral("page.htm"));
    left.base = QStringLiteral("page");
    left.changes = {{4, 0, QStringLiteral(" one")},
                    {0, 0, QStringLiteral("two ")},
                    {0, 0, QStringLiteral("three ")}};
    const QString path = leaveJournal(folder.path(), QStringLiteral("a.journal"), left);
    QByteArray bytes = contentsOf(path);
    // A byte of the second change's text (UTF-16LE).
    const qsizetype inTwo = bytes.indexOf(QByteArray("t\0w\0o\0", 6));
    QVERIFY(inTwo > 0);
    bytes[inTwo] = 'X';
    writeFile(path, bytes);

    const ParsedJournal read = parseJournal(bytes);
    // The result is Damaged rather than Torn because a whole record follows the bad one; replay
    // stops before the bad record at "page one".
    QCOMPARE(read.end, JournalEnd::Damaged);
    QCOMPARE(replay(read).text, QStringLiteral("page one"));

    Orphans orphans = Orphans::find(folder.path());
    QCOMPARE(orphans.pages().size(), std::size_t(1));
    const PageSummary& summary = orphans.pages().front().summary;
    QVERIFY(summary.cutShort);
    QCOMPARE(summary.recordsRead, 3); // header, snapshot, first change
    QCOMPARE(orphans.pages().front().replayed.text, QStringLiteral("page one"));
    QVERIFY(pageDetails(summary).contains(QStringLiteral("3 件目までを復元します")));
}

void tst_recovery_journal::damagedBeyondUseIsKeptAside()
{
    QTemporaryDir folder;
    LeftJournal left;
    left.base = QStringLiteral("page");
    left.changes = {{0, 0, QStringLiteral("x")}};
    const QString path = leaveJournal(folder.path(), QStringLiteral("b.journal"), left);
    QByteArray bytes = contentsOf(path);
    // Flips a bit ten bytes after the magic, inside the header; with nothing to replay before it,
    // the journal is renamed with ".damaged" and named in the message.
    bytes[journalMagic().size() + 10] ^= 0x20; // inside the header
    writeFile(path, bytes);
    // One made and killed before it was whole is nothing to keep.
    const QString torn = folder.filePath(QStringLiteral("c.journal"));
    // Only the first four bytes of the magic: the file is deleted without being kept or reported.
    writeFile(torn, journalMagic().left(4));

    Orphans orphans = Orphans::find(folder.path());
    QVERIFY(orphans.isEmpty());
    QCOMPARE(orphans.keptAside(), QStringList{path + QStringLiteral(".damaged")});
    QCOMPARE(contentsOf(path + QStringLiteral(".damaged")), bytes);
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(torn));
    QVERIFY(keptAsideMessage(orphans.keptAside()).contains(path + QStringLiteral(".damaged")));
}

// What becomes of a journal with one record cut short or one byte changed.
enum class Fate {
    Removed, // nothing typed in it
    Offered, // replayed up to the damage
    Aside,   // nothing to replay before the damage: kept under another name
};
Q_DECLARE_METATYPE(Fate)

void tst_recovery_journal::everyFieldCutOrDamaged_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("offset"); // in the record
    QTest::addColumn<int>("flip");   // xor on that byte; 0 cuts the file there
    QTest::addColumn<Fate>("fate");
    QTest::addColumn<QString>("text"); // offered
    QTest::addColumn<bool>("kept");    // a file is left once the offer is taken

    // Replaying every record gives "page", then " one" at 4 → "page one", "two " at 0 → "two page
    // one", "three " at 0 → the whole text.
    const QString all = QStringLiteral("three two page one");
    struct Record {
        const char* name;
        QString before; // the text up to this record ("" when there are no edits)
        bool last;
    };
    // before is what replay gives when this record is lost; it is empty when no change comes
    // before the record (the header, the base and the first change).
    const Record records[] = {
        {"header", QString(), false},
        {"base", QString(), false},
        {"first change", QString(), false},
        {"format", QStringLiteral("page one"), false},
        {"second change", QStringLiteral("page one"), false},
        {"last change", QStringLiteral("two page one"), true},
    };
    // -1 stands for the record's last byte.
    const struct {
        const char* name;
        int offset;
    } cuts[] = {{"length", 2}, {"checksum", 6}, {"type", 8}, {"payload", -1}};
    const struct {
        const char* name;
        int offset;
        int flip;
    } flips[] = {{"checksum", 5, 0x20},
                 {"type", 8, 0x20},
                 {"first field", 9, 0x02},
                 {"payload end", -1, 0x20}};
    // Each of the six records gets four cuts, two length flips and four other flips: 60 rows.
    for (int r = 0; r < 6; ++r) {
        const Record& record = records[r];
        // A cut leaves a torn end with nothing after it, so a journal without edits is simply
        // removed and none is kept.
        const Fate cutFate = record.before.isEmpty() ? Fate::Removed : Fate::Offered;
        for (const auto& cut : cuts) {
            QTest::addRow("%s: cut in the %s", record.name, cut.name)
                << r << cut.offset << 0 << cutFate << record.before << false;
        }
        // A length that is wrong, by a high or a low byte: the checksum finds
        // where the record really ends, and everything is read.
        QTest::addRow("%s: length's high byte", record.name)
            << r << 3 << 0x10 << Fate::Offered << all << false;
        QTest::addRow("%s: length's low byte", record.name)
            << r << 0 << 0x04 << Fate::Offered << all << false;
        // Other damage: what follows it is whole, so the file is never
        // removed, except at the end, where damage is a write cut short.
        for (const auto& flip : flips) {
            const Fate fate = !record.before.isEmpty() ? Fate::Offered
                              : record.last            ? Fate::Removed
                                                       : Fate::Aside;
            QTest::addRow("%s: %s changed", record.name, flip.name)
                << r << flip.offset << flip.flip << fate << record.before << !record.last;
        }
    }
}

void tst_recovery_journal::everyFieldCutOrDamaged()
{
    QFETCH(int, record);
    QFETCH(int, offset);
    QFETCH(int, flip);
    QFETCH(Fate, fate);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    RecordedJournal made = recordedJournal();
    const qsizetype start = made.starts[std::size_t(record)];
    // The record ends where the next one starts, or at the end of the bytes for the last record,
    // so an offset of -1 picks its last byte.
    const qsizetype end = std::size_t(record) + 1 < made.starts.size()
                              ? made.starts[std::size_t(record) + 1]
                              : made.bytes.size();
    const qsizetype at = offset < 0 ? end - 1 : start + offset;
    // A flip of 0 cuts the bytes at that point, losing that byte and all after it; any other value
    // xors just that byte.
    if (flip == 0)
        made.bytes.truncate(at);
    else
        made.bytes[at] = char(made.bytes[at] ^ flip);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("left.journal"));
    writeFile(path, made.bytes);

    {
        Orphans orphans = Orphans::find(folder.path());
        // Only Offered gives a page, and only Aside leaves a ".damaged" file, holding the damaged
        // bytes unchanged.
        QCOMPARE(orphans.pages().size(), std::size_t(fate == Fate::Offered ? 1 : 0));
        QCOMPARE(orphans.keptAside(), fate == Fate::Aside
                                          ? QStringList{path + QStringLiteral(".damaged")}
                                          : QStringList());
        if (fate == Fate::Aside)
            QCOMPARE(contentsOf(path + QStringLiteral(".damaged")), made.bytes);
        if (fate == Fate::Offered) {
            QCOMPARE(orphans.pages().front().replayed.text, text);
            QCOMPARE(orphans.pages().front().summary.cutShort,
                     text != QStringLiteral("three two page one"));
            // Taking the offer removes the orphan; outside the block the journal itself must be
            // gone in every case.
            orphans.remove(0);
        }
    }
    QVERIFY(!QFile::exists(path));
    const QStringList left = QDir(folder.path()).entryList(QDir::Files);
    // Some file is left in the folder only when the row expects one to be kept, or when the
    // journal was set aside.
    QCOMPARE(!left.isEmpty(), kept || fate == Fate::Aside);
}

void tst_recovery_journal::firstChangeIsRecordedBeforeTheBase()
{
    // The base of a large page is slow to read: here it waits until released.
    QTemporaryDir folder;
    Page page(QStringLiteral("page of a file"));
    const QString began = page.whole();
    // The reader blocks until released while the test goes on editing, so it runs on another
    // thread, and these flags are atomic to be shared with it.
    std::atomic<bool> released{false};
    std::atomic<int> reads{0};
    Journal journal(page.document, folder.path());
    const Release release{released};
    JournalHeader header;
    header.path = QStringLiteral("/somewhere/page.htm");
    header.fileSize = began.size();
    // The size and hash of the starting text are recorded with the journal; a later test shows a
    // changed file rejected against them.
    header.fileHash = sha256(began.toUtf8());
    journal.startFromFile(header, [&] {
        ++reads;
        while (!released)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::optional<QString>(began);
    });
    apply(page.document, {4, 0, QStringLiteral(" one")});
    // Waits until the first edit has started the read and the reader is blocked in it.
    QTRY_VERIFY(reads == 1);
    apply(page.document, {0, 1, QStringLiteral("P")});
    // Both are on disk while the base is still being read.
    QTRY_COMPARE(readBack(journal.path()).changes.size(), std::size_t(2));
    QVERIFY(!readBack(journal.path()).base.has_value());
    // Two changes are on disk with no base yet, so replaying them needs the file itself.
    QVERIFY(readBack(journal.path()).needsFile());

    released = true;
    apply(page.document, {9, 0, QStringLiteral("!")});
    // After release, the base follows the earlier changes and the third edit is written too; the
    // reader was still called only once.
    journal.writeNow();
    const ParsedJournal read = readBack(journal.path());
    QCOMPARE(read.end, JournalEnd::Whole);
    QVERIFY(read.base.has_value());
    QCOMPARE(*read.base, began);
    QCOMPARE(read.changes.size(), std::size_t(3));
    QCOMPARE(replay(read).text, page.whole());
    QCOMPARE(reads.load(), 1);
}

void tst_recovery_journal::changesBeforeTheBaseApplyToTheFile_data()
{
    QTest::addColumn<QByteArray>("onDisk"); // "" for no file
    QTest::addColumn<bool>("lateBaseCut");  // the base after the changes was cut short
    QTest::addColumn<bool>("offered");
    const QByteArray page = "<p>one</p>\r\n<p>two</p>\r\n";
    // The changes are offered only when the file matches the size and hash in the header; the last
    // two rows differ in content or are missing.
    QTest::newRow("file as it was") << page << false << true;
    QTest::newRow("file as it was, base cut short") << page << true << true;
    QTest::newRow("file changed, same size")
        << QByteArray("<p>one</p>\r\n<p>TWO</p>\r\n") << false << false;
    QTest::newRow("file gone") << QByteArray() << false << false;
}

void tst_recovery_journal::changesBeforeTheBaseApplyToTheFile()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, lateBaseCut);
    QFETCH(bool, offered);
    const QByteArray page = "<p>one</p>\r\n<p>two</p>\r\n";
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("page.htm"));
    JournalHeader header;
    header.path = file;
    header.fileSize = page.size();
    header.fileHash = sha256(page);
    header.processId = 0x7ffffff0;
    // A header and two changes with no base, as left when the editor went before the base was
    // read.
    QByteArray bytes = journalMagic() + encodeHeader(header) +
                       encodeChange(5, 0, QStringLiteral("c")) +
                       encodeChange(0, 0, QStringLiteral("x"));
    if (lateBaseCut)
        bytes += encodeSnapshot(SnapshotKind::LateBase, QStringLiteral("<p>one</p>")).left(20);
    const QString journalFolder = folder.filePath(QStringLiteral("recovery"));
    QDir().mkpath(journalFolder);
    const QString path = QDir(journalFolder).filePath(QStringLiteral("left.journal"));
    writeFile(path, bytes);
    if (!onDisk.isEmpty())
        writeFile(file, onDisk);

    Orphans orphans = Orphans::find(journalFolder, QString(), [](const JournalHeader& was) {
        // Returns the page text of the file only when it matches the recorded hash and size, so
        // the changed and missing files give nothing to apply the changes to.
        return mh::pageTextOfFile(was.path, was.fileHash, was.fileSize);
    });
    QVERIFY(orphans.keptAside().isEmpty());
    if (!offered) {
        // Nothing to apply the changes to: kept, and said.
        QVERIFY(orphans.isEmpty());
        // The journal is renamed with ".filechanged", keeping its bytes, and the message names it.
        const QString aside = path + QStringLiteral(".filechanged");
        QCOMPARE(orphans.fileChangedAside(), QStringList{aside});
        QCOMPARE(contentsOf(aside), bytes);
        QVERIFY(fileChangedAsideMessage(orphans.fileChangedAside()).contains(aside));
        return;
    }
    QCOMPARE(orphans.pages().size(), std::size_t(1));
    const Orphan& found = orphans.pages().front();
    // "c" at 5 in "<p>one</p>" gives "<p>once</p>", then "x" goes in at 0; the CR LF between the
    // lines appears as U+2029.
    QCOMPARE(found.replayed.text, QStringLiteral("x<p>once</p>\u2029<p>two</p>"));
    QCOMPARE(*found.journal.base, QStringLiteral("<p>one</p>\u2029<p>two</p>"));
    QVERIFY(!found.summary.fileChanged);
    QCOMPARE(found.summary.cutShort, lateBaseCut);
    QVERIFY(orphans.fileChangedAside().isEmpty());
}

void tst_recovery_journal::lockedJournalsAreNeverTaken()
{
    QTemporaryDir folder;
    LeftJournal left;
    left.base = QStringLiteral("page");
    left.changes = {{0, 0, QStringLiteral("x")}};
    const QString gone = leaveJournal(folder.path(), QStringLiteral("gone.journal"), left);

    // A live editor's journal, held by its lock.
    JournalFile live;
    JournalHeader header;
    header.processId = 0x7ffffff1;
    // The live journal stays open and locked until close, so no search may take it.
    QVERIFY(live.create(folder.filePath(QStringLiteral("live.journal")), encodeHeader(header)));
    QVERIFY(live.append(encodeSnapshot(SnapshotKind::Base, QStringLiteral("a"))));
    QVERIFY(live.append(encodeChange(0, 0, QStringLiteral("b"))));

    {
        // While first holds gone's journal, a second search finds nothing; once first leaves the
        // block, gone is found again, and after live closes, both are found.
        Orphans first = Orphans::find(folder.path());
        QCOMPARE(first.pages().size(), std::size_t(1));
        QCOMPARE(first.pages().front().journalPath, gone);
        // A second editor starting meanwhile takes nothing.
        QVERIFY(Orphans::find(folder.path()).isEmpty());
    }
    // Released ("later"), it is there for the next start.
    QCOMPARE(Orphans::find(folder.path()).pages().size(), std::size_t(1));
    live.close();
    QCOMPARE(Orphans::find(folder.path()).pages().size(), std::size_t(2));
}

void tst_recovery_journal::compactionKeepsTheJournalSmall()
{
    QTemporaryDir folder;
    Page page(QStringLiteral("small page"));
    Journal journal(page.document, folder.path());
    journal.startUntitled({});
    for (int i = 0; i < 4000; ++i) {
        // After the first step each edit replaces the 100 characters before it, so the page stays
        // 100 letters plus "small page"; a write follows every 50 edits.
        apply(page.document, {0, i > 0 ? 100 : 0, QString(100, QLatin1Char('a' + i % 26))});
        if (i % 50 == 0)
            journal.writeNow();
    }
    journal.writeNow();
    // 4000 records of 100 characters would be 800 KB and more.
    QVERIFY2(QFileInfo(journal.path()).size() < 400 * 1024,
             qPrintable(QString::number(QFileInfo(journal.path()).size())));
    const ParsedJournal read = readBack(journal.path());
    QCOMPARE(read.end, JournalEnd::Whole);
    QCOMPARE(*read.base, QStringLiteral("small page"));
    QVERIFY(read.current.has_value());
    QCOMPARE(replay(read).text, page.whole());
    // The compaction's working file with ".new" is not left behind.
    QVERIFY(!QFile::exists(journal.path() + QStringLiteral(".new")));
}

// The copy for a compaction is taken between keys; what is typed meanwhile
// must be neither lost nor applied twice.
void tst_recovery_journal::compactionWhileTyping()
{
    QTemporaryDir folder;
    Page page(QStringLiteral("<p>a line of the page</p>\n").repeated(4000));
    Journal journal(page.document, folder.path());
    journal.startUntitled({});
    const int length = int(page.document.page().length());
    for (int i = 0; i < 1500; ++i) {
        // 7919 spreads the positions; the 2000 margin keeps position + 900 inside the page, and
        // each replacement is 100 × "<b>x</b>\n" = 900 characters, so the length, and with it the
        // margin, never changes.
        const int position = (i * 7919) % (length - 2000);
        apply(
            page.document,
            {position, 900, QStringLiteral("<b>%1</b>\n").arg(QChar('a' + i % 26)).repeated(100)});
        // Lets queued work run between edits, as between keys.
        QCoreApplication::processEvents();
    }
    journal.writeNow();
    // 1500 records of 900 characters would be 2.7 MB and more.
    QVERIFY(QFileInfo(journal.path()).size() < 1024 * 1024);
    const ParsedJournal read = readBack(journal.path());
    QCOMPARE(read.end, JournalEnd::Whole);
    QCOMPARE(replay(read).text, page.whole());
}

void tst_recovery_journal::colouringIsNoChange()
{
    QTemporaryDir folder;
    Page page(QStringLiteral("<p>page</p>"));
    Journal journal(page.document, folder.path());
    journal.startUntitled({});
    journal.writeNow();
    const qint64 size = QFileInfo(journal.path()).size();
    // The page coloured again, as a change of palette or a scroll does.
    page.text->setSyntaxHighlighting(false);
    page.text->setSyntaxHighlighting(true);
    page.text->viewport()->repaint();
    journal.writeNow();
    QCOMPARE(QFileInfo(journal.path()).size(), size);
}

void tst_recovery_journal::formatChangeIsRecorded()
{
    QTemporaryDir folder;
    Page page;
    Journal journal(page.document, folder.path());
    journal.startUntitled({});
    mh::PageFormat utf8;
    utf8.encoding = mh::TextEncoding::Utf8;
    utf8.lineEnding = mh::LineEnding::Lf;
    // The recorded format comes back as the header's format when read.
    journal.recordFormat(utf8);
    journal.writeNow();
    QCOMPARE(readBack(journal.path()).header.format, utf8);
}

void tst_recovery_journal::unwritableFolderStopsRecordingOnce()
{
    QTemporaryDir home;
    const QString locked = home.filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    Unprivileged::hand(home.path(), 0755);
    Unprivileged::hand(locked, 0500);
    // From here the test runs as asUser, for whom the 0500 folder takes no new entries.
    Unprivileged asUser;
    Page page(QStringLiteral("page"));
    Journal journal(page.document, locked + QStringLiteral("/recovery"));
    QSignalSpy stopped(&journal, &Journal::stopped);
    journal.startUntitled({});
    // The stop is reported through a signal, so the test waits for it.
    QTRY_COMPARE(stopped.size(), 1);
    QCOMPARE(stopped.front().front().toString(),
             QStringLiteral("復元用の記録を停止しました：記録用のフォルダーに書き込めません"));
    QVERIFY(!journal.isRecording());
    // Editing goes on; a new start tries again and says nothing more.
    apply(page.document, {0, 0, QStringLiteral("typed ")});
    QCOMPARE(page.whole(), QStringLiteral("typed page"));
    // Starting again tries once more but reports nothing: the count stays 1 and the locked folder
    // stays empty.
    journal.startUntitled({});
    journal.writeNow();
    // Gives a late second signal time to arrive before the count is checked.
    QTest::qWait(50);
    QCOMPARE(stopped.size(), 1);
    QVERIFY(QDir(locked).isEmpty());
}

void tst_recovery_journal::stoppedMessages_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");
    // ENOSPC and EDQUOT give the same message, and EROFS gives the same one as the unwritable
    // folder above.
    QTest::newRow("full disk") << ENOSPC
                               << QStringLiteral(
                                      "復元用の記録を停止しました：ディスクに空きがありません");
    QTest::newRow("quota") << EDQUOT
                           << QStringLiteral(
                                  "復元用の記録を停止しました：ディスクに空きがありません");
    QTest::newRow("read-only")
        << EROFS
        << QStringLiteral("復元用の記録を停止しました：記録用のフォルダーに書き込めません");
}

void tst_recovery_journal::stoppedMessages()
{
    QFETCH(int, error);
    QFETCH(QString, message);
    QCOMPARE(recordingStoppedMessage(error), message);
}

void tst_recovery_journal::changedLinesAreMarked()
{
    // Lines are compared in place: "b" against "B" is marked on both sides, and the extra "e" only
    // on the right.
    const LineMarks marks = changedLines({"a", "b", "c", "d"}, {"a", "B", "c", "d", "e"});
    QCOMPARE(marks.left, (std::vector<bool>{false, true, false, false}));
    QCOMPARE(marks.right, (std::vector<bool>{false, true, false, false, true}));
}

QTEST_MAIN(tst_recovery_journal)
#include "tst_recovery_journal.moc"
