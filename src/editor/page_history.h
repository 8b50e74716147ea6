#pragma once

#include "editor/text_store.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace mh::store
{

// One change to the page: at `at`, `removed` gave way to `inserted`.
struct Edit {
    Position at = 0;
    QString removed;
    QString inserted;
};

// Undo and redo over a store. The view applies an edit to the store and then
// records it here; undo applies the steps' inverses in reverse order. Keys
// typed one after another at the caret merge into one step, as a text box
// merges them; a group (replace all, a paste over a selection) is one step
// whatever it holds.
class PageHistory
{
public:
    enum class Kind { Typing, Other };

    void record(Edit edit, Kind kind = Kind::Other);

    // Edits recorded between these are one step; groups nest.
    void beginGroup();
    void endGroup();

    // The next typed key starts a step of its own (the caret moved, the
    // page was saved).
    void breakMerge() { m_mergeable = false; }

    bool canUndo() const { return !m_done.empty(); }
    int undoSteps() const { return int(m_done.size()); }
    bool canRedo() const { return !m_undone.empty(); }

    // Applies the last step's inverse to the store; the caret goes where the
    // step's first edit was, after what it brought back.
    // `applied` hears each edit as it is made to the store (an undone edit
    // as its inverse), in order.
    using Applied = std::function<void(const Edit& edit)>;
    std::optional<Position> undo(TextStore& store, const Applied& applied = {});
    std::optional<Position> redo(TextStore& store, const Applied& applied = {});

    void clear();

private:
    using Step = std::vector<Edit>;
    std::vector<Step> m_done;
    std::vector<Step> m_undone;
    int m_groupDepth = 0;
    bool m_groupOpen = false; // the current group has a step in m_done
    bool m_mergeable = false;
};

} // namespace mh::store
