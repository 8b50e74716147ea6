#pragma once

#include "editor/commands.h"

#include <QString>
#include <QStringView>

// The HTML fragments that the insertion commands and dialogs write. Each
// builder takes the selection and the dialog's field texts as they stand and
// returns the text to put back. The user's text goes into the page as typed,
// with one exception: an attribute value is quoted or escaped just enough that
// it cannot break out of its attribute (see editor/attribute_value.h). Text
// that becomes element content, such as the selection, is never touched.
namespace mh::fragments
{

// The fixed texts of a direct insertion: the selection goes between them.
struct DirectInsertion {
    Command command;
    const char* before;
    const char* after;
};

// The thirteen direct insertions, or nullptr when the command is not one.
const DirectInsertion* directInsertion(Command command);

// before + selection + after for a direct insertion; the selection unchanged
// for any other command.
QString directInsertionText(Command command, const QString& selection);

// <A HREF='url' TARGET='target'>selection</A>, each "'" in a value as &#39;
QString hyperlink(const QString& url, const QString& target, const QString& selection);

// <A NAME=name>selection (no end tag; the name unquoted when it can be)
QString anchor(const QString& name, const QString& selection);

// selection<IMG SRC=path BORDER=border ALT=alt>, a value quoted when it must be
QString image(const QString& selection, const QString& path, const QString& border,
              const QString& alt);

// selection<BGSOUND SRC='src' LOOP='loop'>
QString backgroundSound(const QString& selection, const QString& src, const QString& loop);

// Whether the text holds "<BGSOUND" in any mix of letter case, exactly where
// upper-casing the text would make it appear.
bool hasBackgroundSound(QStringView text);

// The alert block is written in two steps: first the selection with the
// opening tag on a line of its own, then the rest at the caret that leaves.
// A function wraps the call unless the alert runs by itself.
QString alertScriptHead(const QString& selection);
QString alertScriptBody(bool runsByItself, const QString& functionName, const QString& message);

// <FORM METHOD='GET' ACTION='action'>selection, or POST when get is false
QString formArea(bool get, const QString& action, const QString& selection);

// <IFRAME SRC='src' NAME='name'> (replaces the selection)
QString inlineFrame(const QString& src, const QString& name);

// The four-line frameset page that replaces the whole text: two frames side by
// side (COLS), or one above the other (ROWS) when rows is true.
QString frameset(bool rows, const QString& firstSrc, const QString& secondSrc);

} // namespace mh::fragments
