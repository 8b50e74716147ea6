/*
 * Builds by plain concatenation the HTML text that each insertion command and dialog puts into the
 * page. Direct insertions come from one fixed table of texts placed before and after the
 * selection. The other builders pass attribute values through singleQuotedValue or attributeValue
 * and leave the selection and other content as given. Line breaks in the output are CR LF.
 */
#include "insert/fragments.h"

#include "editor/attribute_value.h"

#include <array>

namespace mh::fragments
{

namespace
{
const QString kCrLf = QStringLiteral("\r\n");

// The TYPE values keep their mixed case, and "RADIOn" and "CHECKn" are fixed
// names, not numbered ones.
const std::array<DirectInsertion, 13> kDirectInsertions = {{
    {Command::HorizontalRule, "", "<HR>"},
    {Command::Comment, "<!-- ", "-->"},
    {Command::ScriptBlock, "<SCRIPT>\r\n</SCRIPT>", ""},
    {Command::Marquee, "<MARQUEE>", "</MARQUEE>"},
    {Command::TextField, "<INPUT TYPE='TEXT' VALUE='", "'>"},
    {Command::RadioButton, "<INPUT NAME='RADIOn' TYPE='radio' VALUE='", "'>"},
    {Command::CheckBox, "<INPUT NAME='CHECKn' TYPE='checkbox' VALUE='", "'>"},
    {Command::TextArea, "<INPUT TYPE='TEXTAREA' VALUE='", "'>"},
    {Command::FileSelect, "<INPUT TYPE='file' VALUE='", "'>"},
    {Command::SubmitButton, "<INPUT TYPE='Submit' VALUE='", "'>"},
    {Command::ResetButton, "<INPUT TYPE='Reset' VALUE='", "'>"},
    {Command::PlainButton, "<INPUT TYPE='Button' VALUE='", "'>"},
    {Command::ImageButton, "<INPUT TYPE='Image' VALUE='", "'>"},
}};

// The alert's opening tag: <SCRIPT Language="JAVASCRIPT">
const QString kAlertOpening = QStringLiteral("<SCRIPT Language=\"JAVASCRIPT\">");
} // namespace

const DirectInsertion* directInsertion(Command command)
{
    // A linear scan over the table; the returned pointer points into static storage and stays
    // valid for the whole run.
    for (const DirectInsertion& row : kDirectInsertions) {
        if (row.command == command)
            return &row;
    }
    return nullptr;
}

QString directInsertionText(Command command, const QString& selection)
{
    const DirectInsertion* row = directInsertion(command);
    if (!row)
        return selection;
    // The table's texts are ASCII, so reading them as Latin-1 keeps them as written.
    return QLatin1String(row->before) + selection + QLatin1String(row->after);
}

QString hyperlink(const QString& url, const QString& target, const QString& selection)
{
    // Both values go through singleQuotedValue before they are put between the single quotes, and
    // the selection becomes the link text.
    return QStringLiteral("<A HREF='") + singleQuotedValue(url) + QStringLiteral("' TARGET='") +
           singleQuotedValue(target) + QStringLiteral("'>") + selection + QStringLiteral("</A>");
}

QString anchor(const QString& name, const QString& selection)
{
    // Unlike hyperlink, this leaves the selection open with no end tag and lets attributeValue
    // decide the quoting.
    return QStringLiteral("<A NAME=") + attributeValue(name) + QStringLiteral(">") + selection;
}

QString image(const QString& selection, const QString& path, const QString& border,
              const QString& alt)
{
    // The image follows the selection instead of wrapping it.
    return selection + QStringLiteral("<IMG SRC=") + attributeValue(path) +
           QStringLiteral(" BORDER=") + attributeValue(border) + QStringLiteral(" ALT=") +
           attributeValue(alt) + QStringLiteral(">");
}

QString backgroundSound(const QString& selection, const QString& src, const QString& loop)
{
    return selection + QStringLiteral("<BGSOUND SRC='") + singleQuotedValue(src) +
           QStringLiteral("' LOOP='") + singleQuotedValue(loop) + QStringLiteral("'>");
}

bool hasBackgroundSound(QStringView text)
{
    // Case folding matches the same places as upper-casing the text: the only
    // characters that fold onto these letters are their two cases and the
    // long s (U+017F), which upper-cases to S as well. Searching this way
    // needs no upper-cased copy of a large page.
    return text.contains(u"<BGSOUND", Qt::CaseInsensitive);
}

QString alertScriptHead(const QString& selection)
{
    // With the selection "abc", the head is "abc", CR LF, the opening tag and CR LF, so the body
    // starts on a line of its own.
    return selection + kCrLf + kAlertOpening + kCrLf;
}

QString alertScriptBody(bool runsByItself, const QString& functionName, const QString& message)
{
    // A function name of Main and a message of hi give "function Main(){", CR LF, "alert("hi");",
    // CR LF, "}", CR LF, "</SCRIPT>"; running by itself leaves the first and third lines empty.
    const QString head = runsByItself
                             ? QString()
                             : QStringLiteral("function ") + functionName + QStringLiteral("(){");
    const QString end = runsByItself ? QString() : QStringLiteral("}");
    const QString call = QStringLiteral("alert(\"") + message + QStringLiteral("\");");
    return head + kCrLf + call + kCrLf + end + kCrLf + QStringLiteral("</SCRIPT>");
}

QString formArea(bool get, const QString& action, const QString& selection)
{
    // get only chooses between the two method names; the action is quoted and the selection is
    // not.
    const QString method = get ? QStringLiteral("GET") : QStringLiteral("POST");
    return QStringLiteral("<FORM METHOD='") + method + QStringLiteral("' ACTION='") +
           singleQuotedValue(action) + QStringLiteral("'>") + selection;
}

QString inlineFrame(const QString& src, const QString& name)
{
    return QStringLiteral("<IFRAME SRC='") + singleQuotedValue(src) + QStringLiteral("' NAME='") +
           singleQuotedValue(name) + QStringLiteral("'>");
}

QString frameset(bool rows, const QString& firstSrc, const QString& secondSrc)
{
    const QString split = rows ? QStringLiteral("ROWS") : QStringLiteral("COLS");
    // Only the first frame carries SCROLLING=AUTO; split picks the ROWS or COLS attribute, each
    // with two equal '*' shares.
    return QStringLiteral("<HTML><HEAD><TITLE></TITLE></HEAD><FRAMESET SCROLLING=AUTO ") + split +
           QStringLiteral("='*,*'>") + kCrLf + QStringLiteral("<FRAME SCROLLING=AUTO SRC='") +
           singleQuotedValue(firstSrc) + QStringLiteral("'>") + kCrLf +
           QStringLiteral("<FRAME SRC='") + singleQuotedValue(secondSrc) + QStringLiteral("'>") +
           kCrLf +
           QStringLiteral("<NOFRAMES><BODY>フレームに対応したブラウザでご覧ください。</BODY></"
                          "NOFRAMES></FRAMESET></HTML>");
}

} // namespace mh::fragments
