// Editing a mesh model in place: translation, rotation about an axis,
// uniform scaling about the origin, and vertex normals averaged across the
// smooth edges around each vertex.  None of them can be undone.
//
// Units: coordinates in mm; angles in degrees at this interface, radians
// inside.
//
// The transforms work on flat arrays in one pass, with no allocation.  A
// transform that would carry a vertex past the float range is refused
// before anything changes, so a reported success never leaves an infinite
// or NaN coordinate behind that was finite before.  Vertices that already
// hold a non-finite coordinate (from a broken file) are left as they are:
// moving them would only turn an infinity into a NaN.
#pragma once

#include "geometry/ZtModel.h"

enum class ModelEditResult {
  kFailed,     // nothing changed
  kUnchanged,  // success without change (a zero offset, a zero angle, a factor of 1)
  kChanged,
};

// Adds offset to every vertex.  Fails when model is null or offset is not
// finite; a zero offset changes nothing.
ModelEditResult TranslateModel(CZtModel* model, const TZtVector3<float>& offset);

// Turns the model by angleDegrees about the axis from axisStart to axisEnd:
// counter-clockwise seen from axisEnd towards axisStart (right-hand rule
// about axisEnd - axisStart).  Facet and vertex normals turn with it; the
// axis points stay where they are.  Fails when model is null, when start
// equals end, or when a value is not finite; a zero angle changes nothing.
ModelEditResult RotateModel(CZtModel* model, const TZtVector3<float>& axisStart,
                            const TZtVector3<float>& axisEnd, float angleDegrees);

// Multiplies every vertex by factor (about the origin); normals keep their
// directions.  Fails when model is null or factor is not a finite positive
// number; a factor of 1 changes nothing.
ModelEditResult ScaleModel(CZtModel* model, float factor);

// Gives every triangle corner a vertex normal of its own: vertexNormals gets
// three entries per triangle (entry 3t+k for corner k of triangle t) and each
// triangle's normalIndex becomes (3t, 3t+1, 3t+2).
//
// Around each vertex the corners are walked along the corner links (which
// this prepares, merging coincident vertices first).  Two facets next to
// each other in that fan are smooth-joined when the dot product of their
// facet normals exceeds cos(maxAngleDegrees) strictly; each run of
// smooth-joined facets shares the normalised sum of its facet normals, every
// other corner keeps its facet normal.  In a closed fan whose pairs are all
// smooth the first facet of the walk is counted twice.  Invalid and
// degenerate triangles keep their facet normal at each corner; a triangle
// whose facet normal index is out of range counts with (0, 0, 1).
//
// False when model is null or the links cannot be prepared (vertexNormals is
// untouched then).  One pass over the corners: a bit per corner marks the
// corners done, and one scratch array holds the fan being walked.
bool AverageVertexNormals(CZtModel* model, float maxAngleDegrees);
