/*
 * Loads and saves the find bar's five options as booleans under the find/ settings keys. Loading
 * opens the settings, reads every key with false as its default through one lambda that sets a
 * shared wrong-type flag, and builds the options from those values. Saving writes the same five
 * keys back from an options value.
 */
#include "find/find_options.h"

#include "toolkit/settings_values.h"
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

FindOptions loadFindOptions(bool* damaged)
{
    const auto settings = toolkit::openSettings();
    bool wrongType = false;
    const auto read = [&settings, &wrongType](const QString& key) {
        return toolkit::readBool(*settings, key, false, wrongType);
    };
    FindOptions options;
    options.caseSensitive = read(kCase);
    options.wholeWord = read(kWord);
    options.regularExpression = read(kRegex);
    options.fold.width = read(kWidth);
    options.fold.kana = read(kKana);
    // A null damaged skips the check, and the options read are returned either way; damage means a
    // value of the wrong type or settings that could not be read.
    if (damaged)
        *damaged = wrongType || toolkit::unreadable(*settings);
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
