#include "files/encoding_menu.h"

#include "editor/document.h"
#include "editor/page_format.h"
#include "files/file_open.h"

#include <QAction>
#include <QActionGroup>
#include <QList>
#include <QMenu>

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
    {Command::EncodingUtf16Le, true, TextEncoding::Utf16Le, LineEnding::CrLf},
    {Command::EncodingUtf16Be, true, TextEncoding::Utf16Be, LineEnding::CrLf},
    {Command::EncodingIso2022Jp, true, TextEncoding::Iso2022Jp, LineEnding::CrLf},
};

constexpr Choice kLineEndings[] = {
    {Command::LineBreakCrLf, false, TextEncoding::ShiftJis, LineEnding::CrLf},
    {Command::LineBreakLf, false, TextEncoding::ShiftJis, LineEnding::Lf},
    {Command::LineBreakCr, false, TextEncoding::ShiftJis, LineEnding::Cr},
};

// The format with the choice made. Another encoding drops the byte-order
// mark and the byte forms the file used; choosing UTF-8 again keeps whatever
// the page had. UTF-16 chosen by hand gets a mark, without which a page of
// Japanese alone would not be recognised again. An item is the current one
// when choosing it changes nothing.
PageFormat withChoice(PageFormat format, const Choice& choice)
{
    if (!choice.isEncoding) {
        format.lineEnding = choice.lineEnding;
    } else if (format.encoding != choice.encoding) {
        const bool wasUtf16 =
            format.encoding == TextEncoding::Utf16Le || format.encoding == TextEncoding::Utf16Be;
        const bool utf16 =
            choice.encoding == TextEncoding::Utf16Le || choice.encoding == TextEncoding::Utf16Be;
        format.byteOrderMark = utf16 && (!wasUtf16 || format.byteOrderMark);
        format.encoding = choice.encoding;
        format.byteForms = ByteForms();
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

// The items of the submenu that reads the file again, in the order and with
// the access keys of the encodings above.
struct RereadItem {
    const char* name;
    const char* caption;
    TextEncoding encoding;
};

constexpr RereadItem kRereadItems[] = {
    {"mnuRereadShiftJis", "Shift_JIS(&S)", TextEncoding::ShiftJis},
    {"mnuRereadUtf8", "UTF-8(&U)", TextEncoding::Utf8},
    {"mnuRereadEucJp", "EUC-JP(&E)", TextEncoding::EucJp},
    {"mnuRereadUtf16Le", "UTF-16LE(&1)", TextEncoding::Utf16Le},
    {"mnuRereadUtf16Be", "UTF-16BE(&2)", TextEncoding::Utf16Be},
    {"mnuRereadIso2022Jp", "ISO-2022-JP(&J)", TextEncoding::Iso2022Jp},
};

// The menu that holds the encoding items.
QMenu* encodingSubmenu(const CommandActions& actions)
{
    const QAction* item = actions[static_cast<std::size_t>(Command::EncodingShiftJis)];
    if (!item)
        return nullptr;
    for (QObject* holder : item->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(holder))
            return menu;
    }
    return nullptr;
}

// Adds, behind a separator, the submenu that reads the page's file again in
// the encoding chosen. A page of no file has nothing to read: the submenu
// and its items are disabled then, checked whenever the caption (which
// follows the path) changes and when the menu opens.
void addRereadMenu(Document& document, QMenu* menu)
{
    menu->addSeparator();
    QMenu* reread = menu->addMenu(QStringLiteral("指定した文字コードで開き直す(&O)"));
    reread->setObjectName(QStringLiteral("mnuReread"));
    reread->menuAction()->setObjectName(QStringLiteral("mnuReread"));
    for (const RereadItem& item : kRereadItems) {
        QAction* action = reread->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        const TextEncoding encoding = item.encoding;
        QObject::connect(action, &QAction::triggered, &document,
                         [&document, encoding] { rereadDocumentAs(document, encoding); });
    }
    const auto showEnabled = [&document, reread] {
        const bool hasFile = !document.Tag().isEmpty();
        reread->menuAction()->setEnabled(hasFile);
        for (QAction* action : reread->actions())
            action->setEnabled(hasFile);
    };
    QObject::connect(menu, &QMenu::aboutToShow, reread, showEnabled);
    QObject::connect(document.window(), &QWidget::windowTitleChanged, reread, showEnabled);
    showEnabled();
}
} // namespace

void bindEncodingMenu(CommandBindings& bindings, Document& document, const CommandActions& actions)
{
    bindGroup(bindings, document, actions, kEncodings);
    bindGroup(bindings, document, actions, kLineEndings);
    if (QMenu* menu = encodingSubmenu(actions))
        addRereadMenu(document, menu);
}

} // namespace mh
