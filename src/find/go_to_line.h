#pragma once

#include <QDialog>
#include <memory>

namespace Ui
{
class GoToLine;
}

namespace mh
{

// The go-to-line dialog: a line number between 1 and the page's last line.
// OK with a number out of range (or no number) keeps the dialog open and says
// which numbers it takes.
class GoToLine final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GoToLine)
public:
    GoToLine(int lineCount, int currentLine, QWidget* parent = nullptr);
    ~GoToLine() override;

    // The line chosen (from 1), once the dialog was accepted.
    int line() const { return m_line; }

private:
    void cmdOK_Click();

    std::unique_ptr<Ui::GoToLine> ui;
    int m_lineCount;
    int m_line = 0;
};

class Document;

// Asks for a line and puts the caret at its start.
void goToLine(Document& page);

} // namespace mh
