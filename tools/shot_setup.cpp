/*
 * Sets the platform and the settings folders before the application exists, reads the one image
 * path, then sizes, grabs, writes and closes the window.
 */
#include "shot_setup.h"

#include "app/main_window.h"
#include "editor/document.h"

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <cstdio>

namespace
{
bool setEnvironment(const QTemporaryDir& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever the window remembers (options switched on, recent pages,
    // journals) goes to folders of the tool's own, never the user's.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", home.path().toLocal8Bit());
    return true;
}
} // namespace

// Members start in header order, so m_home exists before setEnvironment reads its path.
ShotSetup::ShotSetup(int& argc, char** argv, const char* tool)
    : m_environmentSet(setEnvironment(m_home)), m_app(argc, argv), m_tool(tool)
{
    // Any other count leaves m_image empty, so hasImagePath is false.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PNG\n", m_tool);
        return;
    }
    m_image = QString::fromLocal8Bit(argv[1]);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
}

void ShotSetup::show(mh::main& window, const QSize& size) const
{
    window.resize(size);
    window.show();
}

int ShotSetup::save(mh::main& window) const
{
    const bool written = window.grab().save(m_image);
    if (!written)
        std::fprintf(stderr, "%s: cannot write %s\n", m_tool, qPrintable(m_image));
    window.document().setKas(QString());
    window.close();
    // Status 1 marks a failed write, while main returns 2 when the path is missing.
    return written ? 0 : 1;
}
