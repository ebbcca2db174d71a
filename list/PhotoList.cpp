/*
 * Keeps the print list's photo entries and the path helpers they rely on. Each entry stores its
 * path split by DirectoryPart and NamePart, owns its photo item and gets an id from a counter that
 * only grows. Callers get the sorted slot from InsertPosition before calling Insert, which itself
 * neither sorts nor rejects duplicates.
 */
#include "list/PhotoList.h"

#include <algorithm>

namespace lisko {

namespace {

// On Windows this finds the last slash, backslash or drive colon, so "C:a.jpg" gives 1: directory
// "C:", name "a.jpg". With no delimiter the result is -1, so the directory is empty and the name
// is the whole path.
qsizetype LastDelimiter(const QString& path) {
#ifdef Q_OS_WIN
    const qsizetype slash =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return std::max(slash, path.lastIndexOf(QLatin1Char(':')));
#else
    return path.lastIndexOf(QLatin1Char('/'));
#endif
}

}  // namespace

bool OrdinalLess(const QString& a, const QString& b) {
    // Raw code units, with no locale or case folding, so "B" sorts before "a" (0x42 < 0x61).
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

bool HasPhotoExtension(const QString& path) {
    const QString name = NamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    // Only ASCII letters change case, as the extension test has always done.
    QString extension = name.mid(dot);
    // "x.Jpeg" becomes ".JPEG" and matches; a name without a dot returns false above.
    for (QChar& c : extension) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    }
    return extension == QLatin1String(".JPG") || extension == QLatin1String(".JPEG");
}

QString DirectoryPart(const QString& path) {
    return path.left(LastDelimiter(path) + 1);
}

QString NamePart(const QString& path) {
    return path.mid(LastDelimiter(path) + 1);
}

std::optional<int> PhotoList::IndexOfPath(const QString& path) const {
    for (int i = 0; i < Count(); ++i) {
        if (Entry(i).FullPath() == path) return i;
    }
    return std::nullopt;
}

int PhotoList::InsertPosition(const QString& path) const {
    for (int i = 0; i < Count(); ++i) {
        // The comparison is strict, so a path equal to an entry's is placed after it.
        if (OrdinalLess(path, Entry(i).FullPath())) return i;
    }
    return Count();
}

std::optional<int> PhotoList::IndexOfPhoto(const TLisko* photo) const {
    for (int i = 0; i < Count(); ++i) {
        if (Entry(i).photo.get() == photo) return i;
    }
    return std::nullopt;
}

TLisko* PhotoList::PhotoWithId(PhotoId id) const {
    for (const PhotoEntry& entry : entries_) {
        if (entry.id == id) return entry.photo.get();
    }
    return nullptr;
}

void PhotoList::Insert(int index, const QString& path, std::unique_ptr<TLisko> photo) {
    entries_.insert(entries_.begin() + index,
                    PhotoEntry{NamePart(path), DirectoryPart(path), std::move(photo), nextId_++});
}

void PhotoList::Remove(int index) {
    // at() throws on an index out of range before the erase, so a bad index changes nothing.
    entries_.at(static_cast<std::size_t>(index)).photo.reset();
    entries_.erase(entries_.begin() + index);
}

}  // namespace lisko
