// Reading speed and memory of the NC program reader on a generated program
// of 1,000,000 lines (about 29 MB) with about 40 % arcs.
//
//   bench_nc_read [--runs N]      generate, read N times (default 5), report
//   bench_nc_read --write FILE    only write the generated program to FILE
//   bench_nc_read --read FILE     read FILE once; print time and peak memory
//
// The program mixes what real CAM output holds: pockets of G01 moves, G17
// arcs with I/J of radius 1 to 20 mm in both directions, G18 and G19 arcs,
// helices, full circles from I alone, G91 stretches with integer words,
// comments and tool changes.  Figures printed: wall and processor time of
// a read (minimum and median), elements, arcs and polyline points, the
// bytes the elements, texts and points take, how far the points are from a
// sine and cosine per point, and what a progress callback costs.  The
// program prints its figures and never fails on them.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "nc/NcProgramReader.h"

namespace {

constexpr int kLines = 1'000'000;
constexpr double kPi = std::numbers::pi;

double CpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Peak resident memory of this process, from /proc (kB).
long PeakRssKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return kb;
}

// ---- the program ---------------------------------------------------------------

class CProgramWriter {
public:
  explicit CProgramWriter(std::FILE* file) : m_file(file), m_random(20240611) {}

  void Write();
  int arcs = 0;

private:
  // A number with four decimals, as CAM output prints it; the writer's own
  // position keeps the printed value.
  double Round(double v) const { return std::round(v * 1e4) / 1e4; }
  void Number(char axis, double value) {
    char buffer[48];
    buffer[0] = ' ';
    buffer[1] = axis;
    const auto result =
        std::to_chars(buffer + 2, buffer + sizeof buffer, Round(value), std::chars_format::fixed, 4);
    m_line.append(buffer, result.ptr);
  }
  void Integer(char axis, long value) {
    char buffer[32];
    buffer[0] = ' ';
    buffer[1] = axis;
    const auto result = std::to_chars(buffer + 2, buffer + sizeof buffer, value);
    m_line.append(buffer, result.ptr);
  }
  void Line(const char* text) {
    m_line += text;
    End();
  }
  void End() {
    m_line += '\n';
    std::fwrite(m_line.data(), 1, m_line.size(), m_file);
    m_line.clear();
    ++m_count;
  }
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_random); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

  void ToolChange();
  void Pocket();
  void ArcInPlane(int plane, bool clockwise, double radius, double sweep, double rise);

  std::FILE* m_file;
  std::mt19937_64 m_random;
  std::string m_line;
  int m_count = 0;
  int m_tool = 0;
  double m_x = 0, m_y = 0, m_z = 200;
};

void CProgramWriter::Write() {
  Line("%");
  Line("O1234 (GENERATED POCKETS)");
  Line("G90 G17 G21 G40 G49 G80");
  while (m_count < kLines) {
    if (m_count % 50000 < 10) ToolChange();
    Pocket();
  }
}

void CProgramWriter::ToolChange() {
  ++m_tool;
  m_line = "(TOOL " + std::to_string(m_tool) + " D10. FLAT ENDMILL)";
  End();
  m_line = "T" + std::to_string(m_tool) + " M06";
  End();
  Line("S12000 M03");
  m_line = "G00";
  Number('Z', m_z = 50);
  End();
}

