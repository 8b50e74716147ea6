#include "insert/formarea.h"

#include "editor/free_space.h"
#include "insert/drawn_lines.h"
#include "insert/fragments.h"
#include "ui_formarea.h"

namespace mh
{

FormArea::FormArea(std::function<QString()> selection, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FormArea>()), m_selection(std::move(selection))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // An etched rule: the thin dark line lies over the top half of the light one.
    paintLine(ui->Line1, windowBackgroundColour());
    paintLine(ui->Line2, inactiveCaptionColour());
    ui->Line2->raise();
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

FormArea::~FormArea() = default;

void FormArea::Command1_Click()
{
    // The method follows the state of the first option, not its caption.
    emit fragmentChosen(
        fragments::formArea(ui->Option1->isChecked(), ui->Text1->text(), m_selection()));
    accept();
}

void FormArea::Command2_Click()
{
    reject();
}

} // namespace mh
