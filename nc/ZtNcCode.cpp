#include "nc/ZtNcCode.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <utility>

// ---- the layout that NC check plug-ins read ---------------------------------
// offsetof on a polymorphic class is conditionally supported; g++ and clang
// give the Itanium layout, which is the point of these checks.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(void*) == 8, "the plug-in layout is pinned for 64-bit builds");
static_assert(sizeof(CZtNcPoint) == sizeof(NcPoint3) && offsetof(CZtNcPoint, z) == offsetof(NcPoint3, z));
static_assert(sizeof(CZtNcCode) == sizeof(NcCode));
static_assert(offsetof(CZtNcCode, text) == offsetof(NcCode, text));
static_assert(offsetof(CZtNcCode, modalFlags) == offsetof(NcCode, modalFlags));
static_assert(offsetof(CZtNcCode, wordFlags) == offsetof(NcCode, wordFlags));
static_assert(offsetof(CZtNcCode, feedrate) == offsetof(NcCode, feedrate));
static_assert(offsetof(CZtNcCode, end) == offsetof(NcCode, end));
static_assert(sizeof(CZtNcCodeLine) == sizeof(NcCode));
static_assert(offsetof(CZtNcCodeArc, text) == offsetof(NcCodeArc, code.text));
static_assert(offsetof(CZtNcCodeArc, end) == offsetof(NcCodeArc, code.end));
static_assert(offsetof(CZtNcCodeArc, centre) == offsetof(NcCodeArc, centre));
static_assert(offsetof(CZtNcCodeArc, radius) == offsetof(NcCodeArc, radius));
static_assert(offsetof(CZtNcCodeArc, startAngle) == offsetof(NcCodeArc, startAngle));
static_assert(offsetof(CZtNcCodeArc, sweepAngle) == offsetof(NcCodeArc, sweepAngle));
static_assert(offsetof(CZtNcCodeArc, points) == offsetof(NcCodeArc, pointsBegin));
static_assert(sizeof(CZtNcPolyline) == 3 * sizeof(void*) &&
              offsetof(CZtNcCodeArc, points) + offsetof(CZtNcPolyline, last) ==
                  offsetof(NcCodeArc, pointsEnd) &&
              offsetof(CZtNcCodeArc, points) + offsetof(CZtNcPolyline, capacityEnd) ==
                  offsetof(NcCodeArc, pointsCapacityEnd));
static_assert(sizeof(std::vector<CZtNcCode*>) == 3 * sizeof(void*));
static_assert(offsetof(CZtNcCodePtrArray, codes) == offsetof(NcCodePtrArray, codesBegin));
static_assert(offsetof(CZtNcCodePtrArray, startPoint) == offsetof(NcCodePtrArray, startPoint));
static_assert(offsetof(CZtNcCodePtrArray, rapidFeedrate) == offsetof(NcCodePtrArray, rapidFeedrate));
static_assert(offsetof(CZtNcCodePtrArray, arcPrecision) == offsetof(NcCodePtrArray, arcPrecision));
static_assert(offsetof(CZtNcCodePtrArray, leastInputIncrement) ==
              offsetof(NcCodePtrArray, leastInputIncrement));
#pragma GCC diagnostic pop

