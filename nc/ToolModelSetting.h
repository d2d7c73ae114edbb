// One machining tool as the tool library keeps it, and the geometry of the
// parts made from its dimensions.
//
// A tool is three parts stacked along +Z: the cutter tip (height
// effectiveLength), the shank (up to overhangLength) and the holder (height
// holderLength).  Each part is either read from a model file or revolved
// from a profile: a flat end (cornerR 0), a bull nose (0 < cornerR < radius)
// or a ball end (cornerR >= radius), with a side that may widen by the taper
// angle.  Lengths are millimetres, angles degrees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ZtModel.h"
#include "geometry/ZtVector3.h"

class CToolModelSetting {
public:
  virtual ~CToolModelSetting() = default;

  std::wstring toolName;
  float zMove = 0.0f;
  float effectiveLength = 0.0f;
  float overhangLength = 0.0f;
  float holderLength = 0.0f;
  int32_t toolIsFile = 0;
  int32_t shankIsFile = 0;
  int32_t holderIsFile = 0;
  std::wstring toolFileName;
  std::wstring shankFileName;
  std::wstring holderFileName;
  float toolDiameter = 0.0f;
  float shankDiameter = 0.0f;
  float holderDiameter = 0.0f;
  float cornerR = 0.0f;
  float taperAngle = 0.0f;

  bool operator==(const CToolModelSetting& other) const;
  bool operator!=(const CToolModelSetting& other) const { return !(*this == other); }
};

// The most sectors a revolved part and the most chords a corner quarter
// circle are made with.  A diameter-1000 holder at 0.001 mm needs about 1,570
// sectors; the caps bound what a broken dimension or precision (1e30, NaN,
// 1e-30) can ask for to about a million vertices.
constexpr int kToolMaxSectors = 2048;
constexpr int kToolMaxCornerChords = 512;

// The outline of a cutter in the XZ half plane (x = radius, y = 0, z =
// height), from the centre of its bottom to the top of its side.  Empty when
// diameter, corner radius and taper are all 0, or when a value is not finite.
std::vector<TZtVector3<float>> BuildCutterProfile(float diameter, float cornerR, float taperAngle,
                                                  float length, float precision);

// The surface swept by turning a profile about the Z axis: a bottom fan
// around the profile's first point and a band of two triangles per profile
// segment and sector.  One group, flat facet normals, the top left open.
// Null for fewer than two profile points.
std::unique_ptr<CZtModel> BuildRevolvedModel(const std::vector<TZtVector3<float>>& profile, float precision);

// How many chords of a circle of radius r span angle with sagitta at most
// precision, as the revolved parts count them: 3 when r is 0 or the
// precision reaches r, at most cap.
int ToolChordCount(double angle, double r, double precision, int cap);
