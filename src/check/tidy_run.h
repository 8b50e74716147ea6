#pragma once

#include <QByteArray>
#include <tidy/tidy.h>

namespace mh
{

// Parses and repairs UTF-8 bytes in memory with the check's options (tab size
// 1, every error and warning reported, no information, nothing written). Each
// report goes to report; appData rides on the document, so report finds it
// with tidyGetAppData(tidyGetMessageDoc(message)). Runs on any thread; the
// benchmark's floor goes through the same set-up as the check.
void runTidy(const QByteArray& utf8, TidyMessageCallback report, void* appData);

} // namespace mh
