#pragma once

#include "find/find_options.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mh
{

// The find and replace bar at the foot of the main window: the search field,
// the replace row, the option check boxes, the count and a line for hints.
// It only shows and reports; the search itself is FindController's.
class FindBar final : public QWidget
{
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shows the bar, the replace row only when asked; the search field takes
    // the focus with its text selected. A non-null text replaces the field's.
    void open(bool withReplace, const QString& searchText);
    bool replaceShown() const;

    QString searchText() const;
    QString replacementText() const;
    FindOptions options() const;
    void setOptions(const FindOptions& options);
    bool inSelection() const;
    void setInSelection(bool on);

    // "m / n 件", or nothing while the count is not known.
    void showCount(const QString& text);
    // A short line: the wrap, the progress, the result, or why the search
    // text is wrong (then the field is marked red).
    void showHint(const QString& text);
    void showError(const QString& reason);
    QString hint() const;

signals:
    void searchEdited();
    void optionsChanged();
    void inSelectionToggled(bool on);
    void findNextRequested();
    void findPreviousRequested();
    void replaceRequested();
    void replaceAllRequested();
    void escapePressed();
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showReplaceRow(bool shown);

    QLineEdit* m_search;
    QLineEdit* m_replace;
    QLabel* m_replaceLabel;
    QLabel* m_count;
    QLabel* m_hint;
    QCheckBox* m_case;
    QCheckBox* m_word;
    QCheckBox* m_regex;
    QCheckBox* m_width;
    QCheckBox* m_kana;
    QCheckBox* m_selection;
    QPushButton* m_replaceOne;
    QPushButton* m_replaceAll;
    QToolButton* m_close;
};

} // namespace mh
