#include "app/command_line.h"
#include "app/main_window.h"
#include "app/opening.h"
#include "app/page_recovery.h"
#include "app/product.h"
#include "app/qt_translations.h"
#include "app/view_settings.h"
#include "editor/document.h"

#include <QApplication>
#include <QCommandLineParser>
#include <cstring>
#include <memory>

namespace
{
void describeCommandLine(QCommandLineParser& parser)
{
    parser.setApplicationDescription(mh::product::description());
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("開くページ（無ければ最初の保存で作成）"),
                                 QStringLiteral("[FILE]"));
}

// --help and --version answer without a display, so they need no windows.
// Short options may come together ("-hv"), as the parser takes them.
bool onlyAsksForInformation(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // After "--" every argument is a file, however it is spelt.
        if (std::strcmp(argument, "--") == 0)
            return false;
        for (const char* option : {"--help", "--help-all", "--version"}) {
            if (std::strcmp(argument, option) == 0)
                return true;
        }
        if (argument[0] == '-' && argument[1] != '-' && std::strpbrk(argument + 1, "hv?"))
            return true;
    }
    return false;
}
} // namespace

int main(int argc, char* argv[])
{
    // The preview's web engine, loaded only when the pane is first shown,
    // shares its graphics contexts with the window: without this, asked
    // before the application object exists, it crashes on a display with
    // OpenGL the moment its view is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    std::unique_ptr<QCoreApplication> app;
    if (onlyAsksForInformation(argc, argv))
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(mh::product::applicationName());
    QCoreApplication::setApplicationVersion(mh::product::version());

    QCommandLineParser parser;
    describeCommandLine(parser);
    parser.process(*app);
    // Options the first look took for a request of information, that the
    // parser did not answer, leave nothing to show windows with.
    if (!qobject_cast<QApplication*>(app.get()))
        parser.showHelp(2);
    mh::installQtTranslations();

    const QStringList files = parser.positionalArguments();
    // The file's name as its bytes: the parser only has it decoded.
    const QByteArray file =
        files.isEmpty() ? QByteArray() : mh::nativeArgument(argc, argv, files.first());
    auto* splash = new mh::opening([file] {
        auto* window = new mh::main;
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!mh::restoreWindowPlace(*window))
            window->document().setStatusText(mh::settingsDamagedNote());
        window->show();
        window->recovery().askAtStart();
        if (!file.isEmpty())
            mh::openCommandLineFile(*window, file);
    });
    splash->show();
    return app->exec();
}
