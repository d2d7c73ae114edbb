#include "geometry/ZtModelEdit.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/ZtMatrix4.h"
#include "geometry/ZtMeshAdjacency.h"

namespace {

// ---- transforms ---------------------------------------------------------------

bool IsFinite(const TZtVector3<float>& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A little inside the largest float, so that the rounding of the per-vertex
// products cannot carry a value past it.
constexpr double kFloatLimit = std::numeric_limits<float>::max() * (1.0 - 1e-6);

// Whether m keeps every finite point of points inside the float range.  An
// affine map takes the box of the points onto a parallelepiped spanned by
// the images of the box's eight corners, so those corners bound every image.
bool StaysInFloatRange(const std::vector<TZtVector3<float>>& points, const double* m) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  double lo[3] = {kInf, kInf, kInf}, hi[3] = {-kInf, -kInf, -kInf};
  for (const TZtVector3<float>& p : points) {
    if (!IsFinite(p)) continue;
    const double c[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
      lo[i] = c[i] < lo[i] ? c[i] : lo[i];
      hi[i] = c[i] > hi[i] ? c[i] : hi[i];
    }
  }
  if (lo[0] > hi[0]) return true;  // no finite point
  for (int corner = 0; corner < 8; ++corner) {
    const double x = corner & 1 ? hi[0] : lo[0], y = corner & 2 ? hi[1] : lo[1],
                 z = corner & 4 ? hi[2] : lo[2];
    for (int row = 0; row < 3; ++row) {
      const double v = m[4 * row] * x + m[4 * row + 1] * y + m[4 * row + 2] * z + m[4 * row + 3];
      if (!(std::fabs(v) <= kFloatLimit)) return false;
    }
  }
  return true;
}

// p = first three rows of m applied to (p, 1), in double, for every finite
// point; points with a non-finite coordinate stay as they are.
void TransformFinitePoints(std::vector<TZtVector3<float>>& points, const double* m) {
  for (TZtVector3<float>& p : points) {
    if (!IsFinite(p)) continue;
    const double x = p.x, y = p.y, z = p.z;
    p.x = static_cast<float>(m[0] * x + m[1] * y + m[2] * z + m[3]);
    p.y = static_cast<float>(m[4] * x + m[5] * y + m[6] * z + m[7]);
    p.z = static_cast<float>(m[8] * x + m[9] * y + m[10] * z + m[11]);
  }
}

ModelEditResult TransformVertices(CZtModel& model, const double* m) {
  if (!StaysInFloatRange(model.vertices, m)) return ModelEditResult::kFailed;
  TransformFinitePoints(model.vertices, m);
  return ModelEditResult::kChanged;
}

void MakeTranslation(double tx, double ty, double tz, double* m) {
  MakeIdentityMatrix(m);
  m[3] = tx;
  m[7] = ty;
  m[11] = tz;
}

// ---- vertex normal averaging ----------------------------------------------------

// Walks the fans of corners around each vertex and writes one normal per
// corner.  Glossary: a fan is the chain of corners at one vertex linked
// through `first` (across the outgoing edge) and `second` (across the
// incoming edge); it is closed when the chain comes round, open otherwise.
class CNormalAverager {
public:
  CNormalAverager(CZtModel& model, double cosLimit)
      : m_model(model),
        m_links(model.cornerLinks.data()),
        m_cornerCount(static_cast<int32_t>(model.cornerLinks.size())),
        m_cosLimit(cosLimit),
        m_done((static_cast<size_t>(m_cornerCount) + 63) / 64, 0) {}

  // Fills out (three entries per triangle, already sized).
  void Run(TZtVector3<float>* out) {
    m_out = out;
    for (int32_t i = 0; i < m_cornerCount; ++i)
      if (!Done(i)) ProcessFanOf(i);
  }

private:
  bool Done(int32_t c) const { return (m_done[static_cast<size_t>(c) >> 6] >> (c & 63)) & 1u; }
  void MarkDone(int32_t c) { m_done[static_cast<size_t>(c) >> 6] |= uint64_t{1} << (c & 63); }

