// How the platform shows the host's answers to the program: the host's failures as the
// program's error codes, and the screen's glyphs on a terminal without UTF-8 as ASCII stand-ins.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/error_code.h"
#include "hostcommon/cp437.h"
#include "platform/files/error_codes.h"

namespace {

using platform::Stage;

TEST(ErrorCodesTest, EachHostFailureBecomesItsCode) {
  struct Case {
    int error;
    Stage stage;
    int code;
  } cases[] = {
      {ENOENT, Stage::OpenFile, 53},
      {ENOENT, Stage::OpenDirectory, 76},
      {ENOTDIR, Stage::OpenFile, 53},
      {ENOTDIR, Stage::OpenDirectory, 76},
      {ENOENT, Stage::Read, 53},
      {EACCES, Stage::OpenFile, 75},
      {EPERM, Stage::OpenDirectory, 75},
      {EISDIR, Stage::OpenFile, 75},
      {EAGAIN, Stage::OpenFile, 70},
      {EWOULDBLOCK, Stage::Read, 70},
      {ETXTBSY, Stage::OpenFile, 70},
      {EROFS, Stage::OpenFile, 70},
      {EIO, Stage::Read, 57},
      {EIO, Stage::OpenFile, 57},
      {ENOMEDIUM, Stage::OpenFile, 71},
      {EMEDIUMTYPE, Stage::Read, 72},
      {ENXIO, Stage::OpenFile, 68},
      {ENODEV, Stage::OpenDirectory, 68},
      {ENAMETOOLONG, Stage::OpenFile, 64},
      {EINVAL, Stage::OpenFile, 64},
      {EILSEQ, Stage::OpenDirectory, 64},
      // Reasons the table does not name: code 5 in a read, but an opening that fails for them is
      // code 53, with its retry.
      {ENOMEM, Stage::Read, 5},
      {EBADF, Stage::Read, 5},
      {ELOOP, Stage::Read, 5},
      {ELOOP, Stage::OpenFile, 53},
      {ELOOP, Stage::OpenDirectory, 53},
      {EMFILE, Stage::OpenFile, 53},
      {ENFILE, Stage::OpenFile, 53},
      {EBUSY, Stage::OpenFile, 53},
      {EBUSY, Stage::OpenDirectory, 53},
      {ENOMEM, Stage::OpenFile, 53},
      {EOVERFLOW, Stage::OpenFile, 53},
      {0, Stage::OpenFile, 53},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::errorCodeOf(c.error, c.stage), c.code)
        << "errno " << c.error << " at stage " << static_cast<int>(c.stage);
  }
}

TEST(AsciiGlyphsTest, EveryCodeShowsAsAPrintableStandIn) {
  for (int code = 0; code < 256; ++code) {
    const char shown = hostcommon::glyphAscii(static_cast<std::uint8_t>(code));
    EXPECT_GE(shown, 0x20) << code;  // never a control byte
    EXPECT_LT(shown, 0x7F) << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(shown, static_cast<char>(code)) << code;
    }
  }
  // Rules and box corners keep the frames' shape; the shades stay solid; the rest stand out.
  const std::pair<int, char> standIns[] = {
      {0, ' '},   {196, '-'}, {205, '-'}, {179, '|'}, {186, '|'}, {176, '#'}, {177, '#'},
      {178, '#'}, {218, '+'}, {191, '+'}, {192, '+'}, {217, '+'}, {195, '+'}, {180, '+'},
      {201, '+'}, {187, '+'}, {200, '+'}, {188, '+'}, {197, '+'}, {1, '?'},   {2, '?'},
      {7, '?'},   {27, '?'},  {127, '?'}, {128, '?'}, {227, '?'},
  };
  for (const auto& [code, shown] : standIns)
    EXPECT_EQ(hostcommon::glyphAscii(static_cast<std::uint8_t>(code)), shown) << code;
}

}  // namespace
