#pragma once

#include "recovery/orphans.h"
#include "recovery/recovery_messages.h"

#include <QDialog>
#include <functional>
#include <vector>

class QTreeWidget;

namespace mh::recovery
{

// What the recovery question ended with. Restore names one page; the others
// stay for the next start.
struct RecoveryAnswer {
    bool restore = false;
    int index = -1; // into the pages the question was asked with
};

// The one question listing every page a journal can bring back. "復元する"
// is the default button and restores the selected page; "差分を表示" shows it
// beside its file; "破棄する" drops the selected page's journal; "あとで"
// (and Escape) keeps them all for the next start.
class frmRecover final : public QDialog
{
    Q_OBJECT
public:
    using PageAction = std::function<void(int index)>;
    // Each page is described by its summary, with the characters that differ
    // counted here as a shortest edit from the text the journal began with.
    frmRecover(const std::vector<Orphan>& pages, RecoveryAnswer* answer, PageAction showDiff,
               PageAction discard, QWidget* parent = nullptr);

private:
    int selectedIndex() const;
    void restoreClicked();
    void discardClicked();

    QTreeWidget* m_pages;
    RecoveryAnswer* m_answer;
    PageAction m_showDiff;
    PageAction m_discard;
};

} // namespace mh::recovery
