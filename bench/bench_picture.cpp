// Time and memory of a picture from the command line, as a whole process:
//   PilvoStlViewer --output FILE.png --size 1000x720 MODEL.stl
// on a generated binary STL (a wavy sheet of 2,000,000 facets by default),
// with no display.  Prints wall time and peak resident memory of each run,
// the best of them, and their ratio to the reference figures of another
// viewer doing the same picture on this machine (1.3 s and 540 MB unless
// given).
//   bench_picture [--facets N] [--runs N] [--program PATH]
//                 [--reference-seconds S] [--reference-mib M]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string ProgramFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return ".";
  path[length] = '\0';
  return std::filesystem::path(path).parent_path().string();
}

// A sheet of n x n cells, two facets each, 0.1 mm apart, waving 5 mm.
bool WriteSheet(const std::string& path, uint32_t facets) {
  const auto n = static_cast<uint32_t>(std::sqrt(facets / 2.0));
  std::ofstream out(path, std::ios::binary);
  char header[80] = "bench_picture sheet";
  out.write(header, sizeof header);
  const uint32_t count = 2 * n * n;
  out.write(reinterpret_cast<const char*>(&count), 4);
  const auto z = [](uint32_t i, uint32_t j) {
    return static_cast<float>(5.0 * std::sin(i * 0.02) * std::cos(j * 0.03));
  };
  std::vector<char> row;
  for (uint32_t i = 0; i < n; ++i) {
    row.clear();
    for (uint32_t j = 0; j < n; ++j) {
      const float x0 = i * 0.1f, x1 = x0 + 0.1f, y0 = j * 0.1f, y1 = y0 + 0.1f;
      const float a[3] = {x0, y0, z(i, j)}, b[3] = {x1, y0, z(i + 1, j)}, c[3] = {x1, y1, z(i + 1, j + 1)},
                  d[3] = {x0, y1, z(i, j + 1)};
      const float* triangles[2][3] = {{a, b, c}, {a, c, d}};
      for (const auto& t : triangles) {
        float record[12] = {0.0f, 0.0f, 1.0f};
        for (int k = 0; k < 3; ++k) std::memcpy(record + 3 + 3 * k, t[k], 12);
        const uint16_t attribute = 0;
        row.insert(row.end(), reinterpret_cast<const char*>(record),
                   reinterpret_cast<const char*>(record) + 48);
        row.insert(row.end(), reinterpret_cast<const char*>(&attribute),
                   reinterpret_cast<const char*>(&attribute) + 2);
      }
    }
    out.write(row.data(), static_cast<std::streamsize>(row.size()));
  }
  return static_cast<bool>(out);
}

struct Figures {
  int status = -1;
  double seconds = 0;
  double cpuSeconds = 0;  // user + system, which other load on the machine does not inflate
  long peakKiB = 0;
};

Figures RunOnce(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  // No display: the run a build server makes.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
      environment.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  Figures figures;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return figures;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return figures;
  figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  figures.peakKiB = usage.ru_maxrss;  // KiB on Linux
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  figures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t facets = 2000000;
  int runs = 3;
  std::string program = ProgramFolder() + "/PilvoStlViewer";
  double referenceSeconds = 1.3, referenceMiB = 540.0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--facets")
      facets = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (option == "--runs")
      runs = std::atoi(argv[i + 1]);
    else if (option == "--program")
      program = argv[i + 1];
    else if (option == "--reference-seconds")
      referenceSeconds = std::atof(argv[i + 1]);
    else if (option == "--reference-mib")
      referenceMiB = std::atof(argv[i + 1]);
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bench_picture." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string model = (folder / "sheet.stl").string(), picture = (folder / "sheet.png").string();
  if (!WriteSheet(model, facets)) {
    std::fprintf(stderr, "bench_picture: cannot write %s\n", model.c_str());
    return 1;
  }
  // The user's settings stay out of the figures: defaults, in a folder of our own.
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  std::printf("model: %s, %ju bytes\n", model.c_str(),
              static_cast<uintmax_t>(std::filesystem::file_size(model)));
  std::printf("%-6s %10s %10s %14s\n", "run", "wall s", "cpu s", "peak RSS MiB");
  int failures = 0;
  double bestSeconds = 0, bestCpu = 0, bestMiB = 0;
  for (int run = 1; run <= runs; ++run) {
    const Figures f = RunOnce({program, "--output", picture, "--size", "1000x720", model});
    if (f.status != 0) ++failures;
    const double mib = f.peakKiB / 1024.0;
    std::printf("%-6d %10.2f %10.2f %14.1f%s\n", run, f.seconds, f.cpuSeconds, mib,
                f.status == 0 ? "" : "  (failed)");
    bestSeconds = run == 1 ? f.seconds : std::min(bestSeconds, f.seconds);
    bestCpu = run == 1 ? f.cpuSeconds : std::min(bestCpu, f.cpuSeconds);
    bestMiB = run == 1 ? mib : std::min(bestMiB, mib);
  }
  std::printf("%-6s %10.2f %10.2f %14.1f\n", "best", bestSeconds, bestCpu, bestMiB);
  std::printf("%-6s %10.2f %10s %14.1f  (reference: wall time and peak memory of another viewer)\n", "ref",
              referenceSeconds, "", referenceMiB);
  if (referenceSeconds > 0 && referenceMiB > 0)
    std::printf("%-6s %9.2fx %9.2fx %13.2fx  (best / reference wall)\n", "ratio",
                bestSeconds / referenceSeconds, bestCpu / referenceSeconds, bestMiB / referenceMiB);
  std::filesystem::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