// An arc from the current point in a plane (0 XY, 1 ZX, 2 YZ): the centre
// at radius in a random direction, the end sweep radians on (negative:
// counter-clockwise in the plane's sense), rising by rise along the normal.
void CProgramWriter::ArcInPlane(int plane, bool clockwise, double radius, double sweep, double rise) {
  double* a;  // the axis the plane angle's sine runs along
  double* b;  // and its cosine
  double* n;
  char la, lb, ln, ia, ib;
  // clang-format off
  switch (plane) {
    case 1: a = &m_z; b = &m_x; n = &m_y; la = 'Z'; lb = 'X'; ln = 'Y'; ia = 'K'; ib = 'I'; break;
    case 2: a = &m_y; b = &m_z; n = &m_x; la = 'Y'; lb = 'Z'; ln = 'X'; ia = 'J'; ib = 'K'; break;
    default: a = &m_x; b = &m_y; n = &m_z; la = 'X'; lb = 'Y'; ln = 'Z'; ia = 'I'; ib = 'J'; break;
  }
  // clang-format on
  const bool full = sweep >= 2 * kPi;
  // The plane angle of the start about the centre; a full circle starts
  // beside its centre, so that I alone gives it.
  const double start = full ? (Pick(2) ? kPi / 2 : -kPi / 2) : Uniform(-kPi, kPi);
  const double offA = Round(-radius * std::sin(start)), offB = Round(-radius * std::cos(start));
  const double ca = *a + offA, cb = *b + offB;
  const double end = start + (clockwise ? sweep : -sweep);
  static const char* const kPlanes[] = {"G17", "G18", "G19"};
  m_line = kPlanes[plane];
  m_line += clockwise ? " G02" : " G03";
  if (!full) {
    *a = Round(ca + radius * std::sin(end));
    *b = Round(cb + radius * std::cos(end));
    // X before Y before Z, as CAM systems print them.
    if (la < lb) {
      Number(la, *a);
      Number(lb, *b);
    } else {
      Number(lb, *b);
      Number(la, *a);
    }
  }
  if (rise != 0) Number(ln, *n = Round(*n + rise));
  if (ia < ib) {
    Number(ia, offA);
    if (!full || offB != 0) Number(ib, offB);
  } else {
    Number(ib, offB);
    Number(ia, offA);
  }
  End();
  ++arcs;
}

void CProgramWriter::Pocket() {
  // Approach.
  m_line = "G00";
  Number('X', m_x = Round(Uniform(-200, 200)));
  Number('Y', m_y = Round(Uniform(-150, 150)));
  End();
  m_line = "G01";
  Number('Z', m_z = -Round(Uniform(0.5, 5)));
  m_line += " F300.";
  End();
  Line(m_count % 3 ? "(POCKET)" : "; finish pass");
  // Passes: straight moves and arcs at the corners.
  const int passes = 6 + Pick(8);
  for (int pass = 0; pass < passes; ++pass) {
    m_line = "G01";
    Number('X', m_x = Round(m_x + Uniform(-30, 30)));
    if (pass % 2) Number('Y', m_y = Round(m_y + Uniform(-30, 30)));
    if (pass == 0) m_line += " F1200.";
    End();
    const int kind = Pick(20);
    const double radius = Uniform(1, 20);
    if (kind < 11) {
      ArcInPlane(0, Pick(2) == 0, radius, Uniform(kPi / 4, kPi), 0);  // corner arcs
    } else if (kind < 13) {
      ArcInPlane(1, Pick(2) == 0, radius, Uniform(kPi / 4, kPi / 2), 0);
    } else if (kind < 15) {
      ArcInPlane(2, Pick(2) == 0, radius, Uniform(kPi / 4, kPi / 2), 0);
    } else if (kind < 17) {
      ArcInPlane(0, Pick(2) == 0, radius, Uniform(kPi, 2 * kPi - 0.1), -0.5);  // helix
    } else if (kind < 19) {
      ArcInPlane(0, Pick(2) == 0, radius, 2 * kPi, 0);  // full circle from I (and J)
    } else {
      // An incremental stretch in integer units of 0.001 mm.
      m_line = "G91 G01";
      const long dx = Pick(20001) - 10000, dy = Pick(20001) - 10000;
      Integer('X', dx);
      Integer('Y', dy);
      End();
      m_x = Round(m_x + dx * 0.001);
      m_y = Round(m_y + dy * 0.001);
      Line("G90");
    }
  }
  m_line = "G00";
  Number('Z', m_z = 5);
  End();
}

std::string WriteProgram(const std::string& path, int* arcs) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path;
  CProgramWriter writer(file);
  writer.Write();
  if (arcs) *arcs = writer.arcs;
  return std::fclose(file) == 0 ? "" : "cannot write " + path;
}

// ---- figures ---------------------------------------------------------------------

struct Counts {
  size_t elements = 0, arcs = 0, points = 0;
};

