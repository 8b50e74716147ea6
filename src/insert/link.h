#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class link;
}

namespace mh
{

// The hyperlink dialog: modeless, one at a time. "作成" wraps the selection of
// that moment in an A element with HREF and TARGET and hands it over in
// fragmentChosen, before the dialog closes.
class link final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(link)
public:
    // selection returns the selection of the moment it is called; it is
    // called only when "作成" is pressed.
    link(std::function<QString()> selection, QWidget* parent);
    ~link() override;

signals:
    void fragmentChosen(const QString& fragment);

private:
    void Command1_Click();
    void Command2_Click();

    std::unique_ptr<Ui::link> ui;
    std::function<QString()> m_selection;
};

} // namespace mh
