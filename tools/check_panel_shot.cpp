// Renders the main window with the HTML check's panel open, off screen, for
// the README:
//   mh_check_panel_shot docs/images/check_panel.png
#include "app/main_window.h"
#include "check/html_checker.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mh_check_panel_shot PNG\n");
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    mh::main window;
    window.resize(560, 420);
    window.show();
    window.freeSpace()->setText(QStringLiteral(
        "<HTML>\r\n<HEAD><TITLE>ご案内</TITLE></HEAD>\r\n<BODY>\r\n<H1>ご案内</H1>\r\n"
        "<TABLE><TR><TD>受付\r\n<P id=\"desk\">９時から</P>\r\n<P id=\"desk\">"
        "<IMG src=\"map.png\"></P>\r\n</BODY>\r\n</HTML>\r\n"));
    window.freeSpace()->setSelStart(0);
    window.document().setKas(QString());
    window.runCommand(mh::Command::CheckHtml, mh::Trigger::MenuItem);
    window.htmlChecker()->waitForCheck();
    window.runCommand(mh::Command::NextProblem, mh::Trigger::MenuItem);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "mh_check_panel_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    window.document().setKas(QString());
    return 0;
}
