/*
 * Compares tool settings and builds the triangle mesh of a revolved cutter. BuildCutterProfile
 * traces the cutter's outline as points in the XZ half plane, and BuildRevolvedModel turns that
 * outline about Z into a closed-bottom mesh. ToolChordCount sets how finely both steps subdivide,
 * from the requested precision.
 */
#include "nc/ToolModelSetting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool CToolModelSetting::operator==(const CToolModelSetting& o) const {
  // Floats are compared with ==, so a NaN dimension makes a setting unequal even to itself.
  return toolName == o.toolName && zMove == o.zMove && effectiveLength == o.effectiveLength &&
         overhangLength == o.overhangLength && holderLength == o.holderLength && toolIsFile == o.toolIsFile &&
         shankIsFile == o.shankIsFile && holderIsFile == o.holderIsFile && toolFileName == o.toolFileName &&
         shankFileName == o.shankFileName && holderFileName == o.holderFileName &&
         toolDiameter == o.toolDiameter && shankDiameter == o.shankDiameter &&
         holderDiameter == o.holderDiameter && cornerR == o.cornerR && taperAngle == o.taperAngle;
}

int ToolChordCount(double angle, double r, double precision, int cap) {
  if (!(r > 0.0) || precision >= r) return 3;
  // 2 acos(1 - p/r) is the angle of a chord whose sagitta is p.  A precision
  // of 0 or less, or one so small against r that 1 - p/r rounds to 1, gives
  // an angle of 0: the cap stands for the infinite count.
  const double chordAngle = 2.0 * std::acos(std::clamp(1.0 - precision / r, -1.0, 1.0));
  // The + 0.5 followed by truncation rounds to the nearest count. Example: r 1, p 0.01 gives a
  // chord angle of about 0.283, so a quarter circle is 1.571 / 0.283 + 0.5 = 6.05, which returns
  // 7.
  const double count = angle / chordAngle + 0.5;
  // Written negated so that an infinite or NaN count also returns cap.
  if (!(count < cap - 1)) return cap;
  return static_cast<int>(count) + 1;
}

std::vector<TZtVector3<float>> BuildCutterProfile(float diameter, float cornerR, float taperAngle,
                                                  float length, float precision) {
  std::vector<TZtVector3<float>> profile;
  if (diameter == 0.0f && cornerR == 0.0f && taperAngle == 0.0f) return profile;
  if (!std::isfinite(diameter) || !std::isfinite(cornerR) || !std::isfinite(taperAngle) ||
      !std::isfinite(length))
    return profile;

  const double R = std::max(0.0, diameter / 2.0);
  // Capping the corner at the radius turns any cornerR of at least R into a ball end.
  const double r = std::min(R, static_cast<double>(cornerR));
  const double taper = std::clamp(static_cast<double>(taperAngle), 0.0, 45.0) * std::numbers::pi / 180.0;
  const double top = std::max(r, static_cast<double>(length));

  profile.push_back({0.0f, 0.0f, 0.0f});
  // This is the flat bottom from the centre to where the corner starts. A ball end has no flat
  // bottom.
  if (R - r > 0.0) profile.push_back({static_cast<float>(R - r), 0.0f, 0.0f});
  if (r > 0.0) {
    const int m = ToolChordCount(std::numbers::pi / 2.0, r, precision, kToolMaxCornerChords);
    for (int k = 1; k <= m; ++k) {
      // k starts at 1 because the point at t = 0 is already in the profile. Example: R 5, r 2 ends
      // at t = pi/2 with (5, 0, 2).
      const double t = k * (std::numbers::pi / 2.0) / m;
      profile.push_back(
          {static_cast<float>(R - r + r * std::sin(t)), 0.0f, static_cast<float>(r - r * std::cos(t))});
    }
  }
  // The side rises from height r to top and widens by tan(taper) per unit of height.
  if (top > r)
    profile.push_back({static_cast<float>(R + std::tan(taper) * (top - r)), 0.0f, static_cast<float>(top)});

  // Dimensions near the float range overflow on the way (1e38 + taper):
  // a part that cannot be placed in float is no part.
  for (const auto& p : profile)
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) return {};
  return profile;
}

std::unique_ptr<CZtModel> BuildRevolvedModel(const std::vector<TZtVector3<float>>& profile, float precision) {
  const size_t m = profile.size();
  if (m < 2) return nullptr;

  // Sectors are counted for the last profile point, so its ring meets the precision.
  const double R = std::fabs(static_cast<double>(profile.back().x));
  const int n = ToolChordCount(2.0 * std::numbers::pi, R, precision, kToolMaxSectors);
  const double step = 2.0 * std::numbers::pi / n;

  auto model = std::make_unique<CZtModel>();
  const size_t ring = m - 1;  // vertices per sector
  model->vertices.reserve(n * ring + 1);
  for (int k = 0; k < n; ++k) {
    const double c = std::cos(k * step), s = std::sin(k * step);
    // Profile point 0 is left out here. The single apex added below takes its place, at the origin
    // where BuildCutterProfile puts it.
    for (size_t j = 1; j < m; ++j)
      model->vertices.push_back(
          {static_cast<float>(c * profile[j].x), static_cast<float>(s * profile[j].x), profile[j].z});
  }
  const int32_t apex = static_cast<int32_t>(model->vertices.size());
  model->vertices.push_back({0.0f, 0.0f, 0.0f});

  // Gives the vertex index of profile point j in sector k.
  auto vertexAt = [ring](int k, size_t j) { return static_cast<int32_t>(k * ring + (j - 1)); };
  // Each sector has one fan triangle plus two triangles for each of the m - 2 segments.
  model->triangles.reserve(static_cast<size_t>(n) * (1 + 2 * (m - 2)));
  model->facetNormals.reserve(model->triangles.capacity());
  auto addTriangle = [&model](int32_t a, int32_t b, int32_t c) {
    CZtIndexedTriangle t;
    t.vertexIndex[0] = a;
    t.vertexIndex[1] = b;
    t.vertexIndex[2] = c;
    // Every triangle gets its own normal, at the same index as the triangle.
    t.facetNormalIndex = static_cast<int32_t>(model->facetNormals.size());
    model->facetNormals.push_back(
        CZtModel::FacetNormalOf(model->vertices[a], model->vertices[b], model->vertices[c]));
    model->triangles.push_back(t);
  };
  for (int k = 0; k < n; ++k) {
    // Sector n - 1 joins back to sector 0, which closes the surface around.
    const int next = (k + 1) % n;
    addTriangle(vertexAt(k, 1), apex, vertexAt(next, 1));
    for (size_t j = 1; j + 1 < m; ++j) {
      addTriangle(vertexAt(k, j + 1), vertexAt(k, j), vertexAt(next, j + 1));
      addTriangle(vertexAt(k, j), vertexAt(next, j), vertexAt(next, j + 1));
    }
  }

  auto* group = new CZtGroup;
  group->model = model.get();
  // The group lists every triangle of the model, in order.
  group->triangleIndices.resize(model->triangles.size());
  for (size_t i = 0; i < model->triangles.size(); ++i) group->triangleIndices[i] = static_cast<uint32_t>(i);
  model->groups.push_back(group);
  return model;
}
