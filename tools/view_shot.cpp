// Renders the main window with line numbers on and the caret in a tag, off
// screen, for the README:
//   mh_view_shot docs/images/view.png
#include "shot_setup.h"

#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <QAction>
#include <QApplication>

int main(int argc, char* argv[])
{
    ShotSetup shot(argc, argv, "mh_view_shot");
    if (!shot.hasImagePath())
        return 2;
    mh::main window;
    shot.show(window, QSize(780, 420));
    if (QAction* numbers = window.findChild<QAction*>(QStringLiteral("mnuLineNumbers")))
        numbers->trigger();
    mh::FreeSpace* fs = window.freeSpace();
    fs->setText(QStringLiteral(
        "<HTML>\r\n<HEAD>\r\n<TITLE>ご案内</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<!-- 受付の案内 -->\r\n"
        "<TABLE border=\"1\">\r\n<TR><TD>受付</TD><TD>９時から</TD></TR>\r\n"
        "<TR><TD>集合</TD><TD>&quot;正面玄関&quot;</TD></TR>\r\n</TABLE>\r\n"
        "<P>お気軽にどうぞ。\r\n</BODY>\r\n</HTML>\r\n"));
    // The caret in the TABLE start tag, so the tag and its partner are marked.
    const int table = fs->Text().indexOf(QStringLiteral("<TABLE"));
    fs->setSelStart(table + 3);
    fs->setFocus();
    window.document().setKas(QString());
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    return shot.save(window);
}