namespace {

constexpr double kPi = std::numbers::pi;

// Widens [min, max] by p per component.  A NaN never widens.
void Widen(CZtNcPoint& min, CZtNcPoint& max, const CZtNcPoint& p) {
  if (p.x < min.x) min.x = p.x;
  if (p.y < min.y) min.y = p.y;
  if (p.z < min.z) min.z = p.z;
  if (p.x > max.x) max.x = p.x;
  if (p.y > max.y) max.y = p.y;
  if (p.z > max.z) max.z = p.z;
}

// The three axes of a plane as indices into x, y, z: the one the sine of
// the plane angle runs along, the one its cosine runs along, and the
// normal (axial) one.
struct PlaneAxes {
  int sine, cosine, normal;
};
PlaneAxes AxesOf(ENcPlane plane) {
  switch (plane) {
    case ENcPlane::kZX:
      return {2, 0, 1};
    case ENcPlane::kYZ:
      return {1, 2, 0};
    default:
      return {0, 1, 2};
  }
}

float& Component(CZtNcPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
float Component(const CZtNcPoint& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

size_t PhysicalMemory() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return size_t{8} << 30;
  return static_cast<size_t>(pages) * static_cast<size_t>(pageSize);
}

}  // namespace

ENcPlane NcPlaneOf(int32_t modalFlags) {
  if (modalFlags & NC_MODAL_G17) return ENcPlane::kXY;
  if (modalFlags & NC_MODAL_G18) return ENcPlane::kZX;
  if (modalFlags & NC_MODAL_G19) return ENcPlane::kYZ;
  return ENcPlane::kXY;
}

double PlaneAngle(const CZtNcPoint& centre, const CZtNcPoint& point, int32_t modalFlags) {
  const CZtNcPoint d = point - centre;
  const PlaneAxes axes = AxesOf(NcPlaneOf(modalFlags));
  const double s = Component(d, axes.sine);    // the angle grows towards this axis
  const double c = Component(d, axes.cosine);  // and is measured from this one
  if (s == 0.0 && c == 0.0) return 0.0;
  const double v = std::clamp(c / std::sqrt(s * s + c * c), -1.0, 1.0);
  const double angle = std::acos(v);
  return s < 0.0 ? -angle : angle;
}

double SweepAngle(int direction, double startAngle, double endAngle) {
  double s = endAngle - startAngle;
  if (direction == 1) {
    if (s < 0.0) s += 2.0 * kPi;
  } else if (direction == 2) {
    if (s > 0.0) s -= 2.0 * kPi;
  } else {
    s = 0.0;
  }
  return s;
}

// ---- line ----------------------------------------------------------------------

float CZtNcCodeLine::GetLength(const CZtNcPoint& prev) const {
  const CZtNcPoint d = end - prev;
  return static_cast<float>(std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y +
                                      static_cast<double>(d.z) * d.z));
}

void CZtNcCodeLine::GetBoundingBox(const CZtNcPoint& prev, CZtNcPoint& min, CZtNcPoint& max) const {
  min = max = prev;
  Widen(min, max, end);
}

// ---- arc -----------------------------------------------------------------------

float CZtNcCodeArc::GetLength(const CZtNcPoint& prev) const {
  const int normal = AxesOf(NcPlaneOf(modalFlags)).normal;
  const double axial = static_cast<double>(Component(end, normal)) - Component(centre, normal);
  const double around = static_cast<double>(radius) * sweepAngle;
  const double square = around * around + axial * axial;
  return square > 0.0 ? static_cast<float>(std::sqrt(square)) : 0.0f;
}

void CZtNcCodeArc::GetBoundingBox(const CZtNcPoint& prev, CZtNcPoint& min, CZtNcPoint& max) const {
  min = max = prev;
  Widen(min, max, end);
  const double a = startAngle;
  const double b = static_cast<double>(startAngle) + sweepAngle;
  const double lo = std::min(a, b), hi = std::max(a, b);
  const PlaneAxes axes = AxesOf(NcPlaneOf(modalFlags));
  // Plane angle q = k * pi/2 points along +cosine (k = 0), +sine (1),
  // -cosine (2), -sine (3), modulo 4.  Each extreme point widens the box by
  // comparison, so the box never shrinks below the move's own end points.
  for (int k = -7; k <= 7; ++k) {
    const double q = k * (kPi / 2.0);
    if (!(lo < q && q < hi)) continue;
    const int quarter = ((k % 4) + 4) % 4;
    const int axis = (quarter % 2 == 0) ? axes.cosine : axes.sine;
    const float sign = quarter < 2 ? 1.0f : -1.0f;
    const float value = Component(centre, axis) + sign * radius;
    if (sign > 0.0f) {
      float& m = Component(max, axis);
      if (value > m) m = value;
    } else {
      float& m = Component(min, axis);
      if (value < m) m = value;
    }
  }
}

void CZtNcCodeArc::Translate(const CZtNcPoint& offset) {
  end += offset;
  centre += offset;
  for (CZtNcPoint* p = points.first; p != points.last; ++p) *p += offset;
}

uint32_t CZtNcCodeArc::ChordCount(float precision) const {
  const double r = std::fabs(static_cast<double>(radius));
  const double p = precision;
  if (!std::isfinite(r) || !std::isfinite(sweepAngle) || r == 0.0 || p >= r) return 3;
  // 2 acos(1 - p/r) is the angle of a chord whose sagitta is p.  Written as
  // 4 asin(sqrt(p / 2r)) it stays exact and positive for any radius: 1 - p/r
  // rounds to 1 for radii of tens of metres in float (and of 1e16 in
  // double), which would make the angle 0 and the count infinite.
  const double chordAngle = 4.0 * std::asin(std::sqrt(p / (2.0 * r)));
  const double half = std::fabs(static_cast<double>(sweepAngle)) / chordAngle + 0.5;
  if (!(half < kNcMaxArcChords - 1)) return kNcMaxArcChords;
  return static_cast<uint32_t>(half) + 1;
}

