#include "editor/free_space.h"

#include "editor/continuations.h"
#include "editor/held_characters.h"
#include "editor/html_highlighter.h"
#include "editor/page_text.h"
#include "toolkit/clipboard.h"
#include "toolkit/key_codes.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace mh
{

namespace
{
const QString kCrLf = QStringLiteral("\r\n");
}

FreeSpace::FreeSpace(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("FreeSpace"));
    // First of the document's listeners: the others ask it about the change.
    m_continuations = new ContinuationIndex(document());
    // After the index, which tells it each change in page terms.
    new PageText(document());
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, &FreeSpace::settle);
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (!m_settle.isActive())
            m_settle.start();
    });
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if ((removed > 0 || added > 0) && !m_preeditOnly)
            emit Change();
    });
    m_highlighter = new HtmlHighlighter(this);
    m_highlighter->useColoursFor(palette().color(QPalette::Base));
    setUpView();
    m_highlighter->attach(this, [this] { return firstVisibleBlock(); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &FreeSpace::scheduleTagPair);
    connect(document(), &QTextDocument::contentsChange, this, &FreeSpace::scheduleTagPair);
    // A completion is stepped over only right where it ended, in the text it
    // was made in.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        if (!m_typeThrough.isEmpty() && textCursor().position() != m_typeThroughAt)
            endTypeThrough();
    });
    connect(document(), &QTextDocument::contentsChange, this, [this] { endTypeThrough(); });
}

void FreeSpace::setSyntaxHighlighting(bool on)
{
    m_highlighter->setEnabled(on);
}

bool FreeSpace::isHighlighting() const
{
    return m_highlighter->isEnabled();
}

void FreeSpace::changeEvent(QEvent* e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        m_highlighter->useColoursFor(palette().color(QPalette::Base));
}

QString FreeSpace::toDocumentText(const QString& text)
{
    // A line separator would stay a soft break inside its paragraph and not
    // read back as CR LF; U+FDD0 and U+FDD1 would be taken for frame marks.
    // Replacing one character by one works in place.
    const auto needsChange = [](QChar c) {
        const char16_t unit = c.unicode();
        return unit >= 0x2028 && (unit == 0x2028 || unit == 0xFDD0 || unit == 0xFDD1);
    };
    const auto first = std::find_if(text.cbegin(), text.cend(), needsChange);
    if (first == text.cend())
        return text;
    QString result = text;
    char16_t* units = reinterpret_cast<char16_t*>(result.data());
    for (qsizetype i = first - text.cbegin(); i < result.size(); ++i) {
        if (units[i] == 0x2028)
            units[i] = u'\n';
        else if (units[i] == 0xFDD0 || units[i] == 0xFDD1)
            units[i] = placeholderOf(units[i]);
    }
    return result;
}

QString FreeSpace::toRawText(const QString& text)
{
    QString raw;
    raw.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            continue;
        const bool lineBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        raw += lineBreak ? QChar(QChar::ParagraphSeparator) : c;
    }
    return raw;
}

QString FreeSpace::documentForm(const QString& text)
{
    QString converted = toDocumentText(text);
    if (converted.constData() != text.constData())
        ++m_costs.breakConversions;
    return converted;
}

QString FreeSpace::Text() const
{
    ++m_costs.textBuilds;
    // toRawText keeps every character as typed (toPlainText would turn
    // no-break spaces into spaces); blocks are separated by U+2029. The CR LF
    // form is built in one pass: QString::replace with a longer text moves the
    // rest of the string again for every thousand matches, which takes
    // seconds on a page of many lines.
    const QString raw = pageRawText(*document());
    const QStringView rawView(raw);
    QString text;
    text.reserve(raw.size() + document()->blockCount());
    qsizetype from = 0;
    for (qsizetype at = rawView.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = rawView.indexOf(QChar::ParagraphSeparator, from)) {
        text.append(rawView.mid(from, at - from));
        text.append(kCrLf);
        from = at + 1;
    }
    text.append(rawView.mid(from));
    releaseHeldCharacters(text);
    return text;
}

