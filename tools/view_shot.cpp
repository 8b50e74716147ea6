// Renders the main window with line numbers on and the caret in a tag, off
// screen, for the README:
//   mh_view_shot docs/images/view.png
#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <QAction>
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
        std::fprintf(stderr, "usage: mh_view_shot PNG\n");
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    mh::main window;
    window.resize(780, 420);
    window.show();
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
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "mh_view_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
