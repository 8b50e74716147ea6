#include "insert/imagefrm.h"

#include "editor/free_space.h"
#include "editor/numeric_text.h"
#include "insert/drawn_lines.h"
#include "insert/fragments.h"
#include "toolkit/system_colors.h"
#include "ui_imagefrm.h"

#include <QPainter>
#include <utility>

namespace mh
{

Imagefrm::Imagefrm(std::function<QString()> selection, QWidget* parent,
                   CaptionDecorator decorateCaption)
    : QDialog(parent), ui(std::make_unique<Ui::Imagefrm>()), m_selection(std::move(selection)),
      m_decorateCaption(std::move(decorateCaption)),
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
    // The title bar is painted by the program's caption painter, with the
    // picture of Image2 behind the text; the decorator chooses the look and
    // lets go of the dialog when it closes.
    if (m_decorateCaption)
        m_decorateCaption(this, ui->Image2->pixmap().toImage());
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
    emit fragmentChosen(fragments::image(m_selection(), ui->Pat->text(),
                                         numericText(ui->BorderSize->text()), ui->Text1->text()));
    accept();
}

void Imagefrm::Command2_Click()
{
    reject();
}

} // namespace mh