Counts CountElements(const CZtNcCodePtrArray& array) {
  Counts c;
  c.elements = array.codes.size();
  for (const CZtNcCode* code : array.codes)
    if (code->GetCodeType() == NC_CODE_TYPE_ARC) {
      ++c.arcs;
      c.points += static_cast<const CZtNcCodeArc*>(code)->points.size();
    }
  return c;
}

// How far the polyline points are from the same points computed with a
// sine and cosine per point (in double, from the same float step): in mm,
// and in units of the float spacing at the coordinate, since a float at
// 200 mm cannot hold a position closer than 1.5e-5 mm.
struct Deviation {
  double mm = 0;
  double spacings = 0;
};

void Compare(Deviation& worst, float stored, double exact) {
  const double distance = std::fabs(stored - exact);
  const float rounded = static_cast<float>(exact);
  const double spacing = std::nextafter(std::fabs(rounded), INFINITY) - std::fabs(rounded);
  worst.mm = std::max(worst.mm, distance);
  worst.spacings = std::max(worst.spacings, distance / spacing);
}

Deviation RecurrenceDeviation(const CZtNcCodePtrArray& array) {
  Deviation worst;
  for (const CZtNcCode* code : array.codes) {
    if (code->GetCodeType() != NC_CODE_TYPE_ARC) continue;
    const auto& arc = *static_cast<const CZtNcCodeArc*>(code);
    const size_t chords = arc.points.size();
    const float step = arc.sweepAngle / static_cast<float>(chords);
    for (size_t i = 1; i < chords; ++i) {
      const double angle = i * static_cast<double>(step) + arc.startAngle;
      const double along = arc.radius * std::sin(angle), across = arc.radius * std::cos(angle);
      const CZtNcPoint& p = arc.points[i - 1];
      const CZtNcPoint& c = arc.centre;
      switch (NcPlaneOf(arc.modalFlags)) {
        case ENcPlane::kZX:
          Compare(worst, p.z, c.z + along);
          Compare(worst, p.x, c.x + across);
          break;
        case ENcPlane::kYZ:
          Compare(worst, p.y, c.y + along);
          Compare(worst, p.z, c.z + across);
          break;
        default:
          Compare(worst, p.x, c.x + along);
          Compare(worst, p.y, c.y + across);
          break;
      }
    }
  }
  return worst;
}

// The shape of the viewer's progress function once throttled: the clock is
// read every 1024th call only, and the window (here: nothing) is updated
// when 50 ms have passed.
std::chrono::steady_clock::time_point g_lastUpdate;
long g_updates = 0;
int ThrottledProgress(int current, int total) {
  if ((current & 1023) != 0) return 1;
  const auto now = std::chrono::steady_clock::now();
  if (now - g_lastUpdate < std::chrono::milliseconds(50)) return 1;
  g_lastUpdate = now;
  ++g_updates;
  return 1;
}
// The same reading the clock at every call.
int ClockEveryCall(int current, int total) {
  const auto now = std::chrono::steady_clock::now();
  if (now - g_lastUpdate < std::chrono::milliseconds(50)) return 1;
  g_lastUpdate = now;
  ++g_updates;
  return 1;
}

template <typename Callback>
double NanosecondsPerCall(Callback callback, int calls) {
  const double start = WallSeconds();
  int sum = 0;
  for (int i = 0; i < calls; ++i) sum += callback(i, calls);
  const double seconds = WallSeconds() - start;
  if (sum == -1) std::printf(" ");  // keeps the calls
  return seconds / calls * 1e9;
}

int ReadOnce(const std::string& path) {
  const double wall = WallSeconds(), cpu = CpuSeconds();
  CZtNcCodePtrArray array;
  const int result = ReadNcProgram(path.c_str(), array);
  const double wallSeconds = WallSeconds() - wall, cpuSeconds = CpuSeconds() - cpu;
  const Counts c = CountElements(array);
  std::printf(
      "read %s: result %d, %zu elements, %zu arcs, %zu points, %.3f s wall, %.3f s cpu, peak RSS %ld kB\n",
      path.c_str(), result, c.elements, c.arcs, c.points, wallSeconds, cpuSeconds, PeakRssKb());
  return result == 1 ? 0 : 1;
}

