// Renders the main window with the HTML check's panel open, off screen, for
// the README:
//   mh_check_panel_shot docs/images/check_panel.png
#include "shot_setup.h"

#include "app/main_window.h"
#include "check/html_checker.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // ShotSetup takes the output image path from the command line. Exit code 2 means it was not
    // given.
    ShotSetup shot(argc, argv, "mh_check_panel_shot");
    if (!shot.hasImagePath())
        return 2;
    mh::main window;
    shot.show(window, QSize(560, 420));
    // The sample repeats id="desk" and leaves TABLE, TR and TD unclosed, so the check has problems
    // to list.
    window.freeSpace()->setText(QStringLiteral(
        "<HTML>\r\n<HEAD><TITLE>ご案内</TITLE></HEAD>\r\n<BODY>\r\n<H1>ご案内</H1>\r\n"
        "<TABLE><TR><TD>受付\r\n<P id=\"desk\">９時から</P>\r\n<P id=\"desk\">"
        "<IMG src=\"map.png\"></P>\r\n</BODY>\r\n</HTML>\r\n"));
    window.freeSpace()->setSelStart(0);
    window.document().setKas(QString());
    window.runCommand(mh::Command::CheckHtml, mh::Trigger::MenuItem);
    // The check finishes asynchronously, so the shot waits for it before moving to a problem.
    window.htmlChecker()->waitForCheck();
    window.runCommand(mh::Command::NextProblem, mh::Trigger::MenuItem);
    // Lets pending paint events run so the grabbed image shows the panel and selection.
    QApplication::processEvents();
    return shot.save(window);
}
