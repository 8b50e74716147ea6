/*
 * Wires the HTML checker into the window: a checker with its own panel, the check and link-check
 * commands, readLinkedPage as the reader for other pages, and a folder link-check button on the
 * folder panel.
 */
#include "app/html_check_binding.h"

#include "check/check_commands.h"
#include "check/check_panel.h"
#include "check/html_checker.h"
#include "check/link_check.h"
#include "check/link_commands.h"
#include "editor/document.h"
#include "encodings/document_codec.h"
#include "files/file_io.h"
#include "files/file_open.h"
#include "find/folder_panel.h"
#include "find/folder_search.h"

#include <QPushButton>

namespace mh
{

// why must point somewhere: it is written on each failure path, and text comes back only when both
// reading and decoding succeed.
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
    // Opening a problem's file goes through openDocumentAt on this document, held by reference.
    checker->setOpenFile(
        [&document](const QString& path) { return openDocumentAt(document, path); });
    return checker;
}

void bindFolderLinkCheck(HtmlChecker& checker, FolderPanel& panel, Document& document)
{
    auto* button = new QPushButton(QStringLiteral("リンクの検査(&I)"));
    button->setObjectName(QStringLiteral("cmdFolderLinks"));
    panel.addFolderButton(button);
    QObject::connect(button, &QPushButton::clicked, &checker, [&checker, &panel, &document] {
        // A click is ignored while the folder panel is still running.
        if (panel.isRunning())
            return;
        checker.checkWith(
            [folder = panel.folder(), patterns = panel.patterns(), subfolders = panel.subfolders(),
             openPath = document.Tag(),
             snapshot = document.page()](const std::function<bool()>& cancelled) {
                // cancelled reaches both the page listing and the link check, so stopping ends
                // either step.
                const QStringList pages = folderPages(folder, patterns, subfolders, cancelled);
                LinkFiles files(readLinkedPage);
                return checkFolderLinks(folder, pages, openPath, snapshot.text(), files, cancelled);
            },
            QStringLiteral("フォルダーのリンクを検査しています"));
    });
}

} // namespace mh
