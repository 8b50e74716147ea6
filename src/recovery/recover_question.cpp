/*
 * Builds the recovery question: one row for each orphaned page and four buttons. Each row stores
 * its page's position in the given vector under kIndexRole, so the indices passed to the answer
 * and the callbacks still point into the caller's vector after rows are deleted. Restore writes
 * into the caller's RecoveryAnswer and accepts the dialog. Discard calls back and deletes the row,
 * and the dialog rejects once no row is left. Later rejects and writes nothing.
 */
#include "recovery/recover_question.h"

#include "recovery/line_diff.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mh::recovery
{

namespace
{
// Data role on column 0 that holds the page's index into the vector the dialog was built from.
constexpr int kIndexRole = Qt::UserRole;

QPushButton* button(QWidget* parent, QBoxLayout* row, const char* name, const QString& caption)
{
    auto* made = new QPushButton(caption, parent);
    made->setObjectName(QString::fromLatin1(name));
    // Without auto-default, a focused button does not take over Enter, so Enter keeps going to the
    // restore button made default below.
    made->setAutoDefault(false);
    row->addWidget(made);
    return made;
}
} // namespace

frmRecover::frmRecover(const std::vector<Orphan>& orphans, RecoveryAnswer* answer,
                       PageAction showDiff, PageAction discard, QWidget* parent)
    : QDialog(parent), m_answer(answer), m_showDiff(std::move(showDiff)),
      m_discard(std::move(discard))
{
    setObjectName(QStringLiteral("frmRecover"));
    std::vector<PageSummary> pages;
    for (const Orphan& orphan : orphans) {
        // The count from the summary is replaced by a shortest edit from the journal's base (empty
        // when it has none), so scattered typing counts only the characters typed.
        PageSummary page = orphan.summary;
        page.charactersDiffer =
            charactersChanged(orphan.journal.base.value_or(QString()), orphan.replayed.text);
        pages.push_back(page);
    }
    setWindowTitle(QStringLiteral("ページの復元"));
    auto* layout = new QVBoxLayout(this);
    auto* question = new QLabel(
        pages.size() == 1
            ? QStringLiteral("保存されずに終わったページがあります。復元しますか？")
            : QStringLiteral("保存されずに終わったページがあります。復元するページを選んでください"
                             "（残りは次回の起動時にお尋ねします）。"),
        this);
    question->setObjectName(QStringLiteral("lblQuestion"));
    question->setWordWrap(true);
    layout->addWidget(question);

    m_pages = new QTreeWidget(this);
    m_pages->setObjectName(QStringLiteral("lstPages"));
    m_pages->setRootIsDecorated(false);
    m_pages->setHeaderLabels({QStringLiteral("ページ"), QStringLiteral("状態")});
    m_pages->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // The details text is also used as the tooltip, so a line cut off by the column width can
        // still be read in full.
        auto* item = new QTreeWidgetItem(m_pages, {pageLabel(pages[i]), pageDetails(pages[i])});
        item->setData(0, kIndexRole, int(i));
        item->setToolTip(1, pageDetails(pages[i]));
    }
    // Selects the first row so Restore works at once; with no pages this item is null and nothing
    // is selected.
    m_pages->setCurrentItem(m_pages->topLevelItem(0));
    layout->addWidget(m_pages);

    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* restore = button(this, row, "cmdRestore", QStringLiteral("復元する"));
    restore->setDefault(true);
    QPushButton* diff = button(this, row, "cmdShowDiff", QStringLiteral("差分を表示"));
    QPushButton* drop = button(this, row, "cmdDiscard", QStringLiteral("破棄する"));
    QPushButton* later = button(this, row, "cmdLater", QStringLiteral("あとで"));
    layout->addLayout(row);

    connect(restore, &QPushButton::clicked, this, &frmRecover::restoreClicked);
    connect(diff, &QPushButton::clicked, this, [this] {
        // The diff callback runs only with a row selected, and the dialog stays open.
        if (selectedIndex() >= 0 && m_showDiff)
            m_showDiff(selectedIndex());
    });
    connect(drop, &QPushButton::clicked, this, &frmRecover::discardClicked);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row (double-click or Enter) restores it, just like the button.
    connect(m_pages, &QTreeWidget::itemActivated, this, &frmRecover::restoreClicked);
    resize(720, 260);
    restore->setFocus();
}

int frmRecover::selectedIndex() const
{
    const QTreeWidgetItem* item = m_pages->currentItem();
    // -1 with no current row; otherwise the stored index, not the row's current position.
    return item ? item->data(0, kIndexRole).toInt() : -1;
}

void frmRecover::restoreClicked()
{
    if (selectedIndex() < 0)
        return;
    m_answer->restore = true;
    m_answer->index = selectedIndex();
    accept();
}

void frmRecover::discardClicked()
{
    QTreeWidgetItem* item = m_pages->currentItem();
    if (!item)
        return;
    // The index is read from the item before it is deleted.
    if (m_discard)
        m_discard(item->data(0, kIndexRole).toInt());
    delete item;
    // Once the last row is discarded the dialog rejects, so the answer is left unset; otherwise
    // the first row is selected again.
    if (m_pages->topLevelItemCount() == 0)
        reject();
    else
        m_pages->setCurrentItem(m_pages->topLevelItem(0));
}

} // namespace mh::recovery
