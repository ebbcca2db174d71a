/*
 * Turns paths from the command line or a drop into full photo paths, picks job files out of them,
 * and reads and writes the two settings-store values behind the photo dialog. Each settings
 * function opens its own SettingsStore. When OpenKey fails, a read gives the fallback and a write
 * does nothing.
 */
#include "app/OpenPhotos.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QUrl>

#include "identity/SettingsStore.h"
#include "pages/JobFile.h"

namespace lisko {

// A folder is expanded only one level, because QDir::Files leaves subfolders out. Any other path,
// even one that does not exist, is kept as its cleaned absolute form. For example, "a/../b.jpg"
// run from /home/u becomes "/home/u/b.jpg".
QStringList PhotoPathsFrom(const QStringList& paths) {
    QStringList full;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString absolute = QDir::cleanPath(info.absoluteFilePath());
        if (!info.isDir()) {
            full << absolute;
            continue;
        }
        const QDir folder(absolute);
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            full << folder.filePath(name);
    }
    return full;
}

JobsAndPhotos SeparateJobFiles(const QStringList& paths) {
    const QString suffix = QLatin1Char('.') + QLatin1String(kJobFileSuffix);
    JobsAndPhotos separated;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // The suffix matches in any case, so "Trip.LISKO" counts as a job, while a folder named
        // "x.lisko" stays with the photos. Photos are left exactly as given.
        if (path.endsWith(suffix, Qt::CaseInsensitive) && !info.isDir()) {
            separated.jobs << QDir::cleanPath(info.absoluteFilePath());
        } else {
            separated.photos << path;
        }
    }
    return separated;
}

QStringList LocalPaths(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        // Only file URLs are kept; others are dropped without notice.
        if (url.isLocalFile()) paths << url.toLocalFile();
    }
    return paths;
}

QString PhotoDialogFolder() {
    SettingsStore store;
    if (store.OpenKey()) {
        const QString remembered = store.ReadText(QString::fromUtf8(PhotoFolderValue));
        // A remembered folder that no longer exists falls through to Pictures.
        if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QFileInfo(pictures).isDir()) return pictures;
    return QDir::homePath();
}

void RememberPhotoFolder(const QString& folder) {
    SettingsStore store;
    if (store.OpenKey()) store.WriteText(QString::fromUtf8(PhotoFolderValue), folder);
}

bool AutoForNewPhotos() {
    SettingsStore store;
    // Any value other than "1" reads as off, including an empty value or a store that fails to
    // open.
    return store.OpenKey() &&
           store.ReadText(QString::fromUtf8(AutoForNewPhotosValue)) == QLatin1String("1");
}

void RememberAutoForNewPhotos(bool on) {
    SettingsStore store;
    if (store.OpenKey()) {
        store.WriteText(QString::fromUtf8(AutoForNewPhotosValue),
                        on ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

}  // namespace lisko
