#include "commondialog/dialog_routines.h"
#include "toolkit/forms.h"

#include <QColorDialog>
#include <QPointer>
#include <cstring>
#include <optional>

namespace mh::platform
{

namespace
{
ChooseColorSeam& seam()
{
    static ChooseColorSeam instance;
    return instance;
}

QColor fromRgbValue(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

quint32 toRgbValue(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16);
}

// The custom colours live in the caller's block, which need not be aligned
// for 32-bit access, so they are copied byte-wise.
void showCustomColors(const quint32* block)
{
    for (int i = 0; i < kCustomColorCount; ++i) {
        quint32 value = 0;
        std::memcpy(&value, block + i, sizeof value);
        QColorDialog::setCustomColor(i, fromRgbValue(value));
    }
}

void keepCustomColors(quint32* block)
{
    for (int i = 0; i < kCustomColorCount; ++i) {
        const quint32 value = toRgbValue(QColorDialog::customColor(i));
        std::memcpy(block + i, &value, sizeof value);
    }
}
} // namespace

int ChooseColorA(CHOOSECOLOR& record)
{
    if (seam())
        return seam()(record);
    setExtendedError(0);
    if (record.lStructSize != kChooseColorSize) {
        setExtendedError(CDERR_STRUCTSIZE);
        return 0;
    }
    if (record.lpCustColors)
        showCustomColors(record.lpCustColors);

    auto* dialog = new QColorDialog(record.hwndOwner);
    dialog->setCurrentColor((record.Flags & CC_RGBINIT) ? fromRgbValue(record.rgbResult)
                                                        : QColor(Qt::black));
    std::optional<QColor> chosen;
    QObject::connect(dialog, &QColorDialog::colorSelected, dialog,
                     [&chosen](const QColor& colour) { chosen = colour; });
    const QPointer<QColorDialog> guard(dialog);
    toolkit::showModal(dialog);
    // The form may outlive the call until its deferred deletion; it must not
    // report into this frame after it has returned.
    delete guard.data();
    if (!chosen)
        return 0;
    record.rgbResult = toRgbValue(*chosen);
    if (record.lpCustColors)
        keepCustomColors(record.lpCustColors);
    return 1;
}

void setChooseColorSeam(ChooseColorSeam s)
{
    seam() = std::move(s);
}

} // namespace mh::platform
