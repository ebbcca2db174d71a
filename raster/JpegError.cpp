/*
 * Builds JpegError values from libjpeg message codes and installs the error manager that turns
 * libjpeg's fatal errors into a longjmp. The fault given to each error depends on whether a file
 * was being read.
 */
#include "raster/Jpeg.h"
#include "raster/JpegErrorManager.h"

#include <jerror.h>

namespace lisko {

namespace {

// An empty path means encoding, so there is no file fault; JERR_NO_SOI means the data never
// started as a JPEG, and every other code counts as damage.
FileFault FaultOfJpegCode(int code, const std::filesystem::path& file) {
    if (file.empty()) return FileFault::Other;  // encoding: no file was read
    return code == JERR_NO_SOI ? FileFault::UnknownFormat : FileFault::Damaged;
}

}  // namespace

JpegError::JpegError(int code, std::string detail, std::filesystem::path file)
    : RasterError("JPEG error #" + std::to_string(code), file, FaultOfJpegCode(code, file)),
      code_(code),
      detail_(std::move(detail)) {}

std::string DescribeJpegError(const std::exception& error) {
    if (const auto* jpeg = dynamic_cast<const JpegError*>(&error))
        return std::string(jpeg->what()) + " (" + jpeg->Detail() + ")";
    return error.what();
}

std::string JpegFileAndWords(const std::exception& error) {
    if (const auto* jpeg = dynamic_cast<const JpegError*>(&error); jpeg && !jpeg->File().empty())
        return jpeg->File().string() + ": " + jpeg->Detail();
    return {};
}

// Installs libjpeg's standard handlers first, then replaces error_exit so a fatal error returns to
// the caller's setjmp instead of ending the process.
jpeg_error_mgr* UseErrorManager(JpegErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = RecordAndJump;
    return &err.pub;
}

JpegErrorManager& ErrorManagerOf(j_common_ptr cinfo) {
    // `pub` is the manager's first member, where libjpeg's pointer points.
    return *reinterpret_cast<JpegErrorManager*>(cinfo->err);
}

// The code and formatted text are stored before the jump because the caller reads them afterwards
// to build its JpegError.
void RecordAndJump(j_common_ptr cinfo) {
    JpegErrorManager& err = ErrorManagerOf(cinfo);
    err.code = err.pub.msg_code;
    err.pub.format_message(cinfo, err.text);
    std::longjmp(err.jump, 1);
}

}  // namespace lisko
