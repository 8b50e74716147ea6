#include "insert/label.h"

#include "editor/free_space.h"
#include "insert/fragments.h"
#include "ui_label.h"

#include <QPainter>
#include <QScreen>
#include <qdrawutil.h>

namespace mh
{

label::label(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::label>()), m_freeSpace(freeSpace)
{
    ui->setupUi(this);
    // No title bar; the dialog draws its own raised border.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(size());
    // No default button: Enter in the field does not write the anchor.
    ui->ok->setAutoDefault(false);
    ui->cncl->setAutoDefault(false);
    connect(ui->ok, &QPushButton::clicked, this, [this] { ok_Click(); });
    connect(ui->cncl, &QPushButton::clicked, this, [this] { cncl_Click(); });
}

label::~label() = default;

void label::showEvent(QShowEvent* event)
{
    // Centred on the screen the first time it shows; raising it again keeps
    // it where it stands.
    if (!m_placed) {
        m_placed = true;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}

void label::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    qDrawWinPanel(&painter, rect(), palette(), false);
}

void label::ok_Click()
{
    // The selection of this moment, not of the moment the dialog opened.
    if (m_freeSpace)
        m_freeSpace->setSelText(fragments::anchor(ui->Text1->text(), m_freeSpace->SelText()));
    accept();
    if (m_freeSpace) {
        m_freeSpace->activateWindow();
        m_freeSpace->setFocus();
    }
}

void label::cncl_Click()
{
    reject();
}

} // namespace mh
