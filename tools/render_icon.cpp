// Renders the application icon to PNG files of the usual icon-theme sizes.
// Usage: render_icon SOURCE.svg OUTPUT_DIR SIZE...
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Must be set before the QGuiApplication is built, so rendering needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: render_icon SOURCE.svg OUTPUT_DIR SIZE...\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "render_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    // Sizes start at the third argument, and each one yields a square image. For example, "48"
    // gives a 48 by 48 file ending in -48.png inside OUTPUT_DIR.
    for (int i = 3; i < argc; ++i) {
        const int size = QByteArray(argv[i]).toInt();
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // QImage memory starts uninitialised, so the fill keeps areas the SVG leaves uncovered
        // transparent.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        // Ends painting before saving so the image is no longer in use by the painter.
        painter.end();
        const QString path =
            QStringLiteral("%1/markhollow-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // The first failed write stops the run with exit code 1, and later sizes are not rendered.
        if (!image.save(path)) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
