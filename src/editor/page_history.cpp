/*
 * Keeps undo and redo stacks of steps, each step a list of edits, and replays them on a TextStore.
 * record() empties the redo stack, then adds the edit to an open group's step, merges it into the
 * last typed step, or starts a new step. undo and redo move a whole step from one stack to the
 * other and give the caret's new place.
 */
#include "editor/page_history.h"

namespace mh::store
{

namespace
{

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

// Whether a typed edit continues the previous one: text typed right after
// it, or Backspace and Delete next to it. A line break ends a word's step,
// as a text box does.
bool continues(const Edit& last, const Edit& next)
{
    // An edit that both removes and inserts, such as typing over a character, never merges.
    if (!next.removed.isEmpty() && !next.inserted.isEmpty())
        return false;
    // Typing merges when the last step only inserted and this text starts where that text ended:
    // "ab" at 10 takes "c" at 12.
    if (!next.inserted.isEmpty())
        return last.removed.isEmpty() && last.at + last.inserted.size() == next.at &&
               !isBreak(next.inserted.back()) &&
               !(last.inserted.size() && isBreak(last.inserted.back()));
    // Backspace: the removed text ends where the last typing ended or began.
    if (last.inserted.isEmpty())
        return next.at + next.removed.size() == last.at || next.at == last.at;
    return false;
}

void apply(TextStore& store, const Edit& edit, const PageHistory::Applied& applied)
{
    store.replace(edit.at, edit.removed.size(), edit.inserted);
    if (applied)
        applied(edit);
}

void applyInverse(TextStore& store, const Edit& edit, const PageHistory::Applied& applied)
{
    store.replace(edit.at, edit.inserted.size(), edit.removed);
    if (applied)
        applied(Edit{edit.at, edit.inserted, edit.removed});
}

} // namespace

void PageHistory::record(Edit edit, Kind kind)
{
    m_undone.clear();
    if (m_groupDepth > 0) {
        if (!m_groupOpen) {
            m_done.emplace_back();
            m_groupOpen = true;
        }
        m_done.back().push_back(std::move(edit));
        m_mergeable = false;
        return;
    }
    // Only a one-edit step merges, so a step built by a group is never extended by later keys.
    if (kind == Kind::Typing && m_mergeable && !m_done.empty() && m_done.back().size() == 1 &&
        continues(m_done.back().back(), edit)) {
        Edit& last = m_done.back().back();
        if (!edit.inserted.isEmpty()) {
            last.inserted += edit.inserted;
        } else if (edit.at + edit.removed.size() == last.at) {
            last.removed.prepend(edit.removed); // Backspace
            last.at = edit.at;
        } else {
            last.removed += edit.removed; // Delete
        }
        return;
    }
    m_done.push_back(Step{std::move(edit)});
    m_mergeable = kind == Kind::Typing;
}

void PageHistory::beginGroup()
{
    // Only the outermost begin resets the flag, so edits in inner groups land in the same step.
    if (m_groupDepth++ == 0)
        m_groupOpen = false;
}

void PageHistory::endGroup()
{
    if (m_groupDepth > 0 && --m_groupDepth == 0)
        m_groupOpen = false;
}

std::optional<Position> PageHistory::undo(TextStore& store, const Applied& applied)
{
    if (m_done.empty())
        return std::nullopt;
    Step step = std::move(m_done.back());
    m_done.pop_back();
    // Inverses go last edit first, so each meets the text just as its own edit left it.
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        applyInverse(store, *it, applied);
    const Position caret = step.front().at + step.front().removed.size();
    m_undone.push_back(std::move(step));
    m_mergeable = false;
    return caret;
}

std::optional<Position> PageHistory::redo(TextStore& store, const Applied& applied)
{
    if (m_undone.empty())
        return std::nullopt;
    Step step = std::move(m_undone.back());
    m_undone.pop_back();
    for (const Edit& edit : step)
        apply(store, edit, applied);
    const Position caret = step.back().at + step.back().inserted.size();
    m_done.push_back(std::move(step));
    m_mergeable = false;
    return caret;
}

void PageHistory::clear()
{
    m_done.clear();
    m_undone.clear();
    m_mergeable = false;
}

} // namespace mh::store
