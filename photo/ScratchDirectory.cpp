/*
 * Finds the folder for working copies and writes one there under the first free numbered name,
 * turning every failure into a WriteError that carries the system's fault. CreateWorkFile creates
 * the directory first, then tries names in order.
 */
#include "photo/ScratchDirectory.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>

#include "photo/SaveFile.h"

namespace lisko {

// A non-empty LISKO_SCRATCH_DIR wins over the platform's folder.
QString ScratchDirectory() {
    const QString overridden = qEnvironmentVariable("LISKO_SCRATCH_DIR");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
#ifdef Q_OS_WIN
    return QStringLiteral("C:/TempDir");
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/LiskoPrinter/TempDir");
#endif
}

QString CreateWorkFile(const QString& directory, const QByteArray& bytes, int nameCount) {
    // errno is cleared before each call so the fault read afterwards belongs to that call.
    errno = 0;
    if (!QDir().mkpath(directory)) {
        throw WriteError("Cannot create the scratch directory \"" +
                             QDir::toNativeSeparators(directory).toStdString() + "\"",
                         directory, {}, FaultOfErrno(errno));
    }
    const QDir dir(directory);
    // Names run from 0.jpg to nameCount-1; with nameCount 3 that is 0.jpg, 1.jpg, 2.jpg, and a
    // nameCount of zero or less goes straight to the throw.
    for (int n = 0; n < nameCount; ++n) {
        QFile file(dir.filePath(QString::number(n) + QStringLiteral(".jpg")));
        if (file.exists()) continue;
        errno = 0;
        // NewOnly fails if the name appeared since the exists() check, so another program's file
        // is never overwritten.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Read before exists(), which may set errno again.
            const FileFault fault = FaultOfErrno(errno);
            if (file.exists()) continue;  // another program took the name just now
            throw WriteError("Cannot create the working copy \"" +
                                 QDir::toNativeSeparators(file.fileName()).toStdString() +
                                 "\": " + file.errorString().toStdString(),
                             file.fileName(), file.errorString(), fault);
        }
        errno = 0;
        const bool written = file.write(bytes) == bytes.size() && file.flush();
        // A short write or failed flush removes the partial file, so no cut-short copy keeps the
        // name.
        if (!written) {
            const FileFault fault = FaultOfErrno(errno);
            const QString reason = file.errorString();
            file.close();
            file.remove();
            throw WriteError("Cannot write the working copy \"" +
                                 QDir::toNativeSeparators(file.fileName()).toStdString() +
                                 "\": " + reason.toStdString(),
                             file.fileName(), reason, fault);
        }
        file.close();
        return file.fileName();
    }
    throw WriteError("The scratch directory \"" +
                         QDir::toNativeSeparators(directory).toStdString() +
                         "\" has no free name: " + "0.jpg to " + std::to_string(nameCount - 1) +
                         ".jpg are all taken",
                     directory, {}, FileFault::Other);
}

}  // namespace lisko
