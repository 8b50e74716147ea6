#include "insert/link.h"

#include "editor/free_space.h"
#include "insert/fragments.h"
#include "ui_link.h"

namespace mh
{

link::link(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::link>()), m_freeSpace(freeSpace)
{
    ui->setupUi(this);
    // A window of its own with a title bar but no close box: Cancel and Esc
    // are the only ways out.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    setFixedSize(size());
    // No default button: Enter in a field does not write the link.
    ui->Command1->setAutoDefault(false);
    ui->Command2->setAutoDefault(false);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

link::~link() = default;

void link::Command1_Click()
{
    // The selection of this moment, not of the moment the dialog opened.
    if (m_freeSpace) {
        m_freeSpace->setSelText(fragments::hyperlink(ui->Text1->text(), ui->Combo1->currentText(),
                                                     m_freeSpace->SelText()));
    }
    accept();
    if (m_freeSpace) {
        m_freeSpace->activateWindow();
        m_freeSpace->setFocus();
    }
}

void link::Command2_Click()
{
    reject();
}

} // namespace mh
