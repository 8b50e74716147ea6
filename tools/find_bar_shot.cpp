// Renders the main window with the find bar open, off screen, for the README:
//   mh_find_bar_shot docs/images/find_bar.png
#include "shot_setup.h"

#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "find/find_bar.h"
#include "find/find_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

int main(int argc, char* argv[])
{
    // Exit code 2 means no output image path was given on the command line.
    ShotSetup shot(argc, argv, "mh_find_bar_shot");
    if (!shot.hasImagePath())
        return 2;
    mh::main window;
    shot.show(window, QSize(560, 420));
    // The sample spells the search word in half-width katakana, full-width katakana and hiragana,
    // so the bar has mixed forms to match.
    window.freeSpace()->setText(QStringLiteral(
        "<HTML>\r\n<BODY>\r\n<H1>ご案内</H1>\r\n<P>ｶﾞｲﾄﾞブックは受付にあります。</P>\r\n"
        "<P>ガイドの集合は９時です。</P>\r\n<P>がいど（ひらがな）は別の語です。</P>\r\n"
        "</BODY>\r\n</HTML>\r\n"));
    window.freeSpace()->setSelStart(0);
    window.document().setKas(QString());
    window.runCommand(mh::Command::Replace, mh::Trigger::MenuItem);
    mh::FindBar* bar = window.findBar();
    // Widgets are looked up by object name, so renaming chkWidth, txtFind or txtReplace in the bar
    // makes findChild return null here.
    bar->findChild<QCheckBox*>(QStringLiteral("chkWidth"))->setChecked(true);
    auto* search = bar->findChild<QLineEdit*>(QStringLiteral("txtFind"));
    search->setText(QStringLiteral("ガイド"));
    // setText does not emit textEdited, so the signal is sent by hand to start the search the way
    // typing would.
    emit search->textEdited(search->text());
    bar->findChild<QLineEdit*>(QStringLiteral("txtReplace"))->setText(QStringLiteral("案内"));
    // Waits for the search to finish so its results are drawn before the window is saved.
    window.findController()->waitForSearch();
    QApplication::processEvents();
    return shot.save(window);
}
