// The generated NC program of the benchmarks: 1,000,000 lines (about
// 29 MB) with about 40 % arcs, mixing what real CAM output holds: pockets of
// G01 moves, G17 arcs with I/J of radius 1 to 20 mm in both directions, G18
// and G19 arcs, helices, full circles from I alone, G91 stretches with
// integer words, comments and tool changes.  The same seed gives the same
// program every time.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>

namespace ncbench {

constexpr int kLines = 1'000'000;
constexpr double kPi = std::numbers::pi;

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

inline void CProgramWriter::Write() {
  Line("%");
  Line("O1234 (GENERATED POCKETS)");
  Line("G90 G17 G21 G40 G49 G80");
  while (m_count < kLines) {
    if (m_count % 50000 < 10) ToolChange();
    Pocket();
  }
}

inline void CProgramWriter::ToolChange() {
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
inline void CProgramWriter::ArcInPlane(int plane, bool clockwise, double radius, double sweep, double rise) {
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

inline void CProgramWriter::Pocket() {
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

inline std::string WriteProgram(const std::string& path, int* arcs) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return "cannot write " + path;
  CProgramWriter writer(file);
  writer.Write();
  if (arcs) *arcs = writer.arcs;
  return std::fclose(file) == 0 ? "" : "cannot write " + path;
}

}  // namespace ncbench
