#include "insert/normframe.h"

#include "editor/free_space.h"
#include "insert/fragments.h"
#include "ui_normframe.h"

#include <QButtonGroup>

namespace mh
{

NormFrame::NormFrame(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::NormFrame>()), m_freeSpace(freeSpace)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // Two push buttons that act as one group of options: the one pressed stays
    // down. Neither is down when the dialog opens.
    auto* split = new QButtonGroup(this);
    split->addButton(ui->Option1);
    split->addButton(ui->Option2);
    split->setExclusive(true);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

NormFrame::~NormFrame() = default;

void NormFrame::Command1_Click()
{
    // Side by side unless "上下" is down, also when neither was pressed.
    m_freeSpace->setText(
        fragments::frameset(ui->Option2->isChecked(), ui->Text1->text(), ui->Text2->text()));
    accept();
}

void NormFrame::Command2_Click()
{
    reject();
}

} // namespace mh
