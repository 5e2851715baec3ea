#include "platform/error_codes.h"

#include <cerrno>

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
//   anything else                              5  Illegal function call
//
// A missing file that is not found for any other reason the table names is 53 as well: that is
// the code for an opening that fails.
int errorCodeOf(int error, Stage stage) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return stage == Stage::OpenDirectory ? 76 : 53;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 75;
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case ETXTBSY:
    case EROFS:
      return 70;
    case EIO:
      return 57;
    case ENOMEDIUM:
      return 71;
    case EMEDIUMTYPE:
      return 72;
    case ENXIO:
    case ENODEV:
      return 68;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return 64;
    default:
      return 5;
  }
}

}  // namespace platform
