#pragma once

#include <QWidget>
#include <vector>

class QScrollBar;

namespace mh
{

// Marks beside the editing area's vertical scroll bar, one for each line
// that holds a match, at its place in the page. It lies over the scroll bar's
// edge and lets every mouse event through to it.
class MatchMarks final : public QWidget
{
    Q_OBJECT
public:
    explicit MatchMarks(QScrollBar* scrollBar);

    // Lines (from 0) of the matches, in order, out of lineCount.
    void setLines(std::vector<int> lines, int lineCount);
    void clear();
    const std::vector<int>& lines() const { return m_lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QScrollBar* m_scrollBar;
    std::vector<int> m_lines;
    int m_lineCount = 1;
};

} // namespace mh