void FreeSpace::setText(const QString& text)
{
    const QString converted = documentForm(text);
    const int before = document()->characterCount();
    if (continuation::hasLongLine(converted)) {
        // Built as one edit, so Qt never lays out a long line whole: it is
        // cut into continuation blocks before the layout hears of it.
        setPlainText(QString());
        document()->setUndoRedoEnabled(false);
        QTextCursor cursor(document());
        insertPageText(cursor, converted);
        document()->setUndoRedoEnabled(true);
        document()->setModified(false);
        moveCursor(QTextCursor::Start);
        return;
    }
    setPlainText(converted);
    // Assigning the text always counts as a change, even when the page was
    // empty and stays empty.
    if (before <= 1 && converted.isEmpty())
        emit Change();
}

QString FreeSpace::SelText() const
{
    ++m_costs.selectionCopies;
    const QTextCursor cursor = textCursor();
    QString selected = cursor.selectedText();
    dropContinuations(selected, *document(), cursor.selectionStart());
    selected.replace(QChar::ParagraphSeparator, kCrLf);
    releaseHeldCharacters(selected);
    return selected;
}

void FreeSpace::setSelText(const QString& text)
{
    QTextCursor cursor = textCursor();
    insertPageText(cursor, documentForm(text));
    setTextCursor(cursor);
}

int FreeSpace::fromQtPosition(int qtPosition) const
{
    // Each line break before the position stands for two characters, each
    // continuation boundary for none.
    const QTextBlock block = document()->findBlock(qtPosition);
    if (!block.isValid())
        return qtPosition;
    const int number = block.blockNumber();
    return qtPosition + number - 2 * m_continuations->countUpTo(number);
}

int FreeSpace::toQtPosition(int position) const
{
    if (position <= 0)
        return 0;
    if (!m_continuations->isEmpty())
        return toQtPositionAcross(position);
    // The position falls in the last block whose start, counted with CR LF
    // pairs, is at or before it: block k starts at its Qt position plus k.
    // Its number k is at most the number of the block at Qt position
    // position - low and at least the number at position - high, for any
    // bounds low <= k <= high; starting from 0, each round closes the bounds
    // in by about the length of a line. A binary search over block numbers
    // finishes what the rounds leave.
    const QTextDocument* doc = document();
    const int lastQtPosition = doc->characterCount() - 1;
    auto numberAt = [doc, lastQtPosition](int qtPosition) {
        return doc->findBlock(qBound(0, qtPosition, lastQtPosition)).blockNumber();
    };
    int high = numberAt(position);
    int low = numberAt(position - high);
    for (int round = 0; round < 4 && low < high; ++round) {
        const int nextHigh = numberAt(position - low);
        const int nextLow = numberAt(position - nextHigh);
        if (nextHigh == high && nextLow == low)
            break;
        high = nextHigh;
        low = nextLow;
    }
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= position)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = position - (block.position() + low);
    // A position between CR and LF, or past the end, falls on the line's end.
    return block.position() + qMin(offset, block.length() - 1);
}

int FreeSpace::toQtPositionAcross(int position) const
{
    // Block k starts at its Qt position plus k, less two for each
    // continuation up to it; that start never falls as k grows, so the block
    // holding the position is found by halving. At a continuation boundary
    // the caret goes to the start of the later block.
    const QTextDocument* doc = document();
    auto startOf = [this, doc](int number) {
        return doc->findBlockByNumber(number).position() + number -
               2 * m_continuations->countUpTo(number);
    };
    int low = 0;
    int high = doc->blockCount() - 1;
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        if (startOf(mid) <= position)
            low = mid;
        else
            high = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(low);
    const int offset = position - startOf(low);
    return block.position() + qMin(offset, block.length() - 1);
}

int FreeSpace::SelStart() const
{
    return fromQtPosition(textCursor().selectionStart());
}

