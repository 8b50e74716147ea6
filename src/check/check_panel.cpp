/*
 * Builds the bottom panel: a summary label and close button above a tree view over the ProblemList
 * model. Row activation is passed on as rowActivated with the row number. openPanel and closePanel
 * emit shownChanged only when visibility really changes, and closing also emits closed. The panel
 * starts hidden.
 */
#include "check/check_panel.h"

#include "check/problem_list.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace mh
{

namespace
{
constexpr int kVisibleRows = 4;
} // namespace

CheckPanel::CheckPanel(QWidget* parent)
    : QWidget(parent), m_summary(new QLabel(this)), m_close(new QToolButton(this)),
      m_list(new QTreeView(this)), m_problems(new ProblemList(this))
{
    setObjectName(QStringLiteral("CheckPanel"));
    m_summary->setObjectName(QStringLiteral("lblCheckSummary"));
    m_close->setObjectName(QStringLiteral("cmdCheckClose"));
    m_close->setText(QStringLiteral("×"));
    m_close->setToolTip(QStringLiteral("閉じる"));
    m_close->setAutoRaise(true);
    m_list->setObjectName(QStringLiteral("lstProblems"));
    m_list->setModel(m_problems);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->header()->setStretchLastSection(true);
    // The first three columns are sized to sample strings in the list's own font, and the last one
    // stretches.
    m_list->setColumnWidth(0, m_list->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    m_list->setColumnWidth(1, m_list->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    m_list->setColumnWidth(2,
                           m_list->fontMetrics().horizontalAdvance(QStringLiteral("エラーエラ")));
    // The header plus kVisibleRows rows, each taken as font height plus 4 pixels. With a 16-pixel
    // font this is the header plus 80.
    m_list->setMinimumHeight(m_list->header()->sizeHint().height() +
                             kVisibleRows * (m_list->fontMetrics().height() + 4));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(4, 2, 2, 0);
    top->addWidget(m_summary, 1);
    top->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_list);

    // Only the row number leaves the panel; the checker looks the problem up in the model.
    connect(m_list, &QTreeView::activated, this,
            [this](const QModelIndex& index) { emit rowActivated(index.row()); });
    connect(m_close, &QToolButton::clicked, this, &CheckPanel::closePanel);
    // Hidden until a finished check calls openPanel.
    hide();
}

QSize CheckPanel::sizeHint() const
{
    // As tall as a few rows: the list's own hint would take half the window.
    return minimumSizeHint();
}

void CheckPanel::setSummary(const QString& text)
{
    m_summary->setText(text);
}

QString CheckPanel::summary() const
{
    return m_summary->text();
}

void CheckPanel::markRow(int row)
{
    // The model is asked for the row before its index is built, made current and scrolled to.
    m_problems->showRow(row);
    const QModelIndex index = m_problems->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index);
}

void CheckPanel::openPanel()
{
    // A repeat call emits nothing, so the window lays out again only on a real change.
    if (!isHidden())
        return;
    show();
    emit shownChanged();
}

void CheckPanel::closePanel()
{
    if (isHidden())
        return;
    hide();
    emit shownChanged();
    emit closed();
}

void CheckPanel::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through closePanel so that closed is emitted and the editing area gets the focus
    // back.
    if (event->key() == Qt::Key_Escape) {
        closePanel();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace mh
