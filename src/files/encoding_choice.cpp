/*
 * Asks, in a modal dialog, which readable encoding to open a file in when the file declares one
 * that cannot be read, and hands back the choice. Each combo item carries its encoding's int
 * value, which chosenEncoding turns back into the enum. askEncodingFor copies that value out on
 * acceptance, because the dialog deletes itself when closed.
 */
#include "files/encoding_choice.h"

#include "toolkit/forms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mh
{

namespace
{
// In the order of the encoding submenu.
constexpr TextEncoding kReadable[] = {
    TextEncoding::ShiftJis, TextEncoding::Utf8,    TextEncoding::EucJp,
    TextEncoding::Utf16Le,  TextEncoding::Utf16Be, TextEncoding::Iso2022Jp,
};
} // namespace

frmEncodingChoice::frmEncodingChoice(QWidget* parent, const QString& path,
                                     const QByteArray& declaredName)
    : QDialog(parent), m_encodings(new QComboBox(this))
{
    setObjectName(QStringLiteral("frmEncodingChoice"));
    setWindowTitle(QStringLiteral("文字コードの選択"));
    auto* question = new QLabel(
        QStringLiteral(
            "「%1」は文字コードが %2 と宣言されています。この文字コードは読めません。\r\n"
            "読める文字コードを選んで開きますか？")
            .arg(path, QString::fromLatin1(declaredName)),
        this);
    question->setObjectName(QStringLiteral("lblDeclared"));
    question->setWordWrap(true);
    m_encodings->setObjectName(QStringLiteral("cboEncoding"));
    for (const TextEncoding encoding : kReadable)
        m_encodings->addItem(encodingName(encoding), int(encoding));
    auto* open = new QPushButton(QStringLiteral("開く(&O)"), this);
    open->setObjectName(QStringLiteral("cmdOpen"));
    // Enter opens the file in the selected encoding.
    open->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(open);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_encodings);
    layout->addLayout(buttons);
    // Closing the dialog by either button deletes it, so nothing may touch it once it has been
    // shown and closed.
    setAttribute(Qt::WA_DeleteOnClose);
}

TextEncoding frmEncodingChoice::chosenEncoding() const
{
    return TextEncoding(m_encodings->currentData().toInt());
}

std::optional<TextEncoding> askEncodingFor(QWidget* parent, const QString& path,
                                           const QByteArray& declaredName)
{
    auto* form = new frmEncodingChoice(parent, path, declaredName);
    // Stays empty on cancel or any other rejection, which the caller reads as no answer.
    std::optional<TextEncoding> chosen;
    // The answer is read before the form deletes itself on close.
    QObject::connect(form, &QDialog::accepted, form,
                     [form, &chosen] { chosen = form->chosenEncoding(); });
    toolkit::showModal(form);
    return chosen;
}

} // namespace mh