void FreeSpace::setSelStart(int start)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(toQtPosition(qMin(start, textLength())));
    setTextCursor(cursor);
}

int FreeSpace::SelLength() const
{
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Within one line no break is selected, and no block number is needed.
    const QTextBlock first = document()->findBlock(start);
    if (end < first.position() + first.length())
        return end - start;
    return fromQtPosition(end) - fromQtPosition(start);
}

void FreeSpace::setSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int wanted = qBound(0, length, textLength());
    // A selection that ends on the line where it starts needs no mapping.
    const QTextBlock block = document()->findBlock(start);
    const int lineEnd = block.position() + block.length() - 1;
    const int end =
        wanted <= lineEnd - start ? start + wanted : toQtPosition(fromQtPosition(start) + wanted);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

int FreeSpace::textLength() const
{
    const QTextDocument* doc = document();
    return doc->characterCount() - 1 + (doc->blockCount() - 1) - 2 * m_continuations->count();
}

void FreeSpace::settle()
{
    m_settle.stop();
    settleContinuations(document());
}

void FreeSpace::setWindowShortcuts(const QList<QKeySequence>& shortcuts)
{
    m_windowShortcuts = shortcuts;
}

bool FreeSpace::isWindowShortcut(const QKeyEvent* e) const
{
    const QKeySequence pressed(e->keyCombination());
    for (const QKeySequence& shortcut : m_windowShortcuts) {
        if (shortcut.matches(pressed) == QKeySequence::ExactMatch)
            return true;
    }
    return false;
}

bool FreeSpace::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && isWindowShortcut(static_cast<QKeyEvent*>(e))) {
        // Leave the override unaccepted: the window's shortcut gets the key.
        e->ignore();
        return true;
    }
    return QPlainTextEdit::event(e);
}

void FreeSpace::keyPressEvent(QKeyEvent* e)
{
    if (isWindowShortcut(e)) {
        e->ignore();
        return;
    }
    const int code = toolkit::keyAscii(e);
    // Shift+Enter is the plain line break: it is no Enter key code, so the
    // document writes no "<BR>" before it; the change marks the page.
    const bool plainBreak =
        code == 13 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    if (code >= 0 && !plainBreak)
        emit KeyPress(code);
    if (handleClipboardKey(e) || typeThroughCompletion(e) || completeClosingTag(e))
        return;
    if (code == 13 && !isReadOnly()) {
        // Enter with any modifier starts a new paragraph, never a soft line
        // separator, in one undo step. In a continuation block the new line
        // must not take its format.
        QTextCursor cursor = textCursor();
        insertPageText(cursor, QStringLiteral("\n"));
        setTextCursor(cursor);
        ensureCursorVisible();
        e->accept();
        return;
    }
    stepOverBoundary(e);
    QPlainTextEdit::keyPressEvent(e);
    settle();
}

void FreeSpace::stepOverBoundary(QKeyEvent* e)
{
    // A continuation boundary is no character, yet Qt counts a step across
    // it: the caret is first put on the side the key works towards, so that
    // an arrow moves and Backspace or Delete takes a character of the page.
    if (m_continuations->isEmpty())
        return;
    const int key = e->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right;
    const bool towardsStart = key == Qt::Key_Left || key == Qt::Key_Backspace;
    if (!arrow && key != Qt::Key_Backspace && key != Qt::Key_Delete)
        return;
    QTextCursor cursor = textCursor();
    const bool extending = arrow && (e->modifiers() & Qt::ShiftModifier);
    if (cursor.hasSelection() && !extending)
        return;
    const QTextCursor::MoveMode mode =
        extending ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    const QTextBlock block = cursor.block();
    const int inBlock = cursor.position() - block.position();
    if (towardsStart && inBlock == 0 && m_continuations->contains(block.blockNumber())) {
        cursor.setPosition(block.position() - 1, mode);
        setTextCursor(cursor);
    } else if (!towardsStart && inBlock == block.length() - 1) {
        const QTextBlock next = block.next();
        if (next.isValid() && m_continuations->contains(next.blockNumber())) {
            cursor.setPosition(next.position(), mode);
            setTextCursor(cursor);
        }
    }
}

