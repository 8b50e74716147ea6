#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QWidget>

namespace mh
{

class FreeSpace;

// The strip beside the editing area that shows the numbers of the lines on
// screen, right-aligned, in the editing area's font.
class LineNumberGutter final : public QWidget
{
    Q_OBJECT
public:
    explicit LineNumberGutter(FreeSpace* editor);

    // The width for numbers of this many digits in the current font.
    int widthFor(int digits) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // The number laid out in the current font.
    const QStaticText& numberText(int number);

    FreeSpace* m_editor;
    QHash<int, QStaticText> m_numbers;
    QFont m_numbersFont;
};

// How many decimal digits the number has (at least one).
int decimalDigits(int number);

} // namespace mh
