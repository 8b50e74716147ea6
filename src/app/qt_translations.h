#pragma once

namespace mh
{

// Installs Qt's own Japanese texts (standard buttons, file, font, colour and
// print dialogs, context menus) whatever the locale: the interface is
// Japanese throughout. Once per application; later calls do nothing. Returns
// whether the translation is in use; without its file Qt's English stays.
bool installQtTranslations();

} // namespace mh
