#pragma once
// The windows' language: the program's own catalogue (built in as ":/i18n/rollograph_LANG.qm")
// and Qt's texts for its standard dialogs (qtbase_LANG.qm from Qt's translations folder), chosen
// by a locale's UI languages; QLocale::system() follows LANGUAGE, LC_ALL, LC_MESSAGES and LANG.

class QLocale;

namespace rollograph::app {

// Replaces the catalogues installed by an earlier call with those for `locale` on the running
// QCoreApplication; returns whether one of the locale's languages has a catalogue. Without one
// the windows speak English, whose catalogue holds the plural forms ("1 item", "2 items").
// Widgets made before keep their texts.
bool UseTranslations(const QLocale& locale);

} // namespace rollograph::app
