#include "insert/imagefrm.h"

#include "caption/gradation_bar.h"
#include "editor/free_space.h"
#include "insert/drawn_lines.h"
#include "insert/fragments.h"
#include "toolkit/system_colors.h"
#include "ui_imagefrm.h"

#include <QPainter>

namespace mh
{

Imagefrm::Imagefrm(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Imagefrm>()), m_freeSpace(freeSpace),
      m_background(QStringLiteral(":/pictures/imagefrm-background.png"))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/imagefrm-image1.png")));
    ui->Image2->setPixmap(QPixmap(QStringLiteral(":/pictures/imagefrm-caption.png")));
    ui->Image2->hide();

    // The group frame looks raised: light top and left edges, dark right and
    // bottom edges.
    const QColor light = systemColor(SystemColor::CaptionText);
    const QColor dark = systemColor(SystemColor::ApplicationWorkspace);
    for (QWidget* line : {ui->Line1, ui->Line2, ui->Line4})
        paintLine(line, light);
    for (QWidget* line : {ui->Line3, ui->Line5, ui->Line6})
        paintLine(line, dark);

    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    Load();
}

Imagefrm::~Imagefrm() = default;

void Imagefrm::Load()
{
    // The caption painter paints the title bar: the picture of Image2 behind
    // red text while the dialog is active, blue while it is not.
    using namespace mGradationBar;
    setBarForm(this);
    setActiveStartColor(rgb(0, 0, 0));
    setActiveEndColor(rgb(255, 255, 255));
    setInactiveStartColor(rgb(255, 255, 255));
    setInactiveEndColor(rgb(0, 0, 0));
    setActiveTextColor(rgb(255, 0, 0));
    setInactiveTextColor(rgb(0, 0, 255));
    AttachBar();
    setTilePicture(false);
    const QImage caption = ui->Image2->pixmap().toImage();
    setActivePicture(caption);
    setInactivePicture(caption);
    // Unloading lets go of the painter, so that the next showing is painted
    // as well.
    connect(this, &QDialog::finished, this, [this] {
        if (BarForm() == this)
            DetachBar();
    });
}

void Imagefrm::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // The background picture is drawn once at the client area's top-left
    // corner (inside the painted frame, when there is one) at its own
    // size; the labels are transparent, so it shows through them.
    QPainter painter(this);
    painter.drawPixmap(contentsRect().topLeft(), m_background);
}

void Imagefrm::Command1_Click()
{
    m_freeSpace->setSelText(fragments::image(m_freeSpace->SelText(), ui->Pat->text(),
                                             ui->BorderSize->text(), ui->Text1->text()));
    accept();
}

void Imagefrm::Command2_Click()
{
    reject();
}

} // namespace mh
