// The editing area's tag pairs and closing tags: the windows of the page
// they read and what they do with the answer. The reading itself is in
// tag_pairs.cpp and close_tags.cpp.
#include "editor/close_tags.h"
#include "editor/free_space.h"
#include "editor/line_colours.h"

#include <QKeyEvent>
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

bool isTagState(HtmlLineState state)
{
    const int plain = static_cast<int>(state) & 7;
    return plain == 2 || plain == 3 || plain == 4;
}

// The pair at the caret, looking up to reach characters each way. A line
// break reads as U+2029, one character, as in the page.
TagPartner pairAtCaret(FreeSpace& edit, int reach)
{
    const store::Snapshot page = edit.snapshot();
    LineColours* colours = edit.colours();
    const store::Position caret = edit.caret();
    const std::int64_t lineIndex = page.lineOf(caret);
    const store::Position lineStart = page.lineStart(lineIndex);
    const store::Position lineEnd =
        lineIndex + 1 < page.lineCount() ? page.lineStart(lineIndex + 1) - 1 : page.length();
    // Only the part of the line near the caret: a tag is never longer.
    const store::Position near = std::max(lineStart, caret - kNearWindow);
    const QString line = page.text(near, std::min(lineEnd, caret + kNearWindow) - near);
    const int column = int(caret - near);
    // Most caret places are plainly outside any tag; those read nothing more.
    const auto mayBeInTag = [&](int at) {
        const int lt =
            int(QStringView(line).left(qMin(at + 1, int(line.size()))).lastIndexOf(u'<'));
        if (lt < 0 && !isTagState(colours->stateBefore(lineIndex)))
            return false;
        const int gt = int(line.indexOf(u'>', qMax(0, lt)));
        return gt < 0 || gt >= at;
    };
    store::Position at = caret;
    if (!mayBeInTag(column)) {
        // Just after a tag counts as in it.
        if (column == 0 || line[column - 1] != u'>' || !mayBeInTag(column - 1))
            return {};
        at = caret - 1;
    }
    const store::Position last = page.length();
    TagPartner found;
    for (const int window : {qMin(kFirstWindow, reach), qMin(kNearWindow, reach), reach}) {
        const std::int64_t fromLine = page.lineOf(std::max<store::Position>(0, at - window));
        const store::Position from = page.lineStart(fromLine);
        const store::Position to = std::min(last, at + window);
        const QString text = page.text(from, to - from);
        found = findTagPartner(text, int(at - from), colours->stateBefore(fromLine));
        if (!found.hasTag())
            return {};
        found.tagStart += int(from);
        if (found.hasPartner())
            found.partnerStart += int(from);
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
    setSelection(found.partnerStart, found.partnerStart);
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
        showMarks();
    });
}

QList<std::pair<int, int>> FreeSpace::tagPairMarks() const
{
    if (m_pairTag[0] < 0)
        return {};
    return {{m_pairTag[0], m_pairTag[1]}, {m_pairPartner[0], m_pairPartner[1]}};
}

bool FreeSpace::completeClosingTag(QKeyEvent* e)
{
    if (!m_closeTags || isReadOnly() || e->text() != QLatin1String("/") ||
        (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const store::Position at = caret();
    const store::Snapshot page = snapshot();
    if (caret() != anchor() || at == 0 || page.at(at - 1) != u'<')
        return false;
    QString name;
    for (const int reach : {kNearWindow, kTagWindow}) {
        const std::int64_t fromLine = page.lineOf(std::max<store::Position>(0, at - 1 - reach));
        const store::Position from = page.lineStart(fromLine);
        const QString text = page.text(from, at - 1 - from);
        name = closingTagName(text, m_colours->stateBefore(fromLine), from == 0).toString();
        // A name found near is right; none may mean the element opened
        // further up.
        if (!name.isEmpty() || from == 0)
            break;
    }
    if (name.isEmpty())
        return false;
    replace(at, 0, QLatin1Char('/') + name + QLatin1Char('>'));
    m_typeThrough = name + QLatin1Char('>');
    m_typeThroughAt = caret();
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
    if (caret() != anchor() || caret() != m_typeThroughAt ||
        typed.at(0).toCaseFolded() != m_typeThrough.at(0).toCaseFolded()) {
        endTypeThrough();
        return false;
    }
    // The completion wrote it already: the key is taken, nothing typed.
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
