// The NC checks that ship with the NC viewer run over the generated program
// of 1,000,000 lines (the reader benchmark's program): the time of each
// check and of the three together, and what each found.
//
//   bench_nc_checks [--runs N]   (default 5; minimum and median printed)
//
// The checks are loaded from the build's plug-in folder as the viewer loads
// them.  The program prints its figures and never fails on them.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NcBenchProgram.h"
#include "nc/NcCheck.h"
#include "nc/NcProgramReader.h"
#include "plugin_interface/PluginRegistry.h"
#include "plugin_interface/TextCodec.h"

namespace {

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));

  char folder[] = "/tmp/bench_nc_checks.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string path = std::string(folder) + "/program.nc";
  const std::string error = ncbench::WriteProgram(path, nullptr);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  CZtNcCodePtrArray codes;
  const int read = ReadNcProgram(path.c_str(), codes);
  std::filesystem::remove_all(folder);
  if (read != 1) {
    std::fprintf(stderr, "the generated program did not read\n");
    return 1;
  }

  CPluginRegistry plugins;
  plugins.Discover(PILVO_PLUGIN_DIR, "NcCheck", true);
  std::vector<CNcCheckItem> items = MakeNcCheckItems(plugins.ncCheckPlugins);
  std::printf("program: %zu elements; checks: %zu\n", codes.codes.size(), items.size());

  std::vector<double> totals;
  std::vector<std::vector<double>> perCheck(items.size());
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    for (size_t k = 0; k < items.size(); ++k) {
      const auto before = std::chrono::steady_clock::now();
      RunNcCheck(items[k], codes);
      perCheck[k].push_back(Seconds(std::chrono::steady_clock::now() - before));
    }
    totals.push_back(Seconds(std::chrono::steady_clock::now() - start));
  }
  const auto report = [](std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return std::make_pair(times.front() * 1000.0, times[times.size() / 2] * 1000.0);
  };
  for (size_t k = 0; k < items.size(); ++k) {
    const auto [best, median] = report(perCheck[k]);
    std::printf("%-30s %8zu hits  min %7.1f ms  median %7.1f ms\n", Utf8FromWide(items[k].name).c_str(),
                items[k].hitLines.size(), best, median);
  }
  const auto [best, median] = report(totals);
  std::printf("all three checks: min %.1f ms, median %.1f ms over %d runs\n", best, median, runs);
  return 0;
}
