/*
 * Helpers for tests: a scratch folder that is deleted with its object, whole-file reads and
 * writes, and STL bytes in binary or ASCII form built from facets of nine floats, three corners of
 * x, y, z each. StlStyleModel turns the same facets into an in-memory model in which every facet
 * owns three fresh vertices, added through AppendUnsharedFacet, and one group lists all triangles.
 * ShoelaceArea gives the signed area of a 2D loop.
 */
#include "support/TestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "pilvo-test-XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions come back first so that a folder a test made read-only or unreadable can
  // still be removed; errors are ignored because a destructor must not throw.
  std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(m_path, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after writing, so a file that could not be opened also throws.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A missing file gives an empty string rather than an error.
  content << in.rdbuf();
  return content.str();
}

namespace {

void AppendLittleEndian32(std::string& out, uint32_t value) {
  // Least significant byte first, as binary STL stores it on any host: 0x01020304 appends 04 03 02
  // 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendFloat(std::string& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  AppendLittleEndian32(out, bits);
}

}  // namespace

std::string BinaryStl(const std::vector<Facet>& facets, const std::string& header, int64_t announcedCount) {
  std::string out(80, '\0');
  std::memcpy(out.data(), header.data(), header.size() < 80 ? header.size() : 80);
  // A negative announcedCount writes the true facet count; any other value is written as given, so
  // a test can make the header disagree with the data.
  AppendLittleEndian32(out, static_cast<uint32_t>(announcedCount >= 0 ? announcedCount : facets.size()));
  for (const Facet& f : facets) {
    for (int i = 0; i < 3; ++i) AppendFloat(out, 0.0f);  // normal, ignored by readers
    for (float c : f) AppendFloat(out, c);
    // The two-byte attribute field, always zero.
    out.append(2, '\0');
  }
  return out;
}

std::string AsciiStl(const std::vector<Facet>& facets, const std::string& name) {
  std::string out = "solid " + name + "\n";
  char line[160];
  for (const Facet& f : facets) {
    out += "  facet normal 0.000000e+00 0.000000e+00 0.000000e+00\n    outer loop\n";
    for (int v = 0; v < 3; ++v) {
      // %e keeps six digits after the point, so coordinates are rounded to seven significant
      // digits.
      std::snprintf(line, sizeof line, "      vertex %e %e %e\n", f[3 * v], f[3 * v + 1], f[3 * v + 2]);
      out += line;
    }
    out += "    endloop\n  endfacet\n";
  }
  out += "endsolid " + name + "\n";
  return out;
}

CZtIndexedTriangle Triangle(int32_t a, int32_t b, int32_t c) {
  CZtIndexedTriangle t;
  t.vertexIndex[0] = a;
  t.vertexIndex[1] = b;
  t.vertexIndex[2] = c;
  return t;
}

std::vector<Facet> CubeFacets(float s) {
  // Each face as two triangles, counter-clockwise seen from outside.
  return {
      {0, 0, 0, 0, s, 0, s, s, 0}, {0, 0, 0, s, s, 0, s, 0, 0},  // z = 0, normal -z
      {0, 0, s, s, 0, s, s, s, s}, {0, 0, s, s, s, s, 0, s, s},  // z = s, normal +z
      {0, 0, 0, s, 0, 0, s, 0, s}, {0, 0, 0, s, 0, s, 0, 0, s},  // y = 0, normal -y
      {0, s, 0, 0, s, s, s, s, s}, {0, s, 0, s, s, s, s, s, 0},  // y = s, normal +y
      {0, 0, 0, 0, 0, s, 0, s, s}, {0, 0, 0, 0, s, s, 0, s, 0},  // x = 0, normal -x
      {s, 0, 0, s, s, 0, s, s, s}, {s, 0, 0, s, s, s, s, 0, s},  // x = s, normal +x
  };
}

std::unique_ptr<CZtModel> StlStyleModel(const std::vector<Facet>& facets) {
  auto model = std::make_unique<CZtModel>();
  model->vertices.reserve(3 * facets.size());
  model->triangles.reserve(facets.size());
  model->facetNormals.reserve(facets.size());
  auto* group = new CZtGroup;
  group->model = model.get();
  group->triangleIndices.reserve(facets.size());
  model->groups.push_back(group);
  for (const Facet& f : facets)
    AppendUnsharedFacet(*model, *group, f,
                        CZtModel::FacetNormalOf({f[0], f[1], f[2]}, {f[3], f[4], f[5]}, {f[6], f[7], f[8]}));
  return model;
}

void AppendUnsharedFacet(CZtModel& model, CZtGroup& group, const Facet& facet, const CZtVector3f& normal) {
  const auto base = static_cast<int32_t>(model.vertices.size());
  for (int k = 0; k < 3; ++k) model.vertices.push_back({facet[3 * k], facet[3 * k + 1], facet[3 * k + 2]});
  CZtIndexedTriangle t;
  for (int k = 0; k < 3; ++k) {
    t.vertexIndex[k] = base + k;
    t.normalIndex[k] = 0;
  }
  // Normal and triangle share an index because each call appends exactly one of each; both indices
  // are read before the push_backs.
  t.facetNormalIndex = static_cast<int32_t>(model.triangles.size());
  group.triangleIndices.push_back(static_cast<uint32_t>(model.triangles.size()));
  model.triangles.push_back(t);
  model.facetNormals.push_back(normal);
}

double ShoelaceArea(const CZtLoop2f& loop) {
  double sum = 0.0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const CZtPoint2f& a = loop[i];
    const CZtPoint2f& b = loop[(i + 1) % loop.size()];
    // For the square (0,0) (1,0) (1,1) (0,1) the terms sum to 2, giving +1; the clockwise order
    // gives -1.
    sum += double(a.x) * b.y - double(b.x) * a.y;
  }
  return sum / 2.0;
}

}  // namespace testsupport
