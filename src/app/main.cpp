#include "shell/main_window.h"
#include "shell/opening.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("markhollow"));
    QApplication::setApplicationVersion(QStringLiteral("5.0"));

    auto* splash = new mh::opening([] {
        auto* window = new mh::main;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    });
    splash->show();
    return app.exec();
}