void FreeSpace::setClipboardGuard(ClipboardGuard guard)
{
    m_clipboardGuard = std::move(guard);
}

bool FreeSpace::handleClipboardKey(QKeyEvent* e)
{
    // The same keys the text edit itself takes for its clipboard actions.
    if (e->matches(QKeySequence::Cut))
        guardedCut();
    else if (e->matches(QKeySequence::Copy))
        guardedCopy();
    else if (e->matches(QKeySequence::Paste))
        guardedPaste();
    else
        return false;
    e->accept();
    return true;
}

void FreeSpace::guardedCut()
{
    if (!m_clipboardGuard.put) {
        cut();
        return;
    }
    // As the text edit does: nothing selected, or a read-only page, and the
    // clipboard is left alone. The selection goes only once the clipboard
    // holds it.
    QTextCursor cursor = textCursor();
    if (isReadOnly() || !cursor.hasSelection() || !m_clipboardGuard.put(SelText()))
        return;
    cursor.removeSelectedText();
    setTextCursor(cursor);
    settle();
    ensureCursorVisible();
}

void FreeSpace::guardedCopy()
{
    if (!m_clipboardGuard.put) {
        copy();
        return;
    }
    if (textCursor().hasSelection())
        m_clipboardGuard.put(SelText());
}

void FreeSpace::guardedPaste()
{
    if (isReadOnly())
        return;
    // Once the clipboard may be read, the text edit's own paste takes it, so
    // what arrives (or that nothing does) is as it always was.
    if (!m_clipboardGuard.readable || m_clipboardGuard.readable())
        paste();
}

void FreeSpace::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu(e->pos());
    // The standard entries call the text edit's own clipboard actions; they
    // are sent through the guard instead.
    const std::pair<const char*, void (FreeSpace::*)()> routes[] = {
        {"edit-cut", &FreeSpace::guardedCut},
        {"edit-copy", &FreeSpace::guardedCopy},
        {"edit-paste", &FreeSpace::guardedPaste},
    };
    for (const auto& [name, route] : routes) {
        if (QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name))) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, route);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void FreeSpace::inputMethodEvent(QInputMethodEvent* e)
{
    // The text changes only when the event commits text, replaces text, or
    // starts a composition over a selection (which removes it); a pre-edit
    // alone is drawn over the line and leaves the text as it is.
    const bool changesText = !e->commitString().isEmpty() || e->replacementLength() > 0 ||
                             (textCursor().hasSelection() && !e->preeditString().isEmpty());
    m_preeditOnly = !changesText;
    QPlainTextEdit::inputMethodEvent(e);
    m_preeditOnly = false;
    // Every input-method event states the whole composition: none left
    // means it was committed or cancelled.
    m_preedit = e->preeditString();
    if (changesText)
        settle();
}

void FreeSpace::commitComposition()
{
    if (m_preedit.isEmpty())
        return;
    // The input method confirms its composition itself where it can; one
    // that did not (or none at all) has it committed as shown.
    if (hasFocus())
        QGuiApplication::inputMethod()->commit();
    if (m_preedit.isEmpty())
        return;
    QInputMethodEvent commit;
    commit.setCommitString(m_preedit);
    QCoreApplication::sendEvent(this, &commit);
    // The input method forgets the composition it still holds, so the next
    // key starts a new one.
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
}

void FreeSpace::mousePressEvent(QMouseEvent* e)
{
    // A middle click pastes on release, through pasteMouseSelection.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        return;
    }
    QPlainTextEdit::mousePressEvent(e);
}

