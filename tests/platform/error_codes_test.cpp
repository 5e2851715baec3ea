// The host's failures and the codes they stand for, at each stage where they can happen.
#include "platform/error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::Stage;

TEST(ErrorCodes, EveryErrnoAtEveryStage) {
  struct Case {
    int error;
    int openFile, openDirectory, read;
  } cases[] = {
      {ENOENT, 53, 76, 53},
      {ENOTDIR, 53, 76, 53},
      {EACCES, 75, 75, 75},
      {EPERM, 75, 75, 75},
      {EISDIR, 75, 75, 75},
      {EAGAIN, 70, 70, 70},
      {ETXTBSY, 70, 70, 70},
      {EROFS, 70, 70, 70},
      {EIO, 57, 57, 57},
      {ENOMEDIUM, 71, 71, 71},
      {EMEDIUMTYPE, 72, 72, 72},
      {ENXIO, 68, 68, 68},
      {ENODEV, 68, 68, 68},
      {ENAMETOOLONG, 64, 64, 64},
      {EINVAL, 64, 64, 64},
      {EILSEQ, 64, 64, 64},
      // Reasons the table does not name: a failed opening (with its retry), or code 5 in a read.
      {ELOOP, 53, 53, 5},
      {EMFILE, 53, 53, 5},
      {ENFILE, 53, 53, 5},
      {EBUSY, 53, 53, 5},
      {ENOMEM, 53, 53, 5},
      {EOVERFLOW, 53, 53, 5},
      {EFBIG, 53, 53, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::errorCodeOf(c.error, Stage::OpenFile), c.openFile) << c.error;
    EXPECT_EQ(platform::errorCodeOf(c.error, Stage::OpenDirectory), c.openDirectory) << c.error;
    EXPECT_EQ(platform::errorCodeOf(c.error, Stage::Read), c.read) << c.error;
  }
}

}  // namespace
