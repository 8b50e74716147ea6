#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace mh::recovery
{

// The status bar's word that recovery is off, and why (from errno).
QString recordingStoppedMessage(int error);

// The question's description of one page: its name, when it last changed and
// how many characters differ, with what it must warn of.
struct PageSummary {
    QString path; // "" for an untitled page
    QDateTime lastChanged;
    qint64 charactersDiffer = 0;
    bool fileChanged = false; // the file is not what the journal began from
    bool cutShort = false;    // the end was torn or damaged
    int recordsRead = 0;
};
QString pageLabel(const PageSummary& page);
QString pageDetails(const PageSummary& page);

// Journals that could not be read at all, kept aside under these names.
QString keptAsideMessage(const QStringList& asidePaths);
// Journals whose file no longer holds what their changes apply to.
QString fileChangedAsideMessage(const QStringList& asidePaths);

} // namespace mh::recovery
