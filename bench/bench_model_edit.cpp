// Model edits on a large mesh: vertex-normal averaging and the corner-link
// build it stands on, and translate, rotate and scale.
//
//   bench_model_edit [facets] [repetitions]
//
// facets (default 2000000) is rounded to a closed UV sphere of 2000 slices,
// held as the STL import leaves it (three unshared vertices per facet).
// Each figure is the best of `repetitions` (default 3) runs, wall and CPU.
//
// - links: PrepareCornerLinks on a fresh model (vertex merge, then corner links)
// - averaging: AverageVertexNormals at 30 degrees with the links already there,
//   and the same from a fresh model (links included), as the dialog's first run
// - translate, rotate, scale: on the merged model (one vertex per corner
//   position) and on a fresh one (three per facet)
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "geometry/ZtMeshAdjacency.h"
#include "geometry/ZtModelEdit.h"
#include "support/TestSupport.h"

namespace {

using testsupport::Facet;
using Clock = std::chrono::steady_clock;

double ProcessCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Wall and CPU seconds: the machine may be shared, so CPU time is printed beside.
struct Times {
  double wall = 1e30, cpu = 1e30;
  Times Min(const Times& o) const { return {std::min(wall, o.wall), std::min(cpu, o.cpu)}; }
};

Times Measure(const std::function<void()>& work) {
  const Clock::time_point start = Clock::now();
  const double cpu = ProcessCpuSeconds();
  work();
  return {std::chrono::duration<double>(Clock::now() - start).count(), ProcessCpuSeconds() - cpu};
}

// Closed UV sphere of radius 50 mm, wound outwards: 2 * slices * (stacks - 1)
// facets; shared points are bit-identical, the poles exact.
std::vector<Facet> SphereFacets(int slices, int stacks) {
  auto point = [&](int i, int j) -> std::array<float, 3> {
    if (i == 0) return {0, 0, 50};
    if (i == stacks) return {0, 0, -50};
    const double theta = M_PI * i / stacks, phi = 2 * M_PI * (j % slices) / slices;
    return {static_cast<float>(50 * std::sin(theta) * std::cos(phi)),
            static_cast<float>(50 * std::sin(theta) * std::sin(phi)),
            static_cast<float>(50 * std::cos(theta))};
  };
  std::vector<Facet> facets;
  facets.reserve(2 * static_cast<std::size_t>(slices) * (stacks - 1));
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      const auto a = point(i, j), b = point(i + 1, j), c = point(i, j + 1), d = point(i + 1, j + 1);
      if (i != 0) facets.push_back({a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]});
      if (i != stacks - 1) facets.push_back({c[0], c[1], c[2], b[0], b[1], b[2], d[0], d[1], d[2]});
    }
  return facets;
}

void Print(const char* label, const Times& t) {
  std::printf("  %-44s %8.3f s wall, %8.3f s CPU\n", label, t.wall, t.cpu);
}

bool Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "bench_model_edit: %s failed\n", what);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  const long wanted = argc > 1 ? std::atol(argv[1]) : 2000000;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  constexpr int kSlices = 2000;
  const int stacks = static_cast<int>(std::max(2L, wanted / (2 * kSlices) + 1));
  const std::vector<Facet> facets = SphereFacets(kSlices, stacks);
  std::printf("bench_model_edit: UV sphere, %zu facets, best of %d\n", facets.size(), repetitions);

  Times merge, links, prepare, average, averageFresh;
  Times translate, rotate, scale, translateFresh, rotateFresh, scaleFresh;
  std::size_t merged = 0;
  bool ok = true;
  for (int r = 0; r < repetitions && ok; ++r) {
    {
      auto model = testsupport::StlStyleModel(facets);
      merge = merge.Min(Measure([&] { ok &= Check(MergeCoincidentVertices(model.get()), "merge"); }));
      links = links.Min(Measure([&] { ok &= Check(BuildCornerLinks(model.get()), "links"); }));
    }
    auto model = testsupport::StlStyleModel(facets);
    prepare = prepare.Min(Measure([&] { ok &= Check(PrepareCornerLinks(model.get()), "prepare"); }));
    merged = model->vertices.size();
    average = average.Min(Measure([&] { ok &= Check(AverageVertexNormals(model.get(), 30), "average"); }));
    translate = translate.Min(Measure([&] {
      ok &= Check(TranslateModel(model.get(), {1.5f, -2, 3}) == ModelEditResult::kChanged, "translate");
    }));
    rotate = rotate.Min(Measure([&] {
      ok &= Check(RotateModel(model.get(), {1, 2, 3}, {4, -5, 6}, 33) == ModelEditResult::kChanged, "rotate");
    }));
    scale = scale.Min(
        Measure([&] { ok &= Check(ScaleModel(model.get(), 1.25f) == ModelEditResult::kChanged, "scale"); }));

    auto fresh = testsupport::StlStyleModel(facets);
    translateFresh = translateFresh.Min(Measure([&] { TranslateModel(fresh.get(), {1.5f, -2, 3}); }));
    rotateFresh = rotateFresh.Min(Measure([&] { RotateModel(fresh.get(), {1, 2, 3}, {4, -5, 6}, 33); }));
    scaleFresh = scaleFresh.Min(Measure([&] { ScaleModel(fresh.get(), 1.25f); }));
    averageFresh =
        averageFresh.Min(Measure([&] { ok &= Check(AverageVertexNormals(fresh.get(), 30), "average"); }));
  }
  if (!ok) return 1;

  std::printf("corner links (%zu vertices after the merge):\n", merged);
  Print("MergeCoincidentVertices", merge);
  Print("BuildCornerLinks", links);
  Print("PrepareCornerLinks (both)", prepare);
  std::printf("vertex normals at 30 degrees:\n");
  Print("AverageVertexNormals, links built", average);
  Print("AverageVertexNormals from a fresh model", averageFresh);
  std::printf("  averaging / corner-link build: %.2f (wall), %.2f (CPU)\n", average.wall / links.wall,
              average.cpu / links.cpu);
  std::printf("transforms, merged model (%zu vertices):\n", merged);
  Print("TranslateModel", translate);
  Print("RotateModel", rotate);
  Print("ScaleModel", scale);
  std::printf("transforms, fresh model (%zu vertices):\n", 3 * facets.size());
  Print("TranslateModel", translateFresh);
  Print("RotateModel", rotateFresh);
  Print("ScaleModel", scaleFresh);
  return 0;
}
