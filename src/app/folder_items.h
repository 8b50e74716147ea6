#pragma once

class QAction;
class QWidget;

namespace mh
{

class Document;
class FolderPanel;
struct FolderServices;

// Puts the folder panel on the window's surface (hidden until asked for),
// with the files subsystem's reading, decoding, splicing, writing and
// opening handed in, and binds 編集 → フォルダー内を検索 to it.
FolderPanel* bindFolderItems(QWidget* surface, Document& document, QAction* findInFolder);

// The files subsystem's services for the panel: reading, the lines a plain
// text is in, decoding, splicing and writing.
FolderServices folderFileServices();

} // namespace mh
