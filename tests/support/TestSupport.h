// Helpers for tests: a temporary folder that removes itself, file writers
// and small STL fixtures.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "geometry/PolygonUnion.h"
#include "geometry/ZtModel.h"

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
  std::filesystem::path m_path;
};

// The folder of real files written by other software, kept outside the
// repository; tests that replay them skip when it is missing.
#define PILVO_SKIP_WITHOUT_CORPUS()                               \
  do {                                                            \
    if (!std::filesystem::is_directory(PILVO_CORPUS_DIR "/stl"))  \
      GTEST_SKIP() << "no real-file corpus in " PILVO_CORPUS_DIR; \
  } while (0)

// The same for the NC programs of that folder.
#define PILVO_SKIP_WITHOUT_NC_CORPUS()                                 \
  do {                                                                 \
    if (!std::filesystem::is_directory(PILVO_CORPUS_DIR "/nc/files"))  \
      GTEST_SKIP() << "no NC corpus in " PILVO_CORPUS_DIR "/nc/files"; \
  } while (0)

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

using Facet = std::array<float, 9>;  // three corners, x y z each

// A binary STL with the given 80-byte header text (NUL-padded) and facets.
// announcedCount overrides the facet count in the file when not negative.
std::string BinaryStl(const std::vector<Facet>& facets, const std::string& header = "",
                      int64_t announcedCount = -1);

// An ASCII STL named name with the given facets, numbers in "%e" form.
std::string AsciiStl(const std::vector<Facet>& facets, const std::string& name = "part");

// A triangle of the given vertex indices, its other fields as constructed.
CZtIndexedTriangle Triangle(int32_t a, int32_t b, int32_t c);

// The twelve facets of the axis-aligned box [0, size]^3, wound outwards.
std::vector<Facet> CubeFacets(float size = 1.0f);

// A model as the STL import builds it: three vertices of its own per facet,
// every normal index 0, facet normal t for triangle t, one group holding
// every triangle.
std::unique_ptr<CZtModel> StlStyleModel(const std::vector<Facet>& facets);

// Appends one triangle with three vertices of its own to model and group,
// the way the STL import stores it; normal is its facet normal.
void AppendUnsharedFacet(CZtModel& model, CZtGroup& group, const Facet& facet, const CZtVector3f& normal);

// The signed area of a closed loop by the shoelace formula in double,
// positive when the loop runs counter-clockwise: an oracle independent of
// the code under test.
double ShoelaceArea(const CZtLoop2f& loop);

}  // namespace testsupport
