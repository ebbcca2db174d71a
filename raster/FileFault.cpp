#include "raster/FileFault.h"

#include <cerrno>

namespace lisko {

FileFault FaultOfErrno(int code) {
    switch (code) {
        case ENOENT:
        case ENOTDIR:
            return FileFault::NotFound;
        case EACCES:
        case EPERM:
            return FileFault::NoPermission;
        case EROFS:
            return FileFault::ReadOnly;
        // A write past the largest file the system allows this process fails as a full disk
        // does: the file does not fit.
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileFault::DiskFull;
        case EISDIR:
            return FileFault::NotAFile;
        default:
            return FileFault::Other;
    }
}

}  // namespace lisko
