#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace mh
{

// Wraps the open, save, colour, printer and help dialogs behind properties:
// the caller sets properties, calls a Show method and reads the results back.
// Every property starts as 0, false or "".
//
// A Show method raises CommonDialogError only when the user cancels and
// CancelError is true; any other failure ends the method quietly, leaving the
// properties it had already changed as they are.
class C_CommonDialog final
{
public:
    QString Filter() const { return m_Filter; }
    void setFilter(const QString& value) { m_Filter = value; }
    QString FileName() const { return m_FileName; }
    void setFileName(const QString& value) { m_FileName = value; }
    // 1 after ShowOpen, 2 after ShowSave, 3 after ShowColor, 5 after
    // ShowPrinter, 6 after ShowHelp.
    qint16 Action() const { return m_Action; }
    qint16 FilterIndex() const { return m_FilterIndex; }
    void setFilterIndex(qint16 value) { m_FilterIndex = value; }
    bool CancelError() const { return m_CancelError; }
    void setCancelError(bool value) { m_CancelError = value; }
    // RGB with red in the low byte.
    qint32 Color() const { return m_Color; }
    void setColor(qint32 value) { m_Color = value; }
    qint32 Copies() const { return m_Copies; }
    void setCopies(qint32 value) { m_Copies = value; }
    QString DefaultExt() const { return m_DefaultExt; }
    void setDefaultExt(const QString& value) { m_DefaultExt = value; }
    QString DialogTitle() const { return m_DialogTitle; }
    void setDialogTitle(const QString& value) { m_DialogTitle = value; }
    qint32 flags() const { return m_flags; }
    void setflags(qint32 value) { m_flags = value; }

    // The font properties are kept for the caller; no dialog uses them.
    bool FontBold() const { return m_FontBold; }
    void setFontBold(bool value) { m_FontBold = value; }
    bool FontItalic() const { return m_FontItalic; }
    void setFontItalic(bool value) { m_FontItalic = value; }
    QString FontName() const { return m_FontName; }
    void setFontName(const QString& value) { m_FontName = value; }
    qint32 FontSize() const { return m_FontSize; }
    void setFontSize(qint32 value) { m_FontSize = value; }
    bool FontStrikethru() const { return m_FontStrikethru; }
    void setFontStrikethru(bool value) { m_FontStrikethru = value; }
    bool FontUnderline() const { return m_FontUnderline; }
    void setFontUnderline(bool value) { m_FontUnderline = value; }

    qint32 FromPage() const { return m_FromPage; }
    void setFromPage(qint32 value) { m_FromPage = value; }
    // The printer dialog's device context, as the last confirmed printer
    // dialog left it.
    quintptr hdc() const { return m_hdc; }
    qint32 HelpCommand() const { return m_HelpCommand; }
    void setHelpCommand(qint32 value) { m_HelpCommand = value; }
    // Kept for the caller; not passed to the help.
    QString HelpContext() const { return m_HelpContext; }
    void setHelpContext(const QString& value) { m_HelpContext = value; }
    QString HelpFile() const { return m_HelpFile; }
    void setHelpFile(const QString& value) { m_HelpFile = value; }
    // Kept for the caller; not passed to the help.
    QString HelpKey() const { return m_HelpKey; }
    void setHelpKey(const QString& value) { m_HelpKey = value; }
    QString InitDir() const { return m_InitDir; }
    void setInitDir(const QString& value) { m_InitDir = value; }
    qint32 Max() const { return m_Max; }
    void setMax(qint32 value) { m_Max = value; }
    // Size of the file-name buffer in characters; 0 or less means 255.
    qint32 MaxFileSize() const { return m_MaxFileSize; }
    void setMaxFileSize(qint32 value) { m_MaxFileSize = value; }
    qint32 Min() const { return m_Min; }
    void setMin(qint32 value) { m_Min = value; }
    // Kept for the caller; no dialog uses it.
    bool PrinterDefault() const { return m_PrinterDefault; }
    void setPrinterDefault(bool value) { m_PrinterDefault = value; }
    qint32 ToPage() const { return m_ToPage; }
    void setToPage(qint32 value) { m_ToPage = value; }
    // The chosen file's name without its folder.
    QString FileTitle() const { return m_FileTitle; }
    // What the last dialog call returned; 0 at the start of every Show method.
    qint32 APIReturn() const { return m_APIReturn; }
    // The dialog's failure code; 0 at the start of every Show method.
    qint32 ExtendedError() const { return m_ExtendedError; }
    // The owner of every dialog; it reads as nullptr once the widget is gone.
    QWidget* hwndOwner() const { return m_hwndOwner; }
    void sethwndOwner(QWidget* value) { m_hwndOwner = value; }

    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowPrinter();
    void ShowHelp();

private:
    enum FileDialogKind : qint16 { OpenKind = 1, SaveKind = 2 };
    void ShowFileDialog(FileDialogKind kind);

    QString m_Filter;
    QString m_FileName;
    qint16 m_Action = 0;
    qint16 m_FilterIndex = 0;
    bool m_CancelError = false;
    qint32 m_Color = 0;
    qint32 m_Copies = 0;
    QString m_DefaultExt;
    QString m_DialogTitle;
    qint32 m_flags = 0;
    bool m_FontBold = false;
    bool m_FontItalic = false;
    QString m_FontName;
    qint32 m_FontSize = 0;
    bool m_FontStrikethru = false;
    bool m_FontUnderline = false;
    qint32 m_FromPage = 0;
    quintptr m_hdc = 0;
    qint32 m_HelpCommand = 0;
    QString m_HelpContext;
    QString m_HelpFile;
    QString m_HelpKey;
    QString m_InitDir;
    qint32 m_Max = 0;
    qint32 m_MaxFileSize = 0;
    qint32 m_Min = 0;
    bool m_PrinterDefault = false;
    qint32 m_ToPage = 0;
    QString m_FileTitle;
    qint32 m_APIReturn = 0;
    qint32 m_ExtendedError = 0;
    QPointer<QWidget> m_hwndOwner;
};

} // namespace mh
