#pragma once

#include "editor/page_format.h"

#include <QDialog>

#include <optional>

class QComboBox;

namespace mh
{

// The question asked when a file declares an encoding that is not ours: the
// reason, with the declared name, and a choice of the encodings we read to
// open it in anyway. Built in code.
class frmEncodingChoice final : public QDialog
{
    Q_OBJECT
public:
    frmEncodingChoice(QWidget* parent, const QString& path, const QByteArray& declaredName);

    TextEncoding chosenEncoding() const;

private:
    QComboBox* m_encodings;
};

// Shows the question modally; the encoding chosen, or nothing when the user
// cancels.
std::optional<TextEncoding> askEncodingFor(QWidget* parent, const QString& path,
                                           const QByteArray& declaredName);

} // namespace mh
