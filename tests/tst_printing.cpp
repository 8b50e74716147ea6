// Printing: the page's sheets (text wrapped, none lost or repeated between
// sheets, a header naming the page and "n / N"), printing to a PDF file
// through the print dialog, and the preview.
#include "app/page_printing.h"
#include "support/seams.h"
#include "support/window_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace mh;

namespace
{
// Keeps the text drawn on it and nothing else.
class TextRecorder final : public QPaintEngine
{
public:
    // Claims every feature, so the painter hands over text items as they are.
    TextRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // Cleared by sheetTexts before each sheet, so it holds one sheet's text.
    QString text;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    // Items on one baseline (runs of one script, the header's two parts)
    // make one line; what the clip hides is not on the sheet.
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        // An item whose start point is outside the clip's bounding rectangle is dropped.
        if (painter()->hasClipping() && !painter()->clipBoundingRect().contains(at))
            return;
        // A newline only when the baseline changes: the header's name and "1 / 3" on one baseline
        // join as "page.htm1 / 3", as the tests expect.
        if (!text.isEmpty() && at.y() != m_baseline)
            text += QLatin1Char('\n');
        text += item.text();
        m_baseline = at.y();
    }
    // User marks the engine as none of Qt's own kinds.
    Type type() const override { return QPaintEngine::User; }

private:
    // Not reset between sheets; since text is cleared, the first item of each sheet adds no
    // newline.
    qreal m_baseline = 0;
};

// A sheet of about A5 at 300 dpi whose engine records the text.
class RecordedSheet final : public QPaintDevice
{
public:
    // mutable because paintEngine is const yet must return a writable engine.
    mutable TextRecorder recorder;
    QPaintEngine* paintEngine() const override { return &recorder; }

protected:
    // 1500 by 2200 pixels at 300 dpi is 5 by about 7.33 inches, which is the 127 by 186
    // millimetres given.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return 1500;
        case PdmHeight:
            return 2200;
        case PdmWidthMM:
            return 127;
        case PdmHeightMM:
            return 186;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 300;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            // Any other metric is answered with 0.
            return 0;
        }
    }
};

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("<P>line %1 です</P>").arg(i, 4, 10, QLatin1Char('0'));
    return lines.join(u'\n');
}

QFont printFont()
{
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    return font;
}

// What each sheet shows, as drawn.
QStringList sheetTexts(const PrintedPage& page)
{
    // PageSheets lays the page out for this device; a fresh painter for each sheet keeps each
    // sheet's text apart.
    RecordedSheet device;
    PageSheets sheets(page, device);
    QStringList texts;
    for (int index = 0; index < sheets.count(); ++index) {
        device.recorder.text.clear();
        QPainter painter(&device);
        sheets.paint(painter, index);
        painter.end();
        texts << device.recorder.text;
    }
    return texts;
}

int pdfPageCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString bytes = QString::fromLatin1(file.readAll());
    // Counts the "/Type /Page" objects; the lookahead keeps "/Pages" from being counted.
    return int(bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}
} // namespace

class PrintingTest : public QObject
{
    Q_OBJECT
private slots:
    void everyLineIsPrintedOnceUnderItsHeader()
    {
        const int lineCount = 300;
        const QStringList sheets =
            sheetTexts({numberedLines(lineCount), printFont(), QStringLiteral("page.htm")});
        QVERIFY(sheets.size() > 1);
        const QString all = sheets.join(QString());
        for (int i = 1; i <= lineCount; ++i) {
            const QString line =
                QStringLiteral("<P>line %1 です</P>").arg(i, 4, 10, QLatin1Char('0'));
            // Each line appears exactly once over all sheets: none lost at a sheet break and none
            // repeated.
            QVERIFY2(all.count(line) == 1, qPrintable(line));
        }
        for (int index = 0; index < sheets.size(); ++index) {
            // The first line of each sheet is the page name followed by "n / N".
            QCOMPARE(sheets.at(index).section(u'\n', 0, 0),
                     QStringLiteral("page.htm%1 / %2").arg(index + 1).arg(sheets.size()));
        }
        // Twice the lines take about twice the sheets.
        const qsizetype twice =
            sheetTexts({numberedLines(2 * lineCount), printFont(), QStringLiteral("p")}).size();
        // One sheet either way is allowed for where the sheet breaks fall.
        QVERIFY2(twice >= 2 * sheets.size() - 1 && twice <= 2 * sheets.size() + 1,
                 qPrintable(QString::number(twice)));
    }

