/*
 * Sets up the Qt application: its constructor installs Qt's own Russian translations, and notify
 * turns exceptions thrown while handling an event into error boxes.
 */
#include "ui/Application.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace lisko {

bool InstallQtTranslations(const QString& directory) {
    // Parented to the application, which keeps it once installed; if loading fails, the unique_ptr
    // deletes it.
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_ru"), directory)) return false;
    QCoreApplication::installTranslator(translator.release());
    return true;
}

LiskoApplication::LiskoApplication(int& argc, char** argv) : QApplication(argc, argv) {
    InstallQtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool LiskoApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowStandardError(activeWindow(), error);
    } catch (...) {
        ShowStandardError(activeWindow(), QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}

}  // namespace lisko
