#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mh
{

namespace
{
// The translation is looked for where this Qt keeps its own, then where
// Debian's package puts it.
bool loadQtBase(QTranslator& translator)
{
    const QString name = QStringLiteral("qtbase_ja");
    return translator.load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
           translator.load(name, QStringLiteral("/usr/share/qt6/translations"));
}
} // namespace

bool installQtTranslations()
{
    static QTranslator* installed = nullptr;
    if (installed)
        return true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!loadQtBase(*translator) || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace mh