namespace {

// The circle's points 1 ... chords - 1 of an arc in one plane: along the
// plane angle's sine axis a = ca + r sin, along its cosine axis b = cb + r
// cos, and along the normal n rising by rise per point.
//
// The point at angle start + i * step comes from the one four places before
// it by a rotation through 4 * step: two products per coordinate instead of
// a sine and a cosine per point, in four independent lanes so that the
// processor need not wait for one rotation to finish before the next.  In
// double the rotation drifts by about 1e-16 per step, far below the float
// the point is stored in.
template <ENcPlane kPlane>
void FillCircle(CZtNcPoint* out, uint32_t chords, double ca, double cb, double cn, double r, double rise,
                double start, double step) {
  const double stepSin = std::sin(step), stepCos = std::cos(step);
  double sine[4], cosine[4];
  sine[0] = std::sin(start + step);
  cosine[0] = std::cos(start + step);
  for (int k = 1; k < 4; ++k) {
    sine[k] = sine[k - 1] * stepCos + cosine[k - 1] * stepSin;
    cosine[k] = cosine[k - 1] * stepCos - sine[k - 1] * stepSin;
  }
  // A rotation through 4 * step, from the double angles of step.
  const double sin2 = 2 * stepSin * stepCos, cos2 = stepCos * stepCos - stepSin * stepSin;
  const double sin4 = 2 * sin2 * cos2, cos4 = cos2 * cos2 - sin2 * sin2;
  const auto put = [&](uint32_t i, double s, double c) {
    const float a = static_cast<float>(ca + r * s), b = static_cast<float>(cb + r * c);
    const float n = static_cast<float>(cn + i * rise);
    if constexpr (kPlane == ENcPlane::kXY)
      out[i - 1] = {a, b, n};
    else if constexpr (kPlane == ENcPlane::kZX)
      out[i - 1] = {b, n, a};
    else
      out[i - 1] = {n, a, b};
  };
  uint32_t i = 1;
  for (; i + 3 < chords; i += 4) {
    for (int k = 0; k < 4; ++k) {
      put(i + k, sine[k], cosine[k]);
      const double next = sine[k] * cos4 + cosine[k] * sin4;
      cosine[k] = cosine[k] * cos4 - sine[k] * sin4;
      sine[k] = next;
    }
  }
  for (int k = 0; i < chords; ++i, ++k) put(i, sine[k], cosine[k]);
}

}  // namespace

void CZtNcCodeArc::ComputePolyline(uint32_t chords, CZtNcPoint* out) const {
  const ENcPlane plane = NcPlaneOf(modalFlags);
  const PlaneAxes axes = AxesOf(plane);
  const double step = sweepAngle / static_cast<float>(chords);  // the step in float, as stored angles are
  const double ca = Component(centre, axes.sine), cb = Component(centre, axes.cosine);
  const double cn = Component(centre, axes.normal);
  const double rise = (static_cast<double>(Component(end, axes.normal)) - cn) / chords;
  switch (plane) {
    case ENcPlane::kZX:
      FillCircle<ENcPlane::kZX>(out, chords, ca, cb, cn, radius, rise, startAngle, step);
      break;
    case ENcPlane::kYZ:
      FillCircle<ENcPlane::kYZ>(out, chords, ca, cb, cn, radius, rise, startAngle, step);
      break;
    default:
      FillCircle<ENcPlane::kXY>(out, chords, ca, cb, cn, radius, rise, startAngle, step);
      break;
  }
  out[chords - 1] = end;
}

uint32_t CZtNcCodeArc::PreparePolyline(float precision) {
  if (!(precision > 0.0f)) {
    points.last = points.first;
    return 0;
  }
  const uint32_t chords = ChordCount(precision);
  if (chords > static_cast<size_t>(points.capacityEnd - points.first)) {
    if (!m_pointStore) throw std::bad_alloc();
    auto* storage =
        static_cast<CZtNcPoint*>(m_pointStore->Allocate(chords * sizeof(CZtNcPoint), alignof(CZtNcPoint)));
    points.first = storage;
    points.capacityEnd = storage + chords;
  }
  points.last = points.first + chords;
  return chords;
}

