#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class QTreeView;

namespace mh
{

class ProblemList;

// The panel at the bottom of the window that lists the check's problems.
// Activating a row (double-click, Enter) asks for the caret to go there;
// Escape or the close button hides the panel.
class CheckPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit CheckPanel(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    ProblemList* problems() const { return m_problems; }
    QTreeView* list() const { return m_list; }
    void setSummary(const QString& text);
    QString summary() const;
    // Marks the row without taking the focus from the editing area.
    void markRow(int row);

    void openPanel();
    void closePanel();

signals:
    void rowActivated(int row);
    void closed();
    // Shown or hidden: the window lays out its children again.
    void shownChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_summary;
    QToolButton* m_close;
    QTreeView* m_list;
    ProblemList* m_problems;
};

} // namespace mh
