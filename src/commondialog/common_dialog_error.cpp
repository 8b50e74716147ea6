/*
 * Builds CommonDialogError, whose what() text is the description or, when that is empty, "Error "
 * followed by the number.
 */
#include "commondialog/common_dialog_error.h"

namespace mh
{

namespace
{
std::string messageFor(qint32 number, const QString& description)
{
    if (!description.isEmpty())
        return description.toStdString();
    // For example, number 2001 with an empty description gives "Error 2001".
    return "Error " + std::to_string(number);
}
} // namespace

CommonDialogError::CommonDialogError(qint32 number, const QString& description)
    : std::runtime_error(messageFor(number, description)), m_number(number),
      m_description(description)
{
}

} // namespace mh
