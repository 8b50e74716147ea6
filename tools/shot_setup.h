#pragma once

#include <QApplication>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

namespace mh
{
class main;
}

// What every screenshot tool sets up before it fills its window: the
// offscreen platform (unless another one is asked for), settings and state
// folders of its own that go when it ends, the application, and the font the
// images are drawn in. Made first thing in main.
class ShotSetup
{
public:
    // tool names the program in its messages.
    ShotSetup(int& argc, char** argv, const char* tool);
    ShotSetup(const ShotSetup&) = delete;
    ShotSetup& operator=(const ShotSetup&) = delete;

    // Whether the command line named the one image to write; if not, the
    // usage line has been printed.
    bool hasImagePath() const { return !m_image.isEmpty(); }
    // Sizes and shows the window as the images show it.
    void show(mh::main& window, const QSize& size) const;
    // Writes the window's picture to the image, then closes the window
    // without a question, as the program does before a window goes (a shown
    // window destroyed with its find bar open would still lay itself out).
    // Returns the exit status.
    int save(mh::main& window) const;

private:
    QTemporaryDir m_home;
    // Set before the application is made: Qt reads the platform then.
    bool m_environmentSet;
    QApplication m_app;
    const char* m_tool;
    QString m_image;
};
