#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace mh
{

// What is printed of a page: its text, the font it is set in and the name
// the header gives it.
struct PrintedPage {
    QString text;
    QFont font;
    QString title;
};

// The page laid out for one paint device: its text wrapped to the device's
// width (at word boundaries, or anywhere for a run with no space, as
// Japanese text has none) and cut into sheets below a header naming the
// page and its sheet ("3 / 12").
class PageSheets
{
public:
    PageSheets(const PrintedPage& page, QPaintDevice& device);
    PageSheets(const PageSheets&) = delete;
    PageSheets& operator=(const PageSheets&) = delete;

    int count() const { return m_count; }
    // Paints sheet index (from 0) with painter, which is active on the
    // device, its origin at the top left of the printable area.
    void paint(QPainter& painter, int index) const;

private:
    QTextDocument m_body;
    QString m_title;
    QFont m_font;
    qreal m_width = 0;
    qreal m_headerHeight = 0;
    qreal m_bodyHeight = 0;
    int m_count = 0;
};

// Prints the page on device (a printer, a PDF file, the preview), a sheet
// per device page; returns how many sheets were printed, 0 when the device
// could not be painted on.
int printPage(QPagedPaintDevice& device, const PrintedPage& page);

} // namespace mh
