#include "files/encoding_menu.h"

#include "editor/document.h"
#include "editor/page_format.h"

#include <QAction>
#include <QActionGroup>
#include <QList>

#include <utility>

namespace mh
{

namespace
{

// One item of the submenu: an encoding or a line break.
struct Choice {
    Command command;
    bool isEncoding;
    TextEncoding encoding;
    LineEnding lineEnding;
};

constexpr Choice kEncodings[] = {
    {Command::EncodingShiftJis, true, TextEncoding::ShiftJis, LineEnding::CrLf},
    {Command::EncodingUtf8, true, TextEncoding::Utf8, LineEnding::CrLf},
    {Command::EncodingEucJp, true, TextEncoding::EucJp, LineEnding::CrLf},
};

constexpr Choice kLineEndings[] = {
    {Command::LineBreakCrLf, false, TextEncoding::ShiftJis, LineEnding::CrLf},
    {Command::LineBreakLf, false, TextEncoding::ShiftJis, LineEnding::Lf},
    {Command::LineBreakCr, false, TextEncoding::ShiftJis, LineEnding::Cr},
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
// marks on the page's format and binds each command to its choice.
template <size_t N>
void bindGroup(CommandBindings& bindings, Document& document, const CommandActions& actions,
               const Choice (&choices)[N])
{
    auto* group = new QActionGroup(&document);
    QList<std::pair<QAction*, Choice>> bound;
    for (const Choice& choice : choices) {
        bindings.bind(choice.command, [&document, choice] {
            const PageFormat format = withChoice(document.pageFormat(), choice);
            if (format == document.pageFormat())
                return;
            document.setPageFormat(format);
            document.setKas(QStringLiteral("*"));
        });
        QAction* action = actions[static_cast<std::size_t>(choice.command)];
        if (!action)
            continue;
        action->setCheckable(true);
        group->addAction(action);
        bound.append({action, choice});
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

void bindEncodingMenu(CommandBindings& bindings, Document& document, const CommandActions& actions)
{
    bindGroup(bindings, document, actions, kEncodings);
    bindGroup(bindings, document, actions, kLineEndings);
}

} // namespace mh