void FreeSpace::pasteMouseSelection(const QPoint& at)
{
    if (isReadOnly() || !toolkit::hasMouseSelection())
        return;
    if (m_clipboardGuard.readable && !m_clipboardGuard.readable())
        return;
    const QString text = toolkit::MouseSelectionGetText();
    if (text.isEmpty())
        return;
    setTextCursor(cursorForPosition(at));
    insertIncoming(text);
}

void FreeSpace::mouseReleaseEvent(QMouseEvent* e)
{
    // The text edit would paste the mouse selection itself, past the
    // clipboard check.
    if (e->button() == Qt::MiddleButton) {
        pasteMouseSelection(e->position().toPoint());
        e->accept();
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit Click();
}

void FreeSpace::mouseMoveEvent(QMouseEvent* e)
{
    // Without a button held there is nothing to drag or extend, yet Qt 6.4's
    // text control still looks through every block of the page for a list
    // marker under the pointer: tens of milliseconds per move on a large page.
    if (e->buttons() != Qt::NoButton) {
        ++m_costs.baseMouseMoves;
        QPlainTextEdit::mouseMoveEvent(e);
    }
    const QPoint p = e->position().toPoint();
    emit MouseMove(e->buttons(), e->modifiers(), p.x(), p.y());
}

void FreeSpace::insertIncoming(QString text)
{
    // Characters the editing area would take for breaks or frame marks come
    // in as their placeholders, as they do from a file.
    holdIncoming(text);
    QTextCursor cursor = textCursor();
    insertPageText(cursor, documentForm(text));
    setTextCursor(cursor);
    ensureCursorVisible();
}

void FreeSpace::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText()) {
        insertIncoming(source->text());
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

QMimeData* FreeSpace::createMimeDataFromSelection() const
{
    QMimeData* data = QPlainTextEdit::createMimeDataFromSelection();
    if (!data || !textCursor().hasSelection())
        return data;
    QString text = data->text();
    bool changed = false;
    if (!m_continuations->isEmpty()) {
        // Qt's text would break the line at every continuation boundary.
        const QTextCursor cursor = textCursor();
        text = pageTextBetween(*document(), cursor.selectionStart(), cursor.selectionEnd());
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        text.replace(QChar::Nbsp, QLatin1Char(' '));
        changed = true;
    }
    const QString before = text;
    releaseHeldCharacters(text);
    if (!changed && text.constData() == before.constData())
        return data;
    // The characters themselves leave the page, in plain text only.
    delete data;
    data = new QMimeData;
    data->setText(text);
    return data;
}

QColor FreeSpace::heldCharacterMarkColour()
{
    return QColor(0xFF, 0xD8, 0x8C);
}

void FreeSpace::paintEvent(QPaintEvent* e)
{
    paintTagPair();
    QPlainTextEdit::paintEvent(e);
    paintHeldCharacterMarks();
}

void FreeSpace::paintHeldCharacterMarks()
{
    // Only the lines on screen are looked at, so the cost does not grow with
    // the page.
    QPainter painter(viewport());
    QFont labelFont = font();
    labelFont.setPointSizeF(qMax(4.0, labelFont.pointSizeF() * 0.5));
    painter.setFont(labelFont);
    const int height = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF area = blockBoundingGeometry(block).translated(contentOffset());
        if (area.top() > height)
            break;
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        if (!layout)
            continue;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (!isPlaceholder(text.at(i).unicode()))
                continue;
            const QTextLine line = layout->lineForTextPosition(int(i));
            if (!line.isValid())
                continue;
            const qreal left = line.cursorToX(int(i));
            const qreal right = qMax(line.cursorToX(int(i) + 1), left + 6);
            const QRectF mark =
                QRectF(left, line.y(), right - left, line.height()).translated(area.topLeft());
            painter.fillRect(mark, heldCharacterMarkColour());
            painter.setPen(palette().color(QPalette::Text));
            painter.drawRect(mark.adjusted(0, 0, -1, -1));
            painter.drawText(mark, Qt::AlignCenter, heldCharacterLabel(text.at(i).unicode()));
        }
    }
}

} // namespace mh