  // A link, or -1 for none (and for a value that is not a corner, which
  // a consistent link array never holds).
  int32_t Checked(int32_t link) const { return link >= 0 && link < m_cornerCount ? link : -1; }
  int32_t First(int32_t c) const { return Checked(m_links[c].first); }
  int32_t Second(int32_t c) const { return Checked(m_links[c].second); }

  TZtVector3<double> FacetNormal(int32_t corner) const {
    const int32_t index = m_model.triangles[static_cast<size_t>(corner / 3)].facetNormalIndex;
    if (index < 0 || static_cast<size_t>(index) >= m_model.facetNormals.size()) return {0.0, 0.0, 1.0};
    return ToDouble(m_model.facetNormals[static_cast<size_t>(index)]);
  }
  bool Smooth(int32_t a, int32_t b) const { return FacetNormal(a).Dot(FacetNormal(b)) > m_cosLimit; }

  // Finds the fan of corner i: following `first` ends at the start of an
  // open fan or comes back to i (closed).
  void ProcessFanOf(int32_t i) {
    int32_t c = i;
    for (int32_t steps = 0;; ++steps) {
      const int32_t next = First(c);
      if (next == -1) return WalkOpenFan(c);
      if (next == i) return WalkClosedFan(i);
      // Links that neither end nor come round (never built that way).
      if (Done(next) || steps > m_cornerCount) return WalkOpenFan(i);
      c = next;
    }
  }

  // Collects the corners from start along `second` into m_fan and marks
  // them done; stops at the end of the chain, or at `until`.
  void Collect(int32_t start, int32_t until) {
    m_fan.clear();
    for (int32_t c = start; c != -1 && c != until && !Done(c); c = Second(c)) {
      m_fan.push_back(c);
      MarkDone(c);
    }
  }

  void WalkOpenFan(int32_t start) {
    Collect(start, -1);
    AssignRuns(false);
  }

  // The circle starts at j = i.first and runs j, i, i.second, ... back to j.
  void WalkClosedFan(int32_t i) {
    const int32_t j = First(i);
    m_fan.clear();
    m_fan.push_back(j);
    MarkDone(j);
    for (int32_t c = i; c != -1 && c != j && !Done(c); c = Second(c)) {
      m_fan.push_back(c);
      MarkDone(c);
    }
    // Only a fan whose `second` walk comes back to j is a circle.
    const int32_t last = m_fan.back();
    AssignRuns(m_fan.size() > 1 && Second(last) == j);
  }

  void Own(int32_t c) { m_out[c] = ToFloat(FacetNormal(c)); }

  // Corners m_fan[from .. to] (wrapping round the end) get normalise(sum).
  void Share(size_t from, size_t to, TZtVector3<double> sum) {
    const TZtVector3<float> normal = ToFloat(sum.Normalize());
    const size_t n = m_fan.size();
    for (size_t k = from;; k = (k + 1) % n) {
      m_out[m_fan[k]] = normal;
      if (k == to) break;
    }
  }

  // Runs of smooth-joined neighbours in m_fan; closed compares the last
  // corner with the first as well.
  void AssignRuns(bool closed) {
    const size_t n = m_fan.size();
    if (n == 1) return Own(m_fan[0]);
    const size_t pairs = closed ? n : n - 1;
    bool open = false;
    size_t runStart = 0;
    TZtVector3<double> sum{0.0, 0.0, 0.0};
    for (size_t k = 0; k < pairs; ++k) {
      const int32_t a = m_fan[k], b = m_fan[(k + 1) % n];
      if (Smooth(a, b)) {
        if (!open) {
          open = true;
          runStart = k;
          sum = FacetNormal(a);
        }
        sum += FacetNormal(b);
      } else if (open) {
        Share(runStart, k, sum);
        open = false;
      } else {
        Own(a);
      }
    }
    if (!closed) {
      if (open)
        Share(runStart, n - 1, sum);
      else
        Own(m_fan[n - 1]);
      return;
    }
    if (!open) return;
    // Every pair was smooth: the first corner's facet is in the sum twice,
    // once from opening the run and once from closing the circle.
    if (runStart == 0) return Share(0, n - 1, sum);
    // The run goes on through the first corner (already in the sum) over
    // the following corners while the pairs stay smooth.
    size_t end = 0;
    while (end + 1 < runStart && Smooth(m_fan[end], m_fan[end + 1])) {
      ++end;
      sum += FacetNormal(m_fan[end]);
    }
    Share(runStart, end, sum);
  }

