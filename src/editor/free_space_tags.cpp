// The editing area's tag pairs and closing tags: the windows of the page
// they read and what they do with the answer. The reading itself is in
// tag_pairs.cpp and close_tags.cpp.
#include "editor/close_tags.h"
#include "editor/free_space.h"
#include "editor/html_highlighter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

namespace mh
{

namespace
{
// Most pairs lie this close (a cell, a line, a paragraph); wider windows
// are read only when they do not, so a caret stop reads little.
constexpr int kFirstWindow = 2 * 1024;
constexpr int kNearWindow = 16 * 1024;
// How far the marks on screen look, the caret's every stop and key paying
// for it: a tag being typed has no partner yet, and reading megabytes for
// that on each key would slow typing on a large page.
constexpr int kMarkWindow = 64 * 1024;

QString windowText(QTextDocument* doc, int from, int to)
{
    QTextCursor cursor(doc);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    // A line break reads as U+2029, one character, as in the document.
    return cursor.selectedText();
}

bool isTagState(HtmlLineState state)
{
    const int plain = static_cast<int>(state) & 7;
    return plain == 2 || plain == 3 || plain == 4;
}

// The pair at the caret of edit, looking up to reach characters each way.
TagPartner pairAtCaret(FreeSpace& edit, int reach)
{
    QTextDocument* doc = edit.document();
    HtmlHighlighter* highlighter = edit.highlighter();
    const int caret = edit.textCursor().position();
    const QTextBlock block = doc->findBlock(caret);
    const QString line = block.text();
    const int column = caret - block.position();
    // Most caret places are plainly outside any tag; those read nothing more.
    const auto mayBeInTag = [&](int at) {
        const int lt =
            int(QStringView(line).left(qMin(at + 1, int(line.size()))).lastIndexOf(u'<'));
        if (lt < 0 && !isTagState(highlighter->stateBefore(block)))
            return false;
        const int gt = int(line.indexOf(u'>', qMax(0, lt)));
        return gt < 0 || gt >= at;
    };
    int at = caret;
    if (!mayBeInTag(column)) {
        // Just after a tag counts as in it.
        if (column == 0 || line[column - 1] != u'>' || !mayBeInTag(column - 1))
            return {};
        at = caret - 1;
    }
    const int last = doc->characterCount() - 1;
    TagPartner found;
    for (const int window : {qMin(kFirstWindow, reach), qMin(kNearWindow, reach), reach}) {
        const int from = doc->findBlock(qMax(0, at - window)).position();
        const int to = qMin(last, at + window);
        const QString text = windowText(doc, from, to);
        found = findTagPartner(text, at - from, highlighter->stateBefore(doc->findBlock(from)));
        if (!found.hasTag())
            return {};
        found.tagStart += from;
        if (found.hasPartner())
            found.partnerStart += from;
        if (!found.undecided || (from == 0 && to == last))
            break;
    }
    return found;
}
} // namespace

TagPartner FreeSpace::tagPairAtCaret()
{
    return pairAtCaret(*this, kTagWindow);
}

bool FreeSpace::goToPartnerTag()
{
    const TagPartner found = tagPairAtCaret();
    if (!found.hasPartner())
        return false;
    QTextCursor cursor = textCursor();
    cursor.setPosition(found.partnerStart);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void FreeSpace::scheduleTagPair()
{
    if (m_tagPairDue)
        return;
    m_tagPairDue = true;
    QTimer::singleShot(0, this, [this] {
        m_tagPairDue = false;
        const TagPartner found = pairAtCaret(*this, kMarkWindow);
        const bool marked = found.hasTag() && found.hasPartner();
        const int tag[2] = {marked ? found.tagStart : -1, found.tagLength};
        const int partner[2] = {marked ? found.partnerStart : -1, found.partnerLength};
        if (tag[0] == m_pairTag[0] && tag[1] == m_pairTag[1] && partner[0] == m_pairPartner[0] &&
            partner[1] == m_pairPartner[1])
            return;
        std::copy(tag, tag + 2, m_pairTag);
        std::copy(partner, partner + 2, m_pairPartner);
        viewport()->update();
    });
}

QList<std::pair<int, int>> FreeSpace::tagPairMarks() const
{
    if (m_pairTag[0] < 0)
        return {};
    return {{m_pairTag[0], m_pairTag[1]}, {m_pairPartner[0], m_pairPartner[1]}};
}

void FreeSpace::paintTagPair()
{
    if (m_pairTag[0] < 0)
        return;
    // Only ranges on screen: finding where a far line sits would lay out
    // every line between.
    const int top = firstVisibleBlock().position();
    const int bottom = cursorForPosition(viewport()->rect().bottomRight()).position() + 1;
    QPainter painter(viewport());
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlpha(70);
    const int width = viewport()->width();
    for (const auto& [start, length] : tagPairMarks()) {
        if (start + length < top || start > bottom)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(start);
        const QRect from = cursorRect(cursor);
        cursor.setPosition(start + length);
        const QRect to = cursorRect(cursor);
        if (from.top() == to.top()) {
            painter.fillRect(QRect(from.left(), from.top(), to.left() - from.left(), from.height()),
                             fill);
            continue;
        }
        painter.fillRect(QRect(from.left(), from.top(), width - from.left(), from.height()), fill);
        painter.fillRect(QRect(0, from.bottom() + 1, width, to.top() - from.bottom() - 1), fill);
        painter.fillRect(QRect(0, to.top(), to.left(), to.height()), fill);
    }
}

bool FreeSpace::completeClosingTag(QKeyEvent* e)
{
    if (!m_closeTags || isReadOnly() || e->text() != QLatin1String("/") ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    QTextCursor cursor = textCursor();
    const int caret = cursor.position();
    QTextDocument* doc = document();
    if (cursor.hasSelection() || caret == 0 || doc->characterAt(caret - 1) != u'<')
        return false;
    QString name;
    for (const int reach : {kNearWindow, kTagWindow}) {
        const int from = doc->findBlock(qMax(0, caret - 1 - reach)).position();
        const QString text = windowText(doc, from, caret - 1);
        name = closingTagName(text, m_highlighter->stateBefore(doc->findBlock(from)), from == 0)
                   .toString();
        // A name found near is right; none may mean the element opened
        // further up.
        if (!name.isEmpty() || from == 0)
            break;
    }
    if (name.isEmpty())
        return false;
    cursor.beginEditBlock();
    cursor.insertText(QLatin1Char('/') + name + QLatin1Char('>'));
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
    // Whatever the insertion leaves to put in order is done now, so nothing
    // changes the text after the completion but the user.
    settle();
    m_typeThrough = name + QLatin1Char('>');
    m_typeThroughAt = textCursor().position();
    e->accept();
    return true;
}

bool FreeSpace::typeThroughCompletion(QKeyEvent* e)
{
    if (m_typeThrough.isEmpty())
        return false;
    const QString typed = e->text();
    const bool character =
        typed.size() == 1 && typed.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (!character)
        return false; // a key that types nothing leaves the completion ahead
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || cursor.position() != m_typeThroughAt ||
        typed.at(0).toCaseFolded() != m_typeThrough.at(0).toCaseFolded()) {
        endTypeThrough();
        return false;
    }
    m_typeThrough.remove(0, 1);
    if (m_typeThrough.isEmpty())
        endTypeThrough();
    e->accept();
    return true;
}

void FreeSpace::endTypeThrough()
{
    m_typeThrough.clear();
    m_typeThroughAt = -1;
}

} // namespace mh
