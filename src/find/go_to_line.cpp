/*
 * Asks for a line number in a modal dialog and moves the document's caret to the start of that
 * line. The constructor fills the field with the current line, selected, and shows the range that
 * is accepted. cmdOK_Click accepts only a number from 1 to lineCount; any other entry rewrites the
 * range label as a prompt and leaves the dialog open. goToLine copies the chosen line out through
 * the accepted signal, then clamps it and sets the caret.
 */
#include "find/go_to_line.h"

#include "editor/document.h"
#include "editor/free_space.h"
#include "editor/numeric_text.h"
#include "toolkit/forms.h"

#include "ui_go_to_line.h"

namespace mh
{

GoToLine::GoToLine(int lineCount, int currentLine, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::GoToLine>()), m_lineCount(lineCount)
{
    ui->setupUi(this);
    ui->txtLine->setText(QString::number(currentLine));
    ui->txtLine->selectAll();
    ui->lblLineRange->setText(QStringLiteral("1 ～ %1").arg(lineCount));
    connect(ui->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(ui->cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

GoToLine::~GoToLine() = default;

void GoToLine::cmdOK_Click()
{
    bool ok = false;
    // Surrounding spaces are trimmed before toInt; empty or non-numeric text leaves ok false, so
    // it fails the same check as an out-of-range number.
    const int line = numericText(ui->txtLine->text()).trimmed().toInt(&ok);
    if (!ok || line < 1 || line > m_lineCount) {
        ui->lblLineRange->setText(
            QStringLiteral("1 から %1 までの数を入れてください").arg(m_lineCount));
        ui->txtLine->setFocus();
        ui->txtLine->selectAll();
        return;
    }
    m_line = line;
    accept();
}

void goToLine(Document& page)
{
    // lineOf counts from 0 and the dialog counts from 1, hence the +1 here and the -1 when the
    // caret is set.
    auto* dialog =
        new GoToLine(int(page.lineCount()), int(page.lineOf(page.caret())) + 1, page.window());
    int line = 0;
    // line stays 0 unless the dialog accepts, and the check below treats 0 as no choice.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [dialog, &line] { line = dialog->line(); });
    if (toolkit::showModal(dialog) != QDialog::Accepted || line < 1)
        return;
    // Example: a choice of 5 on a 3-line page becomes lineStart(2), the last line.
    page.setCaret(page.lineStart(std::min<std::int64_t>(line, page.lineCount()) - 1));
    page.freeSpace()->setFocus();
}

} // namespace mh
