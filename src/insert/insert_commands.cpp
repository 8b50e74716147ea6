#include "insert/insert_commands.h"

#include "editor/commands.h"
#include "editor/document.h"
#include "editor/free_space.h"
#include "editor/held_characters.h"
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
#include <functional>
#include <utility>

namespace mh
{

namespace
{

// The insertion commands of one window. It holds the two modeless dialogs, so
// that choosing their command again raises the one that is open.
class InsertCommands final : public QObject
{
public:
    InsertCommands(Document& document, CaptionDecorator decorateCaption);

    void bind(CommandBindings& bindings);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FreeSpace* freeSpace() const { return m_document.freeSpace(); }
    QWidget* window() const { return m_document.window(); }

    // What the dialogs read the selection through: only when OK is pressed,
    // and nothing once the editing area is gone.
    std::function<QString()> selection() const;
    // The dialogs hand their fragment over before they close; it is written
    // at that moment, in place of the selection or of the whole page.
    template <typename Form> Form* writesSelection(Form* form) const;
    template <typename Form> Form* writesPage(Form* form) const;
    frmMakeAlert* writesScript(frmMakeAlert* form) const;
    // Once OK has written and closed a modeless dialog, the editing area's
    // window is activated and the focus goes back to it.
    template <typename Form> Form* refocusesAfterOk(Form* form) const;

    void insertDirectly(Command command);
    void showHyperlink();
    void showAnchor();
    void insertBackgroundSound();
    void splitFrame();
    bool pageHasBackgroundSound() const;

    Document& m_document;
    CaptionDecorator m_decorateCaption;
    QPointer<link> m_link;
    QPointer<label> m_label;
};

InsertCommands::InsertCommands(Document& document, CaptionDecorator decorateCaption)
    : QObject(&document), m_document(document), m_decorateCaption(std::move(decorateCaption))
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

std::function<QString()> InsertCommands::selection() const
{
    QPointer<FreeSpace> fs = freeSpace();
    return [fs] { return fs ? fs->SelText() : QString(); };
}

template <typename Form> Form* InsertCommands::writesSelection(Form* form) const
{
    // A fragment may hold the selection, which gives held characters as
    // themselves; they go back held.
    connect(form, &Form::fragmentChosen, freeSpace(), [fs = freeSpace()](QString fragment) {
        holdIncoming(fragment);
        fs->setSelText(fragment);
    });
    return form;
}

template <typename Form> Form* InsertCommands::writesPage(Form* form) const
{
    connect(form, &Form::pageChosen, freeSpace(), &FreeSpace::setText);
    return form;
}

frmMakeAlert* InsertCommands::writesScript(frmMakeAlert* form) const
{
    FreeSpace* fs = freeSpace();
    connect(form, &frmMakeAlert::scriptChosen, fs, [fs](const QString& head, const QString& body) {
        // Two writes: nothing is selected after the first, so the body goes
        // in at the caret it leaves.
        fs->setSelText(head);
        fs->setSelText(body);
    });
    return form;
}

template <typename Form> Form* InsertCommands::refocusesAfterOk(Form* form) const
{
    FreeSpace* fs = freeSpace();
    connect(form, &QDialog::accepted, fs, [fs] {
        fs->activateWindow();
        fs->setFocus();
    });
    return form;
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
        toolkit::showModal(writesSelection(new Imagefrm(selection(), window(), m_decorateCaption)));
    });
    bindings.bind(Command::AlertScript, [this] {
        freeSpace()->setFocus();
        toolkit::showModal(writesScript(new frmMakeAlert(selection(), window())));
    });
    bindings.bind(Command::FormArea, [this] {
        toolkit::showModal(writesSelection(new FormArea(selection(), window())));
    });
    bindings.bind(Command::InlineFrame, [this] {
        freeSpace()->setFocus();
        toolkit::showModal(writesSelection(new IFramefrm(window())));
    });
}

void InsertCommands::insertDirectly(Command command)
{
    // Only the selection is read and written, whatever the size of the page.
    FreeSpace* fs = freeSpace();
    // The selection gives held characters as themselves; they go back held.
    QString text = fragments::directInsertionText(command, fs->SelText());
    holdIncoming(text);
    fs->setSelText(text);
}

void InsertCommands::showHyperlink()
{
    toolkit::showModeless(m_link, [this] {
        return refocusesAfterOk(writesSelection(new link(selection(), window())));
    });
}

void InsertCommands::showAnchor()
{
    toolkit::showModeless(m_label, [this] {
        return refocusesAfterOk(writesSelection(new label(selection(), window())));
    });
}

bool InsertCommands::pageHasBackgroundSound() const
{
    // One pass over one copy of the page as the document stores it: the tag
    // holds no line break, so the CR LF form is not needed, and no upper-cased
    // copy is made.
    return fragments::hasBackgroundSound(m_document.page().text());
}

void InsertCommands::insertBackgroundSound()
{
    if (pageHasBackgroundSound()) {
        toolkit::MsgBox(QStringLiteral("この文章にはすでにBGサウンドが存在しています。"),
                        toolkit::Information);
        return;
    }
    toolkit::showModal(writesSelection(new BGMFRM(selection(), window())));
}

void InsertCommands::splitFrame()
{
    const int answer = toolkit::MsgBox(QStringLiteral("フレームを利用すると、現在の文章は削除"
                                                      "されます。\r\n実行しますか？"),
                                       toolkit::Question | toolkit::YesNo);
    if (answer != toolkit::IDYES)
        return;
    toolkit::showModal(writesPage(new NormFrame(window())));
}

} // namespace

void bindInsertCommands(CommandBindings& bindings, Document& document,
                        CaptionDecorator decorateCaption)
{
    (new InsertCommands(document, std::move(decorateCaption)))->bind(bindings);
}

} // namespace mh
