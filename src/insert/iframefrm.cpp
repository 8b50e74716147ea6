#include "insert/iframefrm.h"

#include "editor/free_space.h"
#include "insert/drawn_lines.h"
#include "insert/fragments.h"
#include "ui_iframefrm.h"

namespace mh
{

IFramefrm::IFramefrm(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::IFramefrm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    // The group: light top and left edges, dark right and bottom edges.
    for (QWidget* line : {ui->Line1, ui->Line2, ui->Line4})
        paintLine(line, windowBackgroundColour());
    for (QWidget* line : {ui->Line3, ui->Line5, ui->Line6})
        paintLine(line, inactiveCaptionColour());
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

IFramefrm::~IFramefrm() = default;

void IFramefrm::Command1_Click()
{
    // The selection is not read: the tag takes its place.
    emit fragmentChosen(fragments::inlineFrame(ui->FSrc->text(), ui->Text1->text()));
    accept();
}

void IFramefrm::Command2_Click()
{
    reject();
}

} // namespace mh
