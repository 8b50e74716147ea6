#include "insert/frmmakealert.h"

#include "editor/free_space.h"
#include "insert/fragments.h"
#include "ui_frmmakealert.h"

namespace mh
{

frmMakeAlert::frmMakeAlert(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmMakeAlert>()), m_freeSpace(freeSpace)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // clicked, not toggled: the handler runs for the user's click after the
    // box has changed its state.
    connect(ui->Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

frmMakeAlert::~frmMakeAlert() = default;

void frmMakeAlert::Check1_Click()
{
    ui->Check1->setToolTip(
        QStringLiteral("関数を呼び出すには、OnClickやOnMouseDownメソッドを使用します"));
    ui->Text1->setEnabled(!ui->Check1->isChecked());
    ui->Text1->setText(QStringLiteral("Main"));
}

void frmMakeAlert::Command1_Click()
{
    const bool runsByItself = ui->Check1->isChecked();
    // Two writes: the selection with the opening tag first, then the rest at
    // the caret the first write leaves (nothing is selected there).
    m_freeSpace->setSelText(fragments::alertScriptHead(m_freeSpace->SelText()));
    m_freeSpace->setSelText(m_freeSpace->SelText() + fragments::alertScriptBody(runsByItself,
                                                                                ui->Text1->text(),
                                                                                ui->Text2->text()));
    accept();
}

void frmMakeAlert::Command2_Click()
{
    reject();
}

} // namespace mh