    void longLinesWrapOntoTheNextLines()
    {
        // No space to break at: Japanese text is cut anywhere.
        const QString longLine = QString(4000, QChar(0x3042)) + QStringLiteral("END");
        const QStringList sheets = sheetTexts({longLine, printFont(), QStringLiteral("長い.htm")});
        QVERIFY(sheets.size() > 1);
        const QString all = sheets.join(QString());
        // Every character of the long line is printed, wrapped across lines and sheets.
        QCOMPARE(all.count(QChar(0x3042)), 4000);
        QVERIFY(sheets.last().contains(QStringLiteral("END")));
        QVERIFY2(sheets.first().startsWith(QStringLiteral("長い.htm1 / ")),
                 qPrintable(sheets.first().left(80)));
    }

    void printsToAPdfFileThroughTheDialog()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
        WindowFixture f;
        Seams seams;
        f.text().setText(numberedLines(10));
        const QString page = f.text().Text();
        // Ctrl+P reaches the item from the editing area; a cancel prints nothing.
        seams.onPrint([](QPrinter&) { return false; });
        QTest::keyClick(&f.text(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(seams.printDialogs, 1);
        QVERIFY(!QFileInfo::exists(pdf));
        // A cancelled print leaves the text as it was.
        QCOMPARE(f.text().Text(), page);

        QString docName;
        seams.onPrint([&](QPrinter& printer) {
            docName = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        f.trigger("mnuFilePrint");
        // An untitled page is printed under this document name.
        QCOMPARE(docName, QStringLiteral("無題"));
        // Ten lines fit on one sheet.
        QCOMPARE(pdfPageCount(pdf), 1);

        f.text().setText(numberedLines(400));
        seams.onPrint([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        f.trigger("mnuFilePrint");
        QVERIFY(pdfPageCount(pdf) > 4);
        // One dialog from Ctrl+P and one for each of the two menu prints; no message was shown for
        // any of them.
        QCOMPARE(seams.printDialogs, 3);
        QVERIFY(seams.messages.isEmpty());
    }

    void printedPdfHasAPageEachSheet()
    {
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("sheets.pdf")));
        const PrintedPage page{numberedLines(250), printFont(), QStringLiteral("page.htm")};
        // printPage returns the number of sheets printed, and the PDF has a page for each.
        const int printed = printPage(printer, page);
        QVERIFY(printed > 1);
        QCOMPARE(pdfPageCount(printer.outputFileName()), printed);

        // A file that cannot be written prints nothing.
        printer.setOutputFileName(dir.filePath(QStringLiteral("no/such/folder.pdf")));
        // An output file in a folder that does not exist prints no sheet and returns 0.
        QCOMPARE(printPage(printer, page), 0);
    }

    void previewShowsTheSheets()
    {
        WindowFixture f;
        Seams seams;
        f.text().setText(numberedLines(400));
        int pages = 0;
        // The handler receives the dialog instead of it being run.
        seams.onModal([&pages](QDialog* form) {
            QVERIFY(qobject_cast<QPrintPreviewDialog*>(form));
            auto* preview = form->findChild<QPrintPreviewWidget*>();
            QVERIFY(preview);
            // updatePreview lays the sheets out so pageCount is known.
            preview->updatePreview();
            pages = preview->pageCount();
        });
        f.trigger("mnuFilePrintPreview");
        // The only modal form shown was the print preview.
        QCOMPARE(seams.modalForms, QList<QString>{QStringLiteral("PrintPreview")});
        QVERIFY(pages > 4);
    }
};

QTEST_MAIN(PrintingTest)
#include "tst_printing.moc"
