/*
 * Builds the font dialog from its generated form and turns OK into a FONT element around the
 * editor's selection. Cancel only rejects.
 */
#include "commands/fonopt.h"

#include "commands/font_element.h"
#include "editor/numeric_text.h"
#include "toolkit/colour_list.h"
#include "toolkit/twips.h"

#include "ui_fonopt.h"

namespace mh
{

FonOpt::FonOpt(std::function<QString()> selection, QWidget* parent)
    : QDialog(parent), m_selection(std::move(selection)), ui(std::make_unique<Ui::FonOpt>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // findText gives -1 when the list has no such entry, which clears the choice. setEditText then
    // still shows black in the field.
    const QString defaultColour = QStringLiteral("black");
    ui->TextCol->addItems(colourList());
    ui->TextCol->setCurrentIndex(ui->TextCol->findText(defaultColour));
    ui->TextCol->setEditText(defaultColour);
    // All three fields share one minimum width. With the fixed size constraint below, the dialog
    // sizes itself around them and cannot be resized.
    for (QWidget* field : {static_cast<QWidget*>(ui->FSize), static_cast<QWidget*>(ui->Text1),
                           static_cast<QWidget*>(ui->TextCol)})
        field->setMinimumWidth(twips(3000));
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(ui->Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

FonOpt::~FonOpt() = default;

void FonOpt::Command1_Click()
{
    // The selection callback runs only here, so the text wrapped is whatever is selected when OK
    // is pressed, not when the dialog opened.
    emit fragmentChosen(fontElement(numericText(ui->FSize->text()), ui->Text1->text(),
                                    ui->TextCol->currentText(), m_selection()));
    accept();
}

void FonOpt::Command2_Click()
{
    reject();
}

} // namespace mh