  const CZtModel& m_model;
  const std::pair<int32_t, int32_t>* m_links;
  const int32_t m_cornerCount;
  const double m_cosLimit;
  std::vector<uint64_t> m_done;
  std::vector<int32_t> m_fan;  // the fan being walked, reused
  TZtVector3<float>* m_out = nullptr;
};

}  // namespace

ModelEditResult TranslateModel(CZtModel* model, const TZtVector3<float>& offset) {
  if (!model || !IsFinite(offset)) return ModelEditResult::kFailed;
  if (offset.x == 0.0f && offset.y == 0.0f && offset.z == 0.0f) return ModelEditResult::kUnchanged;
  double m[16];
  MakeTranslation(offset.x, offset.y, offset.z, m);
  return TransformVertices(*model, m);
}

ModelEditResult RotateModel(CZtModel* model, const TZtVector3<float>& axisStart,
                            const TZtVector3<float>& axisEnd, float angleDegrees) {
  if (!model || !IsFinite(axisStart) || !IsFinite(axisEnd) || !std::isfinite(angleDegrees))
    return ModelEditResult::kFailed;
  if (axisStart == axisEnd) return ModelEditResult::kFailed;
  if (angleDegrees == 0.0f) return ModelEditResult::kUnchanged;
  double rotation[16];
  if (!MakeRotationMatrix(ToDouble(axisEnd) - ToDouble(axisStart), angleDegrees * M_PI / 180.0, rotation))
    return ModelEditResult::kFailed;
  // M = T(start) R T(-start): the axis stays where it is.
  double toOrigin[16], back[16], full[16];
  MakeTranslation(-static_cast<double>(axisStart.x), -static_cast<double>(axisStart.y),
                  -static_cast<double>(axisStart.z), toOrigin);
  MakeTranslation(axisStart.x, axisStart.y, axisStart.z, back);
  MultiplyMatrix4(rotation, toOrigin, full);
  MultiplyMatrix4(back, full, full);
  // Checked before the normals turn, so that a refusal changes nothing.
  if (!StaysInFloatRange(model->vertices, full)) return ModelEditResult::kFailed;
  TransformFinitePoints(model->facetNormals, rotation);
  TransformFinitePoints(model->vertexNormals, rotation);
  TransformFinitePoints(model->vertices, full);
  return ModelEditResult::kChanged;
}

ModelEditResult ScaleModel(CZtModel* model, float factor) {
  if (!model || !(factor > 0.0f) || !std::isfinite(factor)) return ModelEditResult::kFailed;
  if (factor == 1.0f) return ModelEditResult::kUnchanged;
  double m[16];
  MakeIdentityMatrix(m);
  m[0] = m[5] = m[10] = factor;
  return TransformVertices(*model, m);
}

bool AverageVertexNormals(CZtModel* model, float maxAngleDegrees) {
  if (!model || !PrepareCornerLinks(model)) return false;
  const size_t triangleCount = model->triangles.size();
  const double cosLimit = std::cos(static_cast<double>(maxAngleDegrees) * M_PI / 180.0);
  std::vector<TZtVector3<float>> normals(3 * triangleCount, TZtVector3<float>{0.0f, 0.0f, 0.0f});
  CNormalAverager(*model, cosLimit).Run(normals.data());
  model->vertexNormals.swap(normals);
  for (size_t t = 0; t < triangleCount; ++t) {
    const auto first = static_cast<int32_t>(3 * t);
    model->triangles[t].normalIndex[0] = first;
    model->triangles[t].normalIndex[1] = first + 1;
    model->triangles[t].normalIndex[2] = first + 2;
  }
  return true;
}
