/*
 * Builds the version box from its form, shows the product version and an icon at a fixed size, and
 * closes the box on its button.
 */
#include "app/version.h"

#include "app/product.h"

#include "ui_version.h"

#include <QIcon>

namespace mh
{

version::version(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::version>())
{
    ui->setupUi(this);
    ui->Label2->setText(QStringLiteral("Version %1 SDI").arg(product::version()));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/icons/version.svg")));
    ui->Picture1->setPixmap(QIcon(QStringLiteral(":/icons/version.svg")).pixmap(33, 33));
    // Fixes the size the form reached after setupUi, so the box cannot be resized.
    setFixedSize(size());
    // The button's clicked signal goes through Command1_Click, which only closes the box.
    connect(ui->Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

version::~version() = default;

void version::Command1_Click()
{
    close();
}

} // namespace mh