int Benchmark(int runs) {
  char folder[] = "/tmp/bench_nc_read.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string path = std::string(folder) + "/program.nc";
  int generatedArcs = 0;
  const std::string error = WriteProgram(path, &generatedArcs);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto bytes = std::filesystem::file_size(path);
  std::printf("program: %d lines, %.1f MB, %d arc lines (%.1f %%)\n", kLines, bytes / 1e6, generatedArcs,
              100.0 * generatedArcs / kLines);

  std::vector<double> wall, cpu;
  Counts counts;
  size_t elementBytes = 0, textBytes = 0, pointBytes = 0, slotBytes = 0;
  Deviation worst;
  for (int run = 0; run < runs; ++run) {
    CZtNcCodePtrArray array;
    const double w = WallSeconds(), c = CpuSeconds();
    const int result = ReadNcProgram(path.c_str(), array);
    wall.push_back(WallSeconds() - w);
    cpu.push_back(CpuSeconds() - c);
    if (result != 1) {
      std::fprintf(stderr, "read failed: %d\n", result);
      return 1;
    }
    if (run == 0) {
      counts = CountElements(array);
      elementBytes = array.ElementBytes();
      textBytes = array.TextBytes();
      pointBytes = array.PointBytes();
      slotBytes = array.codes.capacity() * sizeof(CZtNcCode*);
      worst = RecurrenceDeviation(array);
    }
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf(
      "read into elements with polylines (%d runs): wall min %.3f s median %.3f s, cpu min %.3f s median "
      "%.3f s\n",
      runs, wall.front(), wall[wall.size() / 2], cpu.front(), cpu[cpu.size() / 2]);
  std::printf("  %zu elements, %zu arcs, %zu polyline points; %.1f M lines/s (median wall)\n",
              counts.elements, counts.arcs, counts.points, counts.elements / wall[wall.size() / 2] / 1e6);
  std::printf(
      "memory: elements %.1f MB, texts %.1f MB, element slots %.1f MB, points %.1f MB; total %.1f MB\n",
      elementBytes / 1e6, textBytes / 1e6, slotBytes / 1e6, pointBytes / 1e6,
      (elementBytes + textBytes + slotBytes + pointBytes) / 1e6);
  std::printf(
      "  per element (element, text, slot): %.1f bytes; per polyline point: %.2f bytes (12 of them the "
      "point)\n",
      static_cast<double>(elementBytes + textBytes + slotBytes) / counts.elements,
      static_cast<double>(pointBytes) / counts.points);
  std::printf("  peak RSS of this process so far: %ld kB\n", PeakRssKb());
  std::printf(
      "points from the rotation recurrence vs a sine and cosine per point: worst %.3g mm, %.2f float "
      "spacings\n",
      worst.mm, worst.spacings);

  // Progress: what the per-piece call costs the read.
  constexpr int kCalls = 1'000'000;
  std::printf(
      "progress, %d calls: throttled (clock every 1024th call) %.2f ns/call = %.2f ms; clock every call %.2f "
      "ns/call = %.2f ms\n",
      kCalls, NanosecondsPerCall(ThrottledProgress, kCalls),
      NanosecondsPerCall(ThrottledProgress, kCalls) * kCalls / 1e6,
      NanosecondsPerCall(ClockEveryCall, kCalls), NanosecondsPerCall(ClockEveryCall, kCalls) * kCalls / 1e6);
  std::vector<double> withProgress;
  for (int run = 0; run < std::max(1, runs / 2); ++run) {
    CZtNcCodePtrArray array;
    g_updates = 0;
    const double w = WallSeconds();
    ReadNcProgram(path.c_str(), array, ThrottledProgress);
    withProgress.push_back(WallSeconds() - w);
  }
  std::sort(withProgress.begin(), withProgress.end());
  std::printf("  read with the throttled progress: wall min %.3f s (%ld window updates)\n",
              withProgress.front(), g_updates);

  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--write" && i + 1 < argc) {
      const std::string error = WriteProgram(argv[i + 1], nullptr);
      if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
      return error.empty() ? 0 : 1;
    }
    if (argument == "--read" && i + 1 < argc) return ReadOnce(argv[i + 1]);
    if (argument == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
  }
  return Benchmark(runs);
}