void CZtNcCodeArc::BuildPolyline(float precision) {
  PreparePolyline(precision);
  FillPolyline();
}

// ---- array ---------------------------------------------------------------------

CZtNcCodePtrArray::CZtNcCodePtrArray() : m_memoryLimit(PhysicalMemory() / 2), m_memoryLeft(m_memoryLimit) {}

CZtNcCodePtrArray::~CZtNcCodePtrArray() { Clear(); }

void CZtNcCodePtrArray::Clear() {
  for (CZtNcCode* code : codes) code->~CZtNcCode();
  codes.clear();
  codes.shrink_to_fit();
  m_memoryLeft += m_codesCharged;
  m_codesCharged = 0;
  m_elements.Release();
  m_texts.Release();
  m_points.Release();
}

void CZtNcCodePtrArray::SetMemoryLimit(size_t bytes) {
  const size_t inUse = m_memoryLimit - m_memoryLeft;
  m_memoryLimit = bytes;
  m_memoryLeft = bytes > inUse ? bytes - inUse : 0;
}

void CZtNcCodePtrArray::Reserve(size_t count) {
  // Every element needs its slot and at least a plain element.
  const size_t wanted = codes.size() + count;
  if (wanted <= codes.capacity()) return;
  const size_t room = m_memoryLeft + m_codesCharged;
  if (count > room / (sizeof(CZtNcCode*) + sizeof(CZtNcCode)) ||
      wanted > (room - count * sizeof(CZtNcCode)) / sizeof(CZtNcCode*))
    throw std::bad_alloc();
  codes.reserve(wanted);
  m_memoryLeft = room - codes.capacity() * sizeof(CZtNcCode*);
  m_codesCharged = codes.capacity() * sizeof(CZtNcCode*);
}

