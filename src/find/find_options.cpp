#include "find/find_options.h"

#include "toolkit/user_folders.h"

#include <QSettings>

namespace mh
{

namespace
{
const QString kCase = QStringLiteral("find/caseSensitive");
const QString kWord = QStringLiteral("find/wholeWord");
const QString kRegex = QStringLiteral("find/regularExpression");
const QString kWidth = QStringLiteral("find/foldWidth");
const QString kKana = QStringLiteral("find/foldKana");
} // namespace

FindOptions loadFindOptions()
{
    const auto settings = toolkit::openSettings();
    FindOptions options;
    options.caseSensitive = settings->value(kCase, false).toBool();
    options.wholeWord = settings->value(kWord, false).toBool();
    options.regularExpression = settings->value(kRegex, false).toBool();
    options.fold.width = settings->value(kWidth, false).toBool();
    options.fold.kana = settings->value(kKana, false).toBool();
    return options;
}

void saveFindOptions(const FindOptions& options)
{
    const auto settings = toolkit::openSettings();
    settings->setValue(kCase, options.caseSensitive);
    settings->setValue(kWord, options.wholeWord);
    settings->setValue(kRegex, options.regularExpression);
    settings->setValue(kWidth, options.fold.width);
    settings->setValue(kKana, options.fold.kana);
}

} // namespace mh
