#include "app/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace rollograph::app {

bool UseTranslations(const QLocale& locale)
{
    // Owned by the application, which holds translators by pointer only.
    static QPointer<QTranslator> own, qt;
    delete own;
    delete qt;
    own = new QTranslator(QCoreApplication::instance());
    qt = new QTranslator(QCoreApplication::instance());
    const QString folder = QStringLiteral(":/i18n"), name = QStringLiteral("rollograph");
    const bool found = own->load(locale, name, QStringLiteral("_"), folder);
    if (!found) {
        if (own->load(QLocale(QLocale::English), name, QStringLiteral("_"), folder)) QCoreApplication::installTranslator(own);
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's standard dialogs follow only a language the program speaks too, so that no window
    // mixes two languages.
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    return found;
}

} // namespace rollograph::app
