#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

namespace Ui
{
class label;
}

namespace mh
{

// The anchor dialog: modeless, one at a time, with no title bar. OK puts an A
// start tag with NAME in front of the selection of that moment and hands it
// over in fragmentChosen, before the dialog closes.
class label final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(label)
public:
    // selection returns the selection of the moment it is called; it is
    // called only when OK is pressed.
    label(std::function<QString()> selection, QWidget* parent);
    ~label() override;

signals:
    void fragmentChosen(const QString& fragment);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ok_Click();
    void cncl_Click();

    std::unique_ptr<Ui::label> ui;
    std::function<QString()> m_selection;
    bool m_placed = false;
};

} // namespace mh
