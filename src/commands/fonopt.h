#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class FonOpt;
}

namespace mh
{

// The font dialog: size, face and colour. OK wraps the selection of the
// editing area in a FONT element and hands it over in fragmentChosen, before
// the dialog closes; Cancel, Esc or the close box hand over nothing. Created
// anew for every showing, so it always opens with its defaults.
class FonOpt final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FonOpt)
public:
    // selection returns the selection of the editing area; it is called only
    // when OK is pressed.
    explicit FonOpt(std::function<QString()> selection, QWidget* parent = nullptr);
    ~FonOpt() override;

signals:
    void fragmentChosen(const QString& fragment);

private:
    void Command1_Click();
    void Command2_Click();

    std::function<QString()> m_selection;
    std::unique_ptr<Ui::FonOpt> ui;
};

} // namespace mh
