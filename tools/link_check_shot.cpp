// Renders the main window after the link check of a small site, off screen,
// for the README:
//   mh_link_check_shot docs/images/link_check.png
#include "shot_setup.h"

#include "app/main_window.h"
#include "check/html_checker.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace
{
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
} // namespace

int main(int argc, char* argv[])
{
    ShotSetup shot(argc, argv, "mh_link_check_shot");
    if (!shot.hasImagePath())
        return 2;
    // The site the page links into: a page with its places, a picture whose
    // name differs in case, a folder without a page.
    QTemporaryDir site;
    if (!site.isValid() || !QDir(site.path()).mkpath(QStringLiteral("news")) ||
        !write(site.filePath(QStringLiteral("access.html")), "<H2 id=\"bus\">バス</H2>") ||
        !write(site.filePath(QStringLiteral("Map.png")), "png"))
        return 1;
    mh::main window;
    shot.show(window, QSize(560, 420));
    window.freeSpace()->setText(QStringLiteral(
        "<HTML>\r\n<HEAD><TITLE>ご案内</TITLE></HEAD>\r\n<BODY>\r\n<H1>ご案内</H1>\r\n"
        "<P><A href=\"access.html#bus\">バスで</A>・<A href=\"access.html#train\">電車で</A>\r\n"
        "<P><IMG src=\"map.png\" alt=\"地図\">\r\n"
        "<P><A href=\"news/\">お知らせ</A>・<A href=\"https://example.jp/\">本社</A>\r\n"
        "</BODY>\r\n</HTML>\r\n"));
    window.document().setTag(site.filePath(QStringLiteral("index.html")));
    window.freeSpace()->setSelStart(0);
    window.document().setKas(QString());
    window.runCommand(mh::Command::CheckLinks, mh::Trigger::MenuItem);
    window.htmlChecker()->waitForCheck();
    window.runCommand(mh::Command::NextProblem, mh::Trigger::MenuItem);
    QApplication::processEvents();
    return shot.save(window);
}
