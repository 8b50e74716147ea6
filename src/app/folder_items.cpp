/*
 * Adapts the file, encoding and splicing functions into the FolderServices callbacks the folder
 * panel calls, converting each result into the panel's own types. Decoding failures become
 * Japanese messages through decodeFailure. bindFolderItems creates the panel with these services
 * and an open callback, then ties the find-in-folder action to it.
 */
#include "app/folder_items.h"

#include "editor/document.h"
#include "encodings/document_codec.h"
#include "encodings/line_search.h"
#include "files/file_io.h"
#include "files/file_open.h"
#include "files/text_splice.h"
#include "find/folder_panel.h"

#include <QAction>

namespace mh
{

namespace
{
// Cases in order: a declared encoding that cannot be read, then a negative position for a failure
// with no byte place, else the line and column of the bad bytes.
QString decodeFailure(const CodecError& error)
{
    if (!error.declaredName.isEmpty())
        return QStringLiteral("読めない文字コード %1 が宣言されています")
            .arg(QString::fromLatin1(error.declaredName));
    if (error.position < 0)
        return QStringLiteral("%1 の変換ができません").arg(encodingName(error.encoding));
    return QStringLiteral("%1 として読めないバイトがあります（%2 行 %3 列）")
        .arg(encodingName(error.encoding))
        .arg(error.line)
        .arg(error.column);
}

} // namespace

FolderServices folderFileServices()
{
    FolderServices services;
    services.read = [](const QString& path) {
        // Each search thread reads every file into the same memory: a new
        // buffer a file would cost its pages again each time.
        thread_local QByteArray buffer;
        // The buffer is moved in and the returned bytes assigned back before being moved out, so
        // the next read on this thread starts from the last file's bytes.
        FileContents contents = readFileBytes(path, std::move(buffer));
        buffer = contents.bytes;
        return FolderServices::Read{std::move(contents.bytes),
                                    contents.failure.value_or(QString())};
    };
    services.linesHolding = [](const QByteArray& bytes, const QString& text,
                               bool ignoreAsciiCase) -> std::optional<FolderServices::Lines> {
        std::optional<FoundLines> found = linesHolding(bytes, text, ignoreAsciiCase);
        // Text not present in the file: no lines, passed on as nullopt.
        if (!found)
            return std::nullopt;
        FolderServices::Lines lines;
        lines.encoding = encodingName(found->encoding);
        lines.lines.reserve(found->lines.size());
        // The found lines are local, so their text can be moved out.
        for (FoundLines::Line& line : found->lines)
            lines.lines.push_back({line.number, std::move(line.text)});
        return lines;
    };
    services.decode = [](const QByteArray& bytes) {
        DecodedDocument decoded = decodeDocument(bytes);
        if (decoded.error)
            return FolderServices::Decoded{{}, {}, decodeFailure(*decoded.error)};
        return FolderServices::Decoded{
            std::move(decoded.text), encodingName(decoded.format.encoding), {}};
    };
    services.splice = [](const QByteArray& bytes, const std::vector<FolderServices::Edit>& edits) {
        // The bytes are decoded again so spliceEdits gets both the original bytes and their
        // decoding along with the edits.
        const DecodedDocument decoded = decodeDocument(bytes);
        if (decoded.error)
            return FolderServices::Spliced{{}, decodeFailure(*decoded.error)};
        std::vector<TextEdit> textEdits;
        textEdits.reserve(edits.size());
        for (const FolderServices::Edit& edit : edits)
            textEdits.push_back({edit.start, edit.length, edit.text});
        SplicedFile spliced = spliceEdits(bytes, decoded, textEdits);
        return FolderServices::Spliced{std::move(spliced.bytes), spliced.failure};
    };
    services.write = [](const QString& path, const QByteArray& bytes) {
        return replaceFile(path, bytes);
    };
    return services;
}

FolderPanel* bindFolderItems(QWidget* surface, Document& document, QAction* findInFolder)
{
    // The panel is parented to surface. The open callback holds the document by reference, so the
    // document must outlive the panel.
    auto* panel = new FolderPanel(
        document, folderFileServices(),
        [&document](const QString& path) { return openDocumentAt(document, path); }, surface);
    QObject::connect(findInFolder, &QAction::triggered, panel, &FolderPanel::openPanel);
    return panel;
}

} // namespace mh
