/*
 * Dialog for the background sound: OK builds the BGSOUND fragment from the current selection and
 * the two fields, emits it through fragmentChosen and then closes with accept, while Cancel only
 * rejects.
 */
#include "insert/bgmfrm.h"

#include "editor/numeric_text.h"
#include "insert/fragments.h"
#include "ui_bgmfrm.h"

namespace mh
{

BGMFRM::BGMFRM(std::function<QString()> selection, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::BGMFRM>()), m_selection(std::move(selection))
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
    // The selection is read here, at the moment of the click, not when the dialog opens.
    emit fragmentChosen(fragments::backgroundSound(m_selection(), ui->Text1->text(),
                                                   numericText(ui->Text2->text())));
    accept();
}

void BGMFRM::Command2_Click()
{
    reject();
}

} // namespace mh
