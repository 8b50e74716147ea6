#include "check/tidy_run.h"

#include <tidy/tidybuffio.h>

#include <QMutex>
#include <climits>

namespace mh
{

namespace
{
// tidyCreate sets up tidy's shared language state; runs may overlap (a
// cancelled check still finishing), so documents are made one at a time.
TidyDoc createDocument()
{
    static QMutex creating;
    const QMutexLocker lock(&creating);
    return tidyCreate();
}
} // namespace

void runTidy(const QByteArray& utf8, TidyMessageCallback report, void* appData)
{
    TidyDoc doc = createDocument();
    tidySetAppData(doc, appData);
    tidySetMessageCallback(doc, report);
    TidyBuffer errors;
    tidyBufInit(&errors);
    tidySetErrorBuffer(doc, &errors);
    tidySetInCharEncoding(doc, "utf8");
    tidyOptSetInt(doc, TidyTabSize, 1);
    tidyOptSetInt(doc, TidyShowErrors, INT_MAX);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetBool(doc, TidyShowInfo, no);
    tidyOptSetBool(doc, TidyQuiet, yes);
    // Unknown attributes are reported while the tree is repaired.
    tidyOptSetBool(doc, TidyWarnPropAttrs, yes);
    TidyBuffer input;
    tidyBufInit(&input);
    tidyBufAttach(&input, reinterpret_cast<byte*>(const_cast<char*>(utf8.constData())),
                  uint(utf8.size()));
    if (tidyParseBuffer(doc, &input) >= 0)
        tidyCleanAndRepair(doc);
    tidyBufDetach(&input);
    tidyBufFree(&errors);
    tidyRelease(doc);
}

} // namespace mh
