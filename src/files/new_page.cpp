/*
 * Runs the new-page dialog. The four colour boxes get the colour list and a starting colour. OK
 * reads every field as typed, builds a page skeleton from them, puts it in place of the free
 * space's text and accepts the dialog. Escape and closes from the window system are swallowed, so
 * OK is the only way out.
 */
#include "files/new_page.h"

#include "editor/free_space.h"
#include "files/new_page_skeleton.h"
#include "toolkit/colour_list.h"
#include "toolkit/twips.h"

#include "ui_new_page.h"

#include <QCloseEvent>
#include <QKeyEvent>

namespace mh
{

namespace
{
void fillColourBox(QComboBox* box, const QString& initialText)
{
    box->addItems(colourList());
    // The typed text is used as typed: no completion, no list entry added.
    box->setCompleter(nullptr);
    box->setInsertPolicy(QComboBox::NoInsert);
    // With no item selected, the edit text shows the starting colour whether or not the list holds
    // it, and currentText later returns whatever was typed.
    box->setCurrentIndex(-1);
    box->setEditText(initialText);
}
} // namespace

newPage::newPage(FreeSpace* freeSpace, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::newPage>()), m_freeSpace(freeSpace)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(twips(3720), twips(2910));
    fillColourBox(ui->BackCol, QStringLiteral("White"));
    fillColourBox(ui->TextCol, QStringLiteral("Black"));
    fillColourBox(ui->LinkCol, QStringLiteral("Blue"));
    fillColourBox(ui->Visited, QStringLiteral("Purple"));
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

newPage::~newPage() = default;

void newPage::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void newPage::closeEvent(QCloseEvent* event)
{
    // Spontaneous closes come from the window system; a close() made by the program still goes
    // through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void newPage::Command1_Click()
{
    NewPageFields fields;
    fields.title = ui->TitleText->text();
    fields.backColour = ui->BackCol->currentText();
    fields.textColour = ui->TextCol->currentText();
    fields.linkColour = ui->LinkCol->currentText();
    fields.visitedColour = ui->Visited->currentText();
    fields.background = ui->BgSrc->text();
    m_freeSpace->setText(newPageSkeleton(fields));
    accept();
}

} // namespace mh
