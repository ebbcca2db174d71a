#pragma once

namespace lisko {

// Why a file could not be read or written, as far as telling the user what to do goes. Errors
// keep their own English text for the command line; this is what a window words otherwise.
enum class FileFault {
    Other,          // nothing more to say than the error's own text
    NotFound,       // the file or a folder on its way is missing
    NoPermission,   // the user may not read or write it
    ReadOnly,       // its file system takes no writes
    DiskFull,       // the file does not fit on its disk
    NotAFile,       // a folder stands where the file should be
    Damaged,        // the contents are of the expected kind, but broken or cut short
    UnknownFormat,  // the contents are of no kind the program reads
    TooLarge,       // more than the program takes
    TooNew,         // written by a newer version of the program
};

// The fault a failed system call's errno stands for; Other for any errno not listed there.
FileFault FaultOfErrno(int code);

}  // namespace lisko
