// The elements of an NC program: one per line of the file, in file order.
//
// Every element keeps the line's text, the G-code state after the line
// (modal flags), the addresses the line gave (word flags), the feedrate of
// the move and the tool position after it.  A line move is a CZtNcCodeLine,
// a circular move a CZtNcCodeArc with its polyline, anything else a plain
// CZtNcCode.  Elements do not store their start: the previous point of
// element i is the end of element i - 1, or the array's start point.
//
// NC check plug-ins read the array in place through the C structs of
// plugin_interface/NcCodeArray.h, so the field order and types below are an
// interface: each class starts with its virtual-table pointer, then its
// fields in order at their natural alignment (pinned in ZtNcCode.cpp).  The
// virtual functions are declared in their slot order.
//
// Units: millimetres (single precision), mm/min, radians.  Derived values
// (lengths, angles, chord counts) are computed in double.
//
// Storage: the array makes its elements and owns everything they point to
// (texts, polylines) in a few arenas; destroying or clearing it releases
// them at once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/ZtVector3.h"
#include "nc/ZtNcArena.h"
#include "plugin_interface/NcCodeArray.h"

using CZtNcPoint = TZtVector3<float>;

// The most chords one arc is drawn with.  Far above any real arc at a
// precision of 0.001 mm (a full circle of 68 m radius needs about 18,500),
// it bounds what a broken or hostile radius or precision can ask for.
constexpr uint32_t kNcMaxArcChords = 65536;

// Index of the plane the modal flags select: G17 first, then G18, then G19;
// with none of them the XY rule applies.
enum class ENcPlane { kXY, kZX, kYZ };
ENcPlane NcPlaneOf(int32_t modalFlags);

// The angle of point - centre in the active plane, in [-pi, pi]: in XY from
// +Y towards +X, in ZX from +X towards +Z, in YZ from +Z towards +Y; 0 when
// the point lies on the centre in that plane.
double PlaneAngle(const CZtNcPoint& centre, const CZtNcPoint& point, int32_t modalFlags);

// endAngle - startAngle brought into [0, 2pi) for direction 1 (G02) and into
// (-2pi, 0] for direction 2 (G03); 0 for any other direction.
double SweepAngle(int direction, double startAngle, double endAngle);

// The polyline of an arc as three pointers, the layout of a vector.  The
// points live in the array's storage.
struct CZtNcPolyline {
  CZtNcPoint* first = nullptr;
  CZtNcPoint* last = nullptr;
  CZtNcPoint* capacityEnd = nullptr;

  size_t size() const { return static_cast<size_t>(last - first); }
  bool empty() const { return first == last; }
  const CZtNcPoint* begin() const { return first; }
  const CZtNcPoint* end() const { return last; }
  const CZtNcPoint& operator[](size_t i) const { return first[i]; }
  const CZtNcPoint& back() const { return last[-1]; }
};

class CZtNcCode {
public:
  CZtNcCode(const char* text_, int32_t modalFlags_, int32_t wordFlags_, float feedrate_,
            const CZtNcPoint& end_)
      : text(text_), modalFlags(modalFlags_), wordFlags(wordFlags_), feedrate(feedrate_), end(end_) {}
  CZtNcCode(const CZtNcCode&) = delete;
  CZtNcCode& operator=(const CZtNcCode&) = delete;

  // Slots 1 and 2 (complete and deleting destructor).  The text belongs to
  // the array's storage, so there is nothing to free here.
  virtual ~CZtNcCode() = default;
  // Slot 3: NC_CODE_TYPE_PLAIN, _LINE or _ARC.
  virtual int GetCodeType() const { return NC_CODE_TYPE_PLAIN; }
  // Slot 4: travel of the move from prev.
  virtual float GetLength(const CZtNcPoint& prev) const { return 0.0f; }
  // Slot 5: box of the move from prev.  A plain element's box is its end.
  virtual void GetBoundingBox(const CZtNcPoint& prev, CZtNcPoint& min, CZtNcPoint& max) const {
    min = max = end;
  }
  // Slot 6: moves the element by offset.
  virtual void Translate(const CZtNcPoint& offset) { end += offset; }

  const char* text;    // UTF-8, without the line break; never null
  int32_t modalFlags;  // NC_MODAL_* after the line
  int32_t wordFlags;   // NC_WORD_* of the line
  float feedrate;      // mm/min of the move; 0 when the line moves nothing
  CZtNcPoint end;      // tool position after the line
};

// A G00 or G01 move from the previous point to end.
class CZtNcCodeLine : public CZtNcCode {
public:
  using CZtNcCode::CZtNcCode;

  int GetCodeType() const override { return NC_CODE_TYPE_LINE; }
  // |end - prev|: differences in float, the root in double.
  float GetLength(const CZtNcPoint& prev) const override;
  void GetBoundingBox(const CZtNcPoint& prev, CZtNcPoint& min, CZtNcPoint& max) const override;
};

// A G02 or G03 move: a circle (or helix) about centre from the previous
// point, sweepAngle radians, ending at end whether or not end lies on the
// circle (the last chord then jumps to it).
class CZtNcCodeArc : public CZtNcCode {
public:
  // pointStore is the storage BuildPolyline takes its points from.
  CZtNcCodeArc(const char* text_, int32_t modalFlags_, int32_t wordFlags_, float feedrate_,
               const CZtNcPoint& end_, const CZtNcPoint& centre_, float radius_, float startAngle_,
               float sweepAngle_, CZtNcArena* pointStore)
      : CZtNcCode(text_, modalFlags_, wordFlags_, feedrate_, end_),
        centre(centre_),
        radius(radius_),
        startAngle(startAngle_),
        sweepAngle(sweepAngle_),
        m_pointStore(pointStore) {}

