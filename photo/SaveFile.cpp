#include "photo/SaveFile.h"

#include <QFileInfo>
#include <cerrno>

namespace lisko {

namespace {

// Qt reports a failed write in words of its own, translated in the window; the system's errno,
// still set when the call returns, says which fault it was. It is cleared before each call, so a
// failure Qt finds without the system reads as Other rather than as an older errno. A folder in
// the file's place is one such failure.
WriteError Failed(const QSaveFile& file) {
    const FileFault fault = FaultOfErrno(errno);  // before looking at the folder sets errno again
    return WriteError(file.fileName(), file.errorString(),
                      QFileInfo(file.fileName()).isDir() ? FileFault::NotAFile : fault);
}

}  // namespace

WriteError::WriteError(const QString& fileName, const QString& reason, FileFault fault)
    : WriteError(QStringLiteral("cannot write %1: %2").arg(fileName, reason).toStdString(),
                 fileName, reason, fault) {}

WriteError::WriteError(const std::string& message, const QString& fileName, const QString& reason,
                       FileFault fault)
    : std::runtime_error(message), fileName_(fileName), reason_(reason), fault_(fault) {}

WholeFile::WholeFile(const QString& fileName) : file_(fileName) {
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw Failed(file_);
}

void WholeFile::Write(const QByteArray& bytes) {
    // A write that runs out of room part of the way returns what it wrote without an error; the
    // next one then fails at once and says why.
    qint64 written = 0;
    while (written < bytes.size()) {
        errno = 0;
        const qint64 n = file_.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) throw Failed(file_);
        written += n;
    }
}

void WholeFile::Commit() {
    errno = 0;
    if (!file_.commit()) throw Failed(file_);
}

void WriteWholeFile(const QString& fileName, const QByteArray& bytes) {
    WholeFile file(fileName);
    file.Write(bytes);
    file.Commit();
}

}  // namespace lisko
