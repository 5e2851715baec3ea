// The text viewer on real files: the time to open a file and draw its first page, and the memory
// used while paging through a file of 10 MB.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>

#include "console/music_player.h"
#include "platform/files/dos_files.h"
#include "program/run.h"
#include "recovery/error_trap.h"
#include "reference/viewer.h"
#include "shell/app.h"
#include "tests/fake_host.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeHost;

class QuietSound : public console::SoundDevice {
 public:
  void start(console::SoundClock&) override {}
  void stop(console::SoundClock&) override {}
};

// The viewer on one file, with the given answers typed ahead; runs until the keys run out.
struct ViewerRun {
  FakeHost host;
  console::Console con{host};
  recovery::ErrorTrap trap{con};
  platform::DosFileSystem files;
  QuietSound sound;
  console::MusicStringPlayer player{con, trap, sound};
  shell::App app{con, trap, files, player};

  explicit ViewerRun(const std::string& root) : files(root) { con.setFailureHandler(&trap); }
  void show(const std::string& path) {
    try {
      shell::State s = shell::to::ViewerStart{path};
      while (s == shell::ScreenId::ViewerStart) s = program::enterScreen(app, s);
    } catch (const FakeHost::OutOfInput&) {
    }
  }
};

long peakRssKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_OpenAndDrawFirstPage(benchmark::State& state) {
  const std::string data = std::string(INSECTS_SOURCE_DIR) + "/data";
  for (auto _ : state) {
    ViewerRun run(data);
    run.show("orders\\o25");
    console::Cell shown = run.con.screen().cell(4, 1);  // a copy: taking a const is deprecated
    benchmark::DoNotOptimize(shown);
  }
}
BENCHMARK(BM_OpenAndDrawFirstPage)->Unit(benchmark::kMicrosecond);

void BM_PageThroughTenMegabytes(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / "insects-bench-10mb";
  fs::create_directories(root / "orders");
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
  std::size_t lines = 0;
  {
    std::ofstream out(root / "orders" / "o5", std::ios::binary);
    out << "BIG\r\nrev\r\n";
    const std::string line = "A line of the body of a large text, " + std::string(30, 'x') + "\r\n";
    for (std::size_t written = 0; written < bytes; written += line.size(), ++lines) out << line;
  }
  const long before = peakRssKb();
  for (auto _ : state) {
    ViewerRun run(root.string());
    for (std::size_t page = 0; page <= lines / 19; ++page) run.host.line("");
    run.show("orders\\o5");
    console::Cell shown = run.con.screen().cell(22, 1);  // a copy: taking a const is deprecated
    benchmark::DoNotOptimize(shown);
  }
  state.counters["peak_rss_growth_kB"] = static_cast<double>(peakRssKb() - before);
  state.counters["peak_rss_kB"] = static_cast<double>(peakRssKb());
  state.counters["lines"] = static_cast<double>(lines);
  fs::remove_all(root);
}
BENCHMARK(BM_PageThroughTenMegabytes)
    ->Arg(1)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
