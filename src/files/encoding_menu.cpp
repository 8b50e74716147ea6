#include "files/encoding_menu.h"

#include "files/page_format.h"
#include "shell/document.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

#include <functional>

namespace mh
{

namespace
{

struct Choice {
    const char* menuItem;
    std::function<bool(const PageFormat&)> isCurrent;
    std::function<void(PageFormat&)> apply;
};

// Switching to another encoding drops the mark; choosing UTF-8 again keeps
// whatever the page had.
void chooseEncoding(PageFormat& format, TextEncoding encoding)
{
    if (format.encoding == encoding)
        return;
    format.encoding = encoding;
    format.byteOrderMark = false;
}

QList<Choice> encodingChoices()
{
    QList<Choice> choices;
    const std::pair<const char*, TextEncoding> encodings[] = {
        {"mnuEncodingShiftJis", TextEncoding::ShiftJis},
        {"mnuEncodingUtf8", TextEncoding::Utf8},
        {"mnuEncodingEucJp", TextEncoding::EucJp},
    };
    for (const auto& [name, encoding] : encodings) {
        const TextEncoding value = encoding;
        choices.append({name, [value](const PageFormat& f) { return f.encoding == value; },
                        [value](PageFormat& f) { chooseEncoding(f, value); }});
    }
    return choices;
}

QList<Choice> lineEndingChoices()
{
    QList<Choice> choices;
    const std::pair<const char*, LineEnding> endings[] = {
        {"mnuLineEndingCrLf", LineEnding::CrLf},
        {"mnuLineEndingLf", LineEnding::Lf},
    };
    for (const auto& [name, ending] : endings) {
        const LineEnding value = ending;
        choices.append({name, [value](const PageFormat& f) { return f.lineEnding == value; },
                        [value](PageFormat& f) { f.lineEnding = value; }});
    }
    return choices;
}

// Makes the items of one group checkable and exclusive, keeps their check
// marks on the page's format and applies a choice.
void bindGroup(Document& document, const QList<Choice>& choices)
{
    // The items belong to the main window's menus; the document's window is
    // where they are found by name.
    QWidget* window = document.window();
    auto* group = new QActionGroup(&document);
    group->setExclusive(true);
    QList<std::pair<QAction*, Choice>> bound;
    for (const Choice& choice : choices) {
        auto* action = window->findChild<QAction*>(QString::fromLatin1(choice.menuItem));
        if (!action)
            continue;
        action->setCheckable(true);
        group->addAction(action);
        bound.append({action, choice});
        QObject::connect(action, &QAction::triggered, &document, [&document, choice] {
            PageFormat format = document.pageFormat();
            choice.apply(format);
            if (format == document.pageFormat())
                return;
            document.setPageFormat(format);
            document.setKas(QStringLiteral("*"));
        });
    }
    const auto showCurrent = [&document, bound] {
        for (const auto& [action, choice] : bound)
            action->setChecked(choice.isCurrent(document.pageFormat()));
    };
    QObject::connect(&document, &Document::pageFormatChanged, &document, showCurrent);
    showCurrent();
}

} // namespace

void bindEncodingMenu(Document& document)
{
    bindGroup(document, encodingChoices());
    bindGroup(document, lineEndingChoices());
}

} // namespace mh
