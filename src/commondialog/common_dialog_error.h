#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace mh
{

// The error that C_CommonDialog raises to its caller: a number and a
// description, which may be empty.
class CommonDialogError : public std::runtime_error
{
public:
    CommonDialogError(qint32 number, const QString& description);

    qint32 number() const { return m_number; }
    QString description() const { return m_description; }

private:
    qint32 m_number;
    QString m_description;
};

// Raised when the user cancels the open, save or printer dialog.
inline constexpr qint32 kCancelErrorNumber = 2001;
// Raised, with the description "Cancel Pressed", when the user cancels the
// colour dialog.
inline constexpr qint32 kColorCancelErrorNumber = -2147220610; // 0x8004037E

} // namespace mh
