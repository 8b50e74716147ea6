#include "insert/bgmfrm.h"

#include "editor/free_space.h"
#include "insert/fragments.h"
#include "ui_bgmfrm.h"

namespace mh
{

BGMFRM::BGMFRM(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::BGMFRM>()), m_freeSpace(freeSpace)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

BGMFRM::~BGMFRM() = default;

void BGMFRM::Command1_Click()
{
    m_freeSpace->setSelText(
        fragments::backgroundSound(m_freeSpace->SelText(), ui->Text1->text(), ui->Text2->text()));
    accept();
}

void BGMFRM::Command2_Click()
{
    reject();
}

} // namespace mh
