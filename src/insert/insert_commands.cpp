#include "insert/insert_commands.h"

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "insert/bgmfrm.h"
#include "insert/formarea.h"
#include "insert/fragments.h"
#include "insert/frmmakealert.h"
#include "insert/iframefrm.h"
#include "insert/imagefrm.h"
#include "insert/label.h"
#include "insert/link.h"
#include "insert/normframe.h"
#include "toolkit/forms.h"
#include "toolkit/message_box.h"

#include <QEvent>
#include <QPointer>
#include <QTextDocument>

namespace mh
{

namespace
{

// The insertion commands of one window. It holds the two modeless dialogs, so
// that choosing their command again raises the one that is open.
class InsertCommands final : public QObject
{
public:
    explicit InsertCommands(Document& document);

    void bind(CommandBindings& bindings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FreeSpace* freeSpace() const { return m_document.freeSpace(); }
    QWidget* window() const { return m_document.window(); }

    void insertDirectly(Command command);
    void showHyperlink();
    void showAnchor();
    void insertBackgroundSound();
    void splitFrame();
    bool pageHasBackgroundSound() const;

    Document& m_document;
    QPointer<link> m_link;
    QPointer<label> m_label;
};

InsertCommands::InsertCommands(Document& document) : QObject(&document), m_document(document)
{
    document.window()->installEventFilter(this);
}

bool InsertCommands::eventFilter(QObject* watched, QEvent* event)
{
    // When the main window closes, the modeless dialogs close with it: left
    // open they would keep the program running and write into a page that is
    // gone. Minimising hides the window too, but only spontaneously.
    if (watched == window() && event->type() == QEvent::Hide && !event->spontaneous()) {
        if (m_link)
            m_link->close();
        if (m_label)
            m_label->close();
    }
    return QObject::eventFilter(watched, event);
}

void InsertCommands::bind(CommandBindings& bindings)
{
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const auto command = static_cast<Command>(i);
        if (fragments::directInsertion(command))
            bindings.bind(command, [this, command] { insertDirectly(command); });
    }
    // These menu items run their tool buttons' handlers, which give the focus
    // to the editing area first; the form area and split frame items leave
    // it alone, and only their buttons move it.
    bindings.bind(Command::Hyperlink, [this] {
        freeSpace()->setFocus();
        showHyperlink();
    });
    bindings.bind(Command::Anchor, [this] {
        freeSpace()->setFocus();
        showAnchor();
    });
    bindings.bind(Command::BackgroundSound, [this] { insertBackgroundSound(); });
    bindings.bind(Command::SplitFrame, [this] { splitFrame(); });
    bindings.bind(Command::Image, [this] {
        freeSpace()->setFocus();
        toolkit::showModal(new Imagefrm(freeSpace(), window()));
    });
    bindings.bind(Command::AlertScript, [this] {
        freeSpace()->setFocus();
        toolkit::showModal(new frmMakeAlert(freeSpace(), window()));
    });
    bindings.bind(Command::FormArea,
                  [this] { toolkit::showModal(new FormArea(freeSpace(), window())); });
    bindings.bind(Command::InlineFrame, [this] {
        freeSpace()->setFocus();
        toolkit::showModal(new IFramefrm(freeSpace(), window()));
    });
}

void InsertCommands::insertDirectly(Command command)
{
    // Only the selection is read and written, whatever the size of the page.
    FreeSpace* fs = freeSpace();
    fs->setSelText(fragments::directInsertionText(command, fs->SelText()));
}

void InsertCommands::showHyperlink()
{
    toolkit::showModeless(m_link, [this] { return new link(freeSpace(), window()); });
}

void InsertCommands::showAnchor()
{
    toolkit::showModeless(m_label, [this] { return new label(freeSpace(), window()); });
}

bool InsertCommands::pageHasBackgroundSound() const
{
    // One pass over one copy of the page as the document stores it: the tag
    // holds no line break, so the CR LF form is not needed, and no upper-cased
    // copy is made.
    return fragments::hasBackgroundSound(freeSpace()->document()->toRawText());
}

void InsertCommands::insertBackgroundSound()
{
    if (pageHasBackgroundSound()) {
        toolkit::MsgBox(QStringLiteral("この文章にはすでにBGサウンドが存在しています。"),
                        toolkit::Information);
        return;
    }
    toolkit::showModal(new BGMFRM(freeSpace(), window()));
}

void InsertCommands::splitFrame()
{
    const int answer = toolkit::MsgBox(QStringLiteral("フレームを利用すると、現在の文章は削除"
                                                      "されます。\r\n実行しますか？"),
                                       toolkit::Question | toolkit::YesNo);
    if (answer != toolkit::IDYES)
        return;
    toolkit::showModal(new NormFrame(freeSpace(), window()));
}

} // namespace

void bindInsertCommands(CommandBindings& bindings, Document& document)
{
    (new InsertCommands(document))->bind(bindings);
}

} // namespace mh
