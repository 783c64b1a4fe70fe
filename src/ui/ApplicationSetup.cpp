#include "ApplicationSetup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("kelvopnt"));
    // No display name: the platform would append it to every window title (" — …"), cutting the
    // captions of small dialogs. The main window's caption is the application title by itself.

    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);

    QStringList loaded;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalog :
         {QStringLiteral("qtbase"), QStringLiteral("qtmultimedia"), QStringLiteral("qtserialport")}) {
        auto *translator = new QTranslator(qApp);
        if (translator->load(korean, catalog, QStringLiteral("_"), folder)) {
            QApplication::installTranslator(translator);
            loaded << catalog;
        } else {
            delete translator;
        }
    }
    return loaded;
}
