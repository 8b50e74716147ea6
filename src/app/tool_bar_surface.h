#pragma once

#include <QWidget>

namespace mh
{

// The tool bar's picture box: a small picture at its top-left corner and the
// etched rule Line1 along its top edge, whose right end follows the window.
class ToolBarSurface final : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBarSurface(QWidget* parent = nullptr);

    // The right end (X2) of both lines of the rule, in pixels.
    int lineEnd() const { return m_lineEnd; }
    void setLineEnd(int x2);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_lineEnd = 0;
};

} // namespace mh
