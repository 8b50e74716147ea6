/*
 * Builds the main window with Qt's translations installed, shows and activates it, and gives tests
 * ways to press its tool buttons and menu items and to read the caret through the document. The
 * destructor commits any composition and clears the changed mark before closing, so closing asks
 * nothing.
 */
#include "support/window_fixture.h"

#include "app/qt_translations.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "support/seams.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>

namespace
{
// Qt's own texts in Japanese, as the program shows them.
std::unique_ptr<mh::main> makeWindow()
{
    mh::installQtTranslations();
    return std::make_unique<mh::main>();
}
} // namespace

WindowFixture::WindowFixture() : m_window(makeWindow())
{
    m_window->show();
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        failTest(QStringLiteral("main window did not become active"));
    // Focus goes to the editing area so keys sent by tests reach the page.
    m_window->freeSpace()->setFocus();
}

WindowFixture::~WindowFixture()
{
    // Leave without the unsaved-changes question: a composition left open
    // would be committed on closing and mark the page changed again.
    m_window->document().freeSpace()->commitComposition();
    m_window->document().setKas(QString());
    m_window->close();
}

void WindowFixture::click(const char* toolButton)
{
    QToolButton* button = m_window->toolButton(QString::fromLatin1(toolButton));
    if (!button) {
        failTest(QStringLiteral("no tool button %1").arg(QLatin1String(toolButton)));
        // failTest does not leave this function, so the return keeps a null button from being
        // clicked.
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowFixture::trigger(const char* menuItem)
{
    QAction* action = m_window->menuItem(QString::fromLatin1(menuItem));
    if (!action) {
        failTest(QStringLiteral("no menu item %1").arg(QLatin1String(menuItem)));
        return;
    }
    action->trigger();
}

void WindowFixture::selectBetweenBrackets(const QString& selection)
{
    text().setText(QStringLiteral("[") + selection + QStringLiteral("]"));
    text().setSelStart(1);
    text().setSelLength(selection.size());
    QCOMPARE(text().SelText(), selection);
    // Setting the text marked the page changed; an empty Kas makes it clean again.
    doc().setKas(QString());
}

std::int64_t WindowFixture::caretLine()
{
    return doc().lineOf(doc().caret());
}

mh::Document::Position WindowFixture::caretColumn()
{
    // The column is the caret's offset from its line's start: a caret at 7 on a line starting at 5
    // gives 2.
    return doc().caret() - doc().lineStart(caretLine());
}

QString WindowFixture::restOfCaretLine()
{
    const std::int64_t line = caretLine();
    const mh::Document::Position end = doc().lineStart(line) + doc().lineLength(line);
    return doc().page().text(doc().caret(), end - doc().caret());
}
