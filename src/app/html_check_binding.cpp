#include "app/html_check_binding.h"

#include "check/check_commands.h"
#include "check/check_panel.h"
#include "check/html_checker.h"
#include "check/link_commands.h"
#include "files/document_codec.h"
#include "files/file_io.h"

namespace mh
{

std::optional<QString> readLinkedPage(const QString& path, QString* why)
{
    const FileContents contents = readWholeFile(path);
    if (contents.failure) {
        *why = *contents.failure;
        return std::nullopt;
    }
    DecodedDocument decoded = decodeDocument(contents.bytes);
    if (decoded.error) {
        *why = decoded.error->declaredName.isEmpty()
                   ? QStringLiteral("%1 として読めないバイトがあります（%2 行目）")
                         .arg(encodingName(decoded.error->encoding))
                         .arg(decoded.error->line)
                   : QStringLiteral("読めない文字コード %1 が宣言されています")
                         .arg(QString::fromLatin1(decoded.error->declaredName));
        return std::nullopt;
    }
    return std::move(decoded.text);
}

HtmlChecker* bindHtmlCheck(QWidget* surface, Document& document, CommandBindings& bindings)
{
    auto* checker = new HtmlChecker(document, new CheckPanel(surface));
    bindCheckCommands(bindings, *checker);
    bindLinkCheck(bindings, *checker, document, readLinkedPage);
    return checker;
}

} // namespace mh