  int GetCodeType() const override { return NC_CODE_TYPE_ARC; }
  // sqrt((radius * sweepAngle)^2 + a^2) with a the travel along the plane's
  // normal axis from centre to end.
  float GetLength(const CZtNcPoint& prev) const override;
  // The line's box widened by the circle's extreme points that the sweep
  // passes strictly inside.
  void GetBoundingBox(const CZtNcPoint& prev, CZtNcPoint& min, CZtNcPoint& max) const override;
  // Moves end, centre and every polyline point.
  void Translate(const CZtNcPoint& offset) override;

  // The number of chords the polyline has at precision p (> 0): the count
  // whose chords have a sagitta of p, rounded half up, plus one; 3 when the
  // radius is 0, not finite, or not larger than p, or the sweep is not
  // finite; at most kNcMaxArcChords.
  uint32_t ChordCount(float precision) const;
  // Rebuilds points at precision p: empty for p <= 0 (or NaN), else
  // ChordCount(p) - 1 points on the circle and then end.  Reuses the
  // current storage when it is large enough.  Throws std::bad_alloc when
  // the storage has no room.
  void BuildPolyline(float precision);
  // BuildPolyline in two steps: the storage and the count (returned), then
  // the points, which may be computed later (on another thread) as long as
  // nothing reads them before.
  uint32_t PreparePolyline(float precision);
  void FillPolyline() {
    if (!points.empty()) ComputePolyline(static_cast<uint32_t>(points.size()), points.first);
  }
  // Writes the polyline of chords chords (at least 1) to out.
  void ComputePolyline(uint32_t chords, CZtNcPoint* out) const;

  CZtNcPoint centre;
  float radius;
  float startAngle;
  float sweepAngle;
  CZtNcPolyline points;

private:
  friend class CZtNcCodePtrArray;
  CZtNcArena* m_pointStore;
};

class CZtNcCodePtrArray {
public:
  CZtNcCodePtrArray();
  virtual ~CZtNcCodePtrArray();
  CZtNcCodePtrArray(const CZtNcCodePtrArray&) = delete;
  CZtNcCodePtrArray& operator=(const CZtNcCodePtrArray&) = delete;

  std::vector<CZtNcCode*> codes;              // one element per line, file order
  CZtNcPoint startPoint{0.0f, 0.0f, 200.0f};  // tool position before the first line
  float rapidFeedrate = 16000.0f;             // mm/min of every G00 move
  float arcPrecision = 0.001f;                // chord tolerance of arc polylines, mm
  float leastInputIncrement = 0.001f;         // mm per unit of an axis word without '.'

  // Destroys every element and releases their storage; the settings stay.
  void Clear();
  // startPoint for i = 0, else the end of element i - 1.
  CZtNcPoint GetPreviousPoint(size_t i) const { return i == 0 ? startPoint : codes[i - 1]->end; }
  // Stores p and rebuilds every arc's polyline with it.  Throws
  // std::bad_alloc (leaving the array as it was) when the polylines do not
  // fit into the memory budget.
  void SetArcPrecision(float p);
  // Stores f and gives it to every element whose modal flags hold G00.
  void SetRapidFeedrate(float f);
  // Moves the program as if it started from p: axes that an absolute
  // program has not named yet follow the start point, incremental stretches
  // shift with it, and once X, Y and Z are all named nothing further moves.
  void SetMachiningStartPoint(const CZtNcPoint& p);
  // Seconds of G00, G01, G02, G03 moves (length / feedrate * 60; a move at
  // feedrate 0 adds nothing).
  std::array<float, 4> GetTimeTotals() const;
  // Millimetres of G00, G01, G02, G03 moves.
  std::array<float, 4> GetLengthTotals() const;
  // Box of the start point and every element.
  void GetPathBoundingBox(CZtNcPoint& min, CZtNcPoint& max) const;

  // ---- making elements.  The text is copied into the array's storage;
  // each throws std::bad_alloc when the memory budget has no room.
  CZtNcCode* AppendCode(std::string_view text, int32_t modalFlags, int32_t wordFlags, float feedrate,
                        const CZtNcPoint& end);
  CZtNcCodeLine* AppendLine(std::string_view text, int32_t modalFlags, int32_t wordFlags, float feedrate,
                            const CZtNcPoint& end);
  // An arc without polyline points; BuildPolyline gives it them.
  CZtNcCodeArc* AppendArc(std::string_view text, int32_t modalFlags, int32_t wordFlags, float feedrate,
                          const CZtNcPoint& end, const CZtNcPoint& centre, float radius, float startAngle,
                          float sweepAngle);
  // Room for count more elements in codes, or std::bad_alloc when count
  // elements cannot fit into the memory budget.
  void Reserve(size_t count);

  // The memory the elements, texts and polylines may take together; a
  // program that needs more fails to read instead of exhausting the machine.
  // Default: half the physical memory.
  size_t MemoryLimit() const { return m_memoryLimit; }
  void SetMemoryLimit(size_t bytes);
  // Bytes taken from the heap for elements, texts and points.
  size_t ElementBytes() const { return m_elements.BytesReserved(); }
  size_t TextBytes() const { return m_texts.BytesReserved(); }
  size_t PointBytes() const { return m_points.BytesReserved(); }

private:
  const char* CopyText(std::string_view text);

  size_t m_memoryLimit;
  size_t m_memoryLeft;
  size_t m_codesCharged = 0;  // bytes of codes' capacity counted against the limit
  CZtNcArena m_elements{&m_memoryLeft};
  CZtNcArena m_texts{&m_memoryLeft};
  CZtNcArena m_points{&m_memoryLeft};
};
