#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace mh::recovery
{

// The recovered text beside what it is compared with (the file on disk, or
// the text an untitled page began as), read-only, changed lines marked.
class frmRecoverDiff final : public QDialog
{
    Q_OBJECT
public:
    frmRecoverDiff(const QString& leftCaption, const QString& left, const QString& recovered,
                   QWidget* parent = nullptr);

private:
    QPlainTextEdit* m_left;
    QPlainTextEdit* m_right;
};

} // namespace mh::recovery
