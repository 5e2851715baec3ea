// The start-up hold sleeps between the instants at which its clock reading can change: it ends
// exactly when a loop reading the clock without pause would, and wakes about once a second.
#include <gtest/gtest.h>

#include "console/console.h"
#include "shell/startup.h"
#include "tests/fake_host.h"

namespace {

using namespace std::chrono;
using testing_support::FakeHost;

class CountingHost : public FakeHost {
 public:
  void waitInput(console::InputSink& sink, std::optional<microseconds> timeout) override {
    ++waits;
    FakeHost::waitInput(sink, timeout);
  }
  int waits = 0;
};

// The end of the hold as a loop reading the clock continuously sees it. The reading has a
// resolution of a hundredth of a second, so stepping from hundredth to hundredth visits every
// reading that loop could take.
microseconds tightLoopEnd(microseconds start) {
  const int first = shell::roundedSeconds(start);
  for (microseconds now = start;; now += microseconds(10000 - now.count() % 10000)) {
    int current = shell::roundedSeconds(now);
    if (first > current) current += 60;
    if (first + 4 <= current) return now;
  }
}

TEST(StartupHoldTest, EndsWhenATightLoopWouldAndWakesAboutOnceASecond) {
  // Start instants over two minutes (across a minute's end and an hour's), at a step that meets
  // every phase of the half second.
  for (microseconds start = minutes(59); start < hours(1) + minutes(1);
       start += microseconds(7013)) {
    CountingHost host;
    host.now = start;
    console::Console con(host);
    shell::TimedWait(con);
    ASSERT_EQ(host.now.count(), tightLoopEnd(start).count()) << start.count();
    ASSERT_LE(host.waits, 5) << start.count();
  }
}

}  // namespace
