#include "platform/files/error_codes.h"

#include <cerrno>

#include "console/error_code.h"

namespace platform {

// The host's failures and the error codes they stand for:
//
//   errno                                   code  meaning
//   ENOENT (the file itself)                 53   File not found
//   ENOENT, ENOTDIR (a directory of the path) 76  Path not found
//   EACCES, EPERM, EISDIR                     75  Path/File access error
//   EAGAIN, EWOULDBLOCK, ETXTBSY, EROFS       70  Permission denied (lock, sharing, write-protect)
//   EIO                                       57  Device I/O error
//   ENOMEDIUM                                 71  Disk not ready
//   EMEDIUMTYPE                               72  Disk-media error
//   ENXIO, ENODEV                             68  Device unavailable
//   ENAMETOOLONG, EINVAL, EILSEQ              64  Bad file name
//   anything else, while opening             53   File not found (ELOOP, EMFILE, EBUSY, ...)
//   anything else, while reading              5   Illegal function call
//
// An opening that fails for a reason the table does not name is 53, the code of a failed opening,
// so that the user gets the retry.
console::ErrorCode errorCodeOf(int error, Stage stage) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return stage == Stage::OpenDirectory ? console::kPathNotFound : console::kFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return console::kPathFileAccessError;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
    case EROFS:
      return console::kPermissionDenied;
    case EIO:
      return console::kDeviceIoError;
    case ENOMEDIUM:
      return console::kDiskNotReady;
    case EMEDIUMTYPE:
      return console::kDiskMediaError;
    case ENXIO:
    case ENODEV:
      return console::kDeviceUnavailable;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return console::kBadFileName;
    default:
      return stage == Stage::Read ? console::kIllegalFunctionCall : console::kFileNotFound;
  }
}

}  // namespace platform
