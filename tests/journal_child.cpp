// A child editor for the kill test: a main window with its journal, a page
// opened from a file (or the untitled page), and scripted edits applied every
// few milliseconds until it is killed. After each edit it prints the edit's
// number and the monotonic time, so the test knows what stood when.
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "editor/document.h"
#include "support/scripted_edits.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace
{
long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    mh::installQtTranslations();
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: journal_child SEED [FILE|-]\n");
        return 2;
    }
    QRandomGenerator random(arguments.at(1).toUInt());
    mh::main window;
    window.show();
    if (arguments.at(2) != QStringLiteral("-"))
        window.openFromCommandLine(arguments.at(2));
    mh::Document& document = window.document();
    std::printf("ready %lld\n", monotonicNanoseconds());
    std::fflush(stdout);
    int applied = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        applyEdit(document, nextEdit(random, document.page().length()));
        std::printf("%d %lld\n", ++applied, monotonicNanoseconds());
        std::fflush(stdout);
    });
    timer.start(10);
    return app.exec();
}
