#pragma once

#include "editor/commands.h"

#include <QString>
#include <optional>

class QWidget;

namespace mh
{

class Document;
class FolderPanel;
class HtmlChecker;

// Puts the check's panel on the window's surface (hidden until a check ends)
// and binds F7, F8 and Shift+F8 to the checker it returns, and Shift+F7 (the
// link check, filling the same panel).
// Another page read for the link check's fragments, as Open reads it (the
// encoding it shows); nothing and why not (in Japanese) when it cannot be.
std::optional<QString> readLinkedPage(const QString& path, QString* why);

HtmlChecker* bindHtmlCheck(QWidget* surface, Document& document, CommandBindings& bindings);

// Adds the link check of a whole folder to the folder panel (its folder,
// file patterns and subfolders): the problems of every page, each naming its
// file, in the check's panel; F8 and a row open the file of the problem.
void bindFolderLinkCheck(HtmlChecker& checker, FolderPanel& panel, Document& document);

} // namespace mh
