// The data file reader lets its caller check the interrupt keys between reads.
#include <gtest/gtest.h>

#include "reference/data_file_reader.h"
#include "tests/memory_files.h"

namespace {

TEST(DataFileReaderChecks, ALongRunOfSkippedCharactersLetsTheCallerCheckBetweenReads) {
  // Nothing but character 0, which is skipped: the reader would go on without end on /dev/zero.
  const std::string zeros(1'000'000, '\0');
  int checks = 0;
  struct Ended {};
  reference::DataFileReader reader(std::make_unique<testing_support::MemoryStream>(zeros, 4096),
                                   [&] {
                                     if (++checks == 10) throw Ended{};
                                   });
  std::string line;
  EXPECT_THROW(reader.readLine(line), Ended);
  EXPECT_EQ(checks, 10);
}

}  // namespace
