// Renders the main window with the find bar open, off screen, for the README:
//   mh_find_bar_shot docs/images/find_bar.png
#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "find/find_bar.h"
#include "find/find_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The options it switches on are kept in a settings file of its own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mh_find_bar_shot PNG\n");
        return 2;
    }
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    mh::main window;
    window.resize(560, 420);
    window.show();
    window.freeSpace()->setText(QStringLiteral(
        "<HTML>\r\n<BODY>\r\n<H1>ご案内</H1>\r\n<P>ｶﾞｲﾄﾞブックは受付にあります。</P>\r\n"
        "<P>ガイドの集合は９時です。</P>\r\n<P>がいど（ひらがな）は別の語です。</P>\r\n"
        "</BODY>\r\n</HTML>\r\n"));
    window.freeSpace()->setSelStart(0);
    window.document().setKas(QString());
    window.runCommand(mh::Command::Replace, mh::Trigger::MenuItem);
    mh::FindBar* bar = window.findBar();
    bar->findChild<QCheckBox*>(QStringLiteral("chkWidth"))->setChecked(true);
    auto* search = bar->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    search->setText(QStringLiteral("ガイド"));
    emit search->textEdited(search->text());
    bar->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(QStringLiteral("案内"));
    window.findController()->waitForSearch();
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "mh_find_bar_shot: cannot write %s\n", argv[1]);
        return 1;
    }
    window.document().setKas(QString());
    return 0;
}
