#pragma once

#include <QWidget>
#include <functional>

class QTimer;

namespace mh
{

// The splash window. Two seconds after it is shown its timer closes it and
// hands over to the main window.
class opening final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(opening)
public:
    using ShowMain = std::function<void()>;
    explicit opening(ShowMain showMain, QWidget* parent = nullptr);

private:
    void Timer1_Timer();

    ShowMain m_showMain;
    QTimer* m_timer;
};

} // namespace mh
