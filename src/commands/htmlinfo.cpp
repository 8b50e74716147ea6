/*
 * Builds the document information window in code: a heading, three name-and-answer rows in a grid,
 * an etched rule and a close button, all in a fixed-size layout. Each widget's object name matches
 * its member name, and the answer labels are named tags(0) to tags(2). showResults fills the
 * answers in image, link and table order. That order must match the names array, which pairs them
 * with the IMAGE, LINK and TABLE labels in the grid.
 */
#include "commands/htmlinfo.h"

#include "commands/document_info.h"
#include "toolkit/twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mh
{

namespace
{
// The label is owned by parent and carries an object name, so it can be found by name.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// A one-pixel plain horizontal line. A plain frame draws with WindowText, so that role is replaced
// with the colour of the requested role, giving a dark or a light line.
QFrame* makeLine(QWidget* parent, const char* name, QPalette::ColorRole colour)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);
    line->setLineWidth(1);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(colour));
    line->setPalette(palette);
    return line;
}
} // namespace

htmlinfo::htmlinfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("htmlinfo"));
    setWindowTitle(QStringLiteral("HTML Information"));
    // A title bar without a system menu or buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Label1 = makeLabel(this, "Label1", QStringLiteral("このHTML文章に含まれる一般タグ"));
    Label2 = makeLabel(this, "Label2", QStringLiteral("IMAGE:"));
    Label3 = makeLabel(this, "Label3", QStringLiteral("LINK:"));
    Label4 = makeLabel(this, "Label4", QStringLiteral("TABLE:"));
    // Each answer is boxed and at least 1200 twips wide, giving the answer column a minimum width
    // whichever of True or False it shows.
    for (int i = 0; i < int(m_tags.size()); ++i) {
        auto* result = new QLabel(this);
        result->setObjectName(QStringLiteral("tags(%1)").arg(i));
        result->setFrameStyle(QFrame::Box | QFrame::Plain);
        result->setMinimumWidth(twips(1200));
        m_tags[i] = result;
    }
    // Together the two lines make an etched rule above the button.
    Line1 = makeLine(this, "Line1", QPalette::Dark);
    Line2 = makeLine(this, "Line2", QPalette::Light);
    Command1 = new QPushButton(QStringLiteral("閉じる"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);

    auto* results = new QGridLayout;
    // Row i pairs names[i] with m_tags[i], so this order has to follow m_tags: image, link, table.
    QLabel* names[] = {Label2, Label3, Label4};
    for (int i = 0; i < int(m_tags.size()); ++i) {
        results->addWidget(names[i], i, 0);
        results->addWidget(m_tags[i], i, 1);
    }
    // Only the answer column takes extra width.
    results->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command1);

    auto* rule = new QVBoxLayout;
    rule->setSpacing(0);
    rule->addWidget(Line1);
    rule->addWidget(Line2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(results);
    layout->addSpacing(twips(120));
    layout->addLayout(rule);
    layout->addLayout(buttons);
    // The window is fixed at the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

htmlinfo::~htmlinfo() = default;

void htmlinfo::showResults(const DocumentInfo& info)
{
    m_tags[0]->setText(truthText(info.image));
    m_tags[1]->setText(truthText(info.link));
    m_tags[2]->setText(truthText(info.table));
}

void htmlinfo::Command1_Click()
{
    // close() hides the window. Nothing here sets it to delete on close, so the object lives on as
    // a child of its parent.
    close();
}

} // namespace mh
