#pragma once

#include <QWidget>
#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace mh
{

struct DocumentInfo;

// The document information window: whether the page holds images, links and
// tables. Modeless, one at a time; it has no title-bar buttons and closes
// only with its own button.
class htmlinfo final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(htmlinfo)
public:
    explicit htmlinfo(QWidget* parent = nullptr);
    ~htmlinfo() override;

    // Writes the image, link and table answers, in this order.
    void showResults(const DocumentInfo& info);

private:
    void Command1_Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    std::array<QLabel*, 3> m_tags{}; // image, link, table
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;
    QPushButton* Command1 = nullptr;
};

} // namespace mh
