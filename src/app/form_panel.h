#pragma once

#include <QLabel>

class QMenu;

namespace mh
{

class Document;

// The status bar's page-form panel ("Shift_JIS · CR+LF"). A click opens the
// encoding choice the File menu holds.
class FormPanel final : public QLabel
{
    Q_OBJECT
public:
    FormPanel(Document& document, QMenu* encodingChoice, QWidget* parent);

signals:
    void textShown();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void showForm();

    Document& m_document;
    QMenu* m_choice;
};

} // namespace mh