const char* CZtNcCodePtrArray::CopyText(std::string_view text) {
  char* copy = static_cast<char*>(m_texts.Allocate(text.size() + 1, 1));
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

CZtNcCode* CZtNcCodePtrArray::AppendCode(std::string_view text, int32_t modalFlags, int32_t wordFlags,
                                         float feedrate, const CZtNcPoint& end) {
  if (codes.size() == codes.capacity()) Reserve(std::max<size_t>(16, codes.size()));
  const char* copy = CopyText(text);
  auto* code = new (m_elements.Allocate(sizeof(CZtNcCode), alignof(CZtNcCode)))
      CZtNcCode(copy, modalFlags, wordFlags, feedrate, end);
  codes.push_back(code);
  return code;
}

CZtNcCodeLine* CZtNcCodePtrArray::AppendLine(std::string_view text, int32_t modalFlags, int32_t wordFlags,
                                             float feedrate, const CZtNcPoint& end) {
  if (codes.size() == codes.capacity()) Reserve(std::max<size_t>(16, codes.size()));
  const char* copy = CopyText(text);
  auto* line = new (m_elements.Allocate(sizeof(CZtNcCodeLine), alignof(CZtNcCodeLine)))
      CZtNcCodeLine(copy, modalFlags, wordFlags, feedrate, end);
  codes.push_back(line);
  return line;
}

CZtNcCodeArc* CZtNcCodePtrArray::AppendArc(std::string_view text, int32_t modalFlags, int32_t wordFlags,
                                           float feedrate, const CZtNcPoint& end, const CZtNcPoint& centre,
                                           float radius, float startAngle, float sweepAngle) {
  if (codes.size() == codes.capacity()) Reserve(std::max<size_t>(16, codes.size()));
  const char* copy = CopyText(text);
  auto* arc = new (m_elements.Allocate(sizeof(CZtNcCodeArc), alignof(CZtNcCodeArc))) CZtNcCodeArc(
      copy, modalFlags, wordFlags, feedrate, end, centre, radius, startAngle, sweepAngle, &m_points);
  codes.push_back(arc);
  return arc;
}

void CZtNcCodePtrArray::SetArcPrecision(float p) {
  // All polylines go into fresh storage that replaces the old one only when
  // everything fitted, so a failure leaves the array as it was and repeated
  // changes do not pile up old points.
  std::vector<std::pair<CZtNcCodeArc*, uint32_t>> arcs;  // with their chord counts
  size_t total = 0;
  for (CZtNcCode* code : codes)
    if (code->GetCodeType() == NC_CODE_TYPE_ARC) {
      auto* arc = static_cast<CZtNcCodeArc*>(code);
      const uint32_t chords = p > 0.0f ? arc->ChordCount(p) : 0;
      arcs.emplace_back(arc, chords);
      total += chords;
    }
  CZtNcArena fresh(&m_memoryLeft);
  CZtNcPoint* next = nullptr;
  if (total > 0) {
    if (total > SIZE_MAX / sizeof(CZtNcPoint)) throw std::bad_alloc();
    next = static_cast<CZtNcPoint*>(fresh.Allocate(total * sizeof(CZtNcPoint), alignof(CZtNcPoint)));
  }
  for (auto [arc, chords] : arcs) {
    if (chords > 0) arc->ComputePolyline(chords, next);
    arc->points = {next, next + chords, next + chords};
    if (next) next += chords;
  }
  m_points.Swap(fresh);
  arcPrecision = p;
}

void CZtNcCodePtrArray::SetRapidFeedrate(float f) {
  rapidFeedrate = f;
  for (CZtNcCode* code : codes)
    if (code->modalFlags & NC_MODAL_G00) code->feedrate = f;
}

void CZtNcCodePtrArray::SetMachiningStartPoint(const CZtNcPoint& p) {
  const CZtNcPoint delta = p - startPoint;
  startPoint = p;
  CZtNcPoint ref = startPoint;
  int given = 0;
  constexpr int kAllAxes = NC_WORD_X | NC_WORD_Y | NC_WORD_Z;
  for (CZtNcCode* code : codes) {
    given |= code->wordFlags & kAllAxes;
    CZtNcPoint offset{0.0f, 0.0f, 0.0f};
    if (code->modalFlags & NC_MODAL_G91) {
      offset = delta;
    } else {
      // Absolute, or no distance mode yet: the axes not named so far
      // follow the reference point.
      if ((code->modalFlags & NC_MODAL_G90) && given == kAllAxes) break;
      if (!(given & NC_WORD_X)) offset.x = ref.x - code->end.x;
      if (!(given & NC_WORD_Y)) offset.y = ref.y - code->end.y;
      if (!(given & NC_WORD_Z)) offset.z = ref.z - code->end.z;
    }
    code->Translate(offset);
    ref = code->end;
  }
}

namespace {

// The bucket of G00, G01, G02, G03 that an element's time and travel count
// in: the first motion bit it holds, or -1 for none.
int MotionBucket(int32_t modalFlags) {
  if (modalFlags & NC_MODAL_G00) return 0;
  if (modalFlags & NC_MODAL_G01) return 1;
  if (modalFlags & NC_MODAL_G02) return 2;
  if (modalFlags & NC_MODAL_G03) return 3;
  return -1;
}

}  // namespace

std::array<float, 4> CZtNcCodePtrArray::GetTimeTotals() const {
  double sums[4] = {0, 0, 0, 0};
  CZtNcPoint prev = startPoint;
  for (const CZtNcCode* code : codes) {
    const int bucket = MotionBucket(code->modalFlags);
    if (bucket >= 0 && code->feedrate != 0.0f)
      sums[bucket] += static_cast<double>(code->GetLength(prev)) / code->feedrate * 60.0;
    prev = code->end;
  }
  return {static_cast<float>(sums[0]), static_cast<float>(sums[1]), static_cast<float>(sums[2]),
          static_cast<float>(sums[3])};
}

std::array<float, 4> CZtNcCodePtrArray::GetLengthTotals() const {
  double sums[4] = {0, 0, 0, 0};
  CZtNcPoint prev = startPoint;
  for (const CZtNcCode* code : codes) {
    const int bucket = MotionBucket(code->modalFlags);
    if (bucket >= 0) sums[bucket] += code->GetLength(prev);
    prev = code->end;
  }
  return {static_cast<float>(sums[0]), static_cast<float>(sums[1]), static_cast<float>(sums[2]),
          static_cast<float>(sums[3])};
}

void CZtNcCodePtrArray::GetPathBoundingBox(CZtNcPoint& min, CZtNcPoint& max) const {
  min = max = startPoint;
  CZtNcPoint prev = startPoint;
  for (const CZtNcCode* code : codes) {
    CZtNcPoint mi, ma;
    code->GetBoundingBox(prev, mi, ma);
    Widen(min, max, mi);
    Widen(min, max, ma);
    prev = code->end;
  }
}
