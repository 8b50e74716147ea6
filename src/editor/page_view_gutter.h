#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QStaticText>
#include <QWidget>
#include <cstdint>

namespace mh
{

class PageView;

// The strip left of a PageView's text that shows the numbers of the lines on
// screen, right-aligned beside each line's first row, in the view's font.
// Its width follows the digits of the page's line count; hidden, it gives
// the room back to the text.
class PageViewGutter final : public QWidget
{
    Q_OBJECT
public:
    explicit PageViewGutter(PageView* view);

    // The width for numbers of this many digits in the current font.
    int widthFor(int digits) const;

    // What is drawn: each number (counted from 1) and the row it stands
    // beside, in the gutter's coordinates.
    struct Number {
        std::int64_t number = 0;
        QRect row;
    };
    QList<Number> numbers() const;

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets the view's margin to the width the line count needs.
    void fit();
    void place();
    // The number laid out in the current font.
    const QStaticText& numberText(std::int64_t number);

    QPointer<PageView> m_view;
    bool m_shown = true;
    int m_digits = 0;
    QHash<std::int64_t, QStaticText> m_numbers;
    QFont m_numbersFont;
};

} // namespace mh
