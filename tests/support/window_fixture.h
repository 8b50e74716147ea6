#pragma once

#include "app/main_window.h"
#include "editor/document.h"
#include "editor/free_space.h"

#include <memory>

// A shown, active main window with the default page, as after start-up.
// Closing it at the end asks nothing.
class WindowFixture
{
public:
    WindowFixture();
    ~WindowFixture();

    mh::main& window() { return *m_window; }
    mh::Document& doc() { return m_window->document(); }
    mh::FreeSpace& text() { return *m_window->freeSpace(); }

    // Clicks a tool button or triggers a menu item by object name.
    void click(const char* toolButton);
    void trigger(const char* menuItem);

    // Puts the page "[" + selection + "]" in the editing area with the
    // selection selected (or the caret after "[" when it is empty) and the
    // page clean, as an insertion's starting point.
    void selectBetweenBrackets(const QString& selection);

    // Read through the page interface: the caret's line (from 0), its place
    // in the line (code units from the line's start), and the page's text
    // from the caret to the end of its line.
    std::int64_t caretLine();
    mh::Document::Position caretColumn();
    QString restOfCaretLine();

private:
    std::unique_ptr<mh::main> m_window;
};
