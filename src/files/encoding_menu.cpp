#include "files/encoding_menu.h"

#include "editor/document.h"
#include "editor/page_format.h"

#include <QAction>
#include <QActionGroup>
#include <QList>
#include <QWidget>

#include <utility>

namespace mh
{

namespace
{

// One item of the submenu: an encoding or a line break.
struct Choice {
    const char* menuItem;
    bool isEncoding;
    TextEncoding encoding;
    LineEnding lineEnding;
};

constexpr Choice kEncodings[] = {
    {"mnuEncodingShiftJis", true, TextEncoding::ShiftJis, LineEnding::CrLf},
    {"mnuEncodingUtf8", true, TextEncoding::Utf8, LineEnding::CrLf},
    {"mnuEncodingEucJp", true, TextEncoding::EucJp, LineEnding::CrLf},
};

constexpr Choice kLineEndings[] = {
    {"mnuLineEndingCrLf", false, TextEncoding::ShiftJis, LineEnding::CrLf},
    {"mnuLineEndingLf", false, TextEncoding::ShiftJis, LineEnding::Lf},
};

// The format with the choice made. Another encoding drops the byte-order
// mark; choosing UTF-8 again keeps whatever the page had. An item is the
// current one when choosing it changes nothing.
PageFormat withChoice(PageFormat format, const Choice& choice)
{
    if (!choice.isEncoding) {
        format.lineEnding = choice.lineEnding;
    } else if (format.encoding != choice.encoding) {
        format.encoding = choice.encoding;
        format.byteOrderMark = false;
    }
    return format;
}

// Makes the items of one group checkable and exclusive, keeps their check
// marks on the page's format and applies a choice.
template <size_t N> void bindGroup(Document& document, const Choice (&choices)[N])
{
    // The items belong to the main window's menus, found there by name.
    QWidget* window = document.window();
    auto* group = new QActionGroup(&document);
    QList<std::pair<QAction*, Choice>> bound;
    for (const Choice& choice : choices) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(choice.menuItem));
        if (!action)
            continue;
        action->setCheckable(true);
        group->addAction(action);
        bound.append({action, choice});
        QObject::connect(action, &QAction::triggered, &document, [&document, choice] {
            const PageFormat format = withChoice(document.pageFormat(), choice);
            if (format == document.pageFormat())
                return;
            document.setPageFormat(format);
            document.setKas(QStringLiteral("*"));
        });
    }
    const auto showCurrent = [&document, bound] {
        const PageFormat current = document.pageFormat();
        for (const auto& [action, choice] : bound)
            action->setChecked(withChoice(current, choice) == current);
    };
    QObject::connect(&document, &Document::pageFormatChanged, &document, showCurrent);
    showCurrent();
}

} // namespace

void bindEncodingMenu(Document& document)
{
    bindGroup(document, kEncodings);
    bindGroup(document, kLineEndings);
}

} // namespace mh
