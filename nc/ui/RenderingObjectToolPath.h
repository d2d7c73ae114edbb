// The rendering object of one NC program's tool path.
//
// It owns the program's elements and draws the path as move end points and
// polylines coloured by G code, by feedrate band or by length band, within
// a range of lines (the code list moves the range to replay the program).
// It answers picks of end points and move segments, and reports the extent,
// the line count and the machining time and travel per G code.
//
// Display lists: the points and the lines are compiled in pieces of
// kElementsPerPiece elements that hold no range; the object's own point and
// line lists call the pieces that lie inside the draw range and draw the
// stretches at its ends directly.  Moving the range therefore recompiles
// only those two short lists, never the whole program.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nc/NcCheck.h"
#include "nc/ZtNcCode.h"
#include "render/RenderingObject.h"

class CManagerRenderingObject;
class COGLJText;

class CRenderingObjectToolPath : public CRenderingObject {
public:
  enum LineColorMode { kSingleColor = 0, kByCode = 1, kByFeedrate = 2, kByLength = 3 };
  static constexpr int kColorCount = 8;
  static constexpr int kBorderCount = 7;
  // The class of an element that has none: drawn in the line colour, never
  // hidden by a mask.
  static constexpr int kNoClass = 10;
  // Always part of a visibility mask.
  static constexpr uint32_t kMaskMarker = 0x400;
  // Elements per display-list piece.
  static constexpr size_t kElementsPerPiece = 1u << 14;

  // The template ("ToolPathDefault" and tests): base settings only.
  CRenderingObjectToolPath(const std::wstring& name, float pointSize, float lineWidth, float faceAlpha,
                           float fontSize, COLORREF pointColor, COLORREF lineColor, COLORREF faceColor,
                           COLORREF fontColor);
  // A new tool path with the settings of the template (an empty program).
  explicit CRenderingObjectToolPath(const CRenderingObjectToolPath* templ);
  ~CRenderingObjectToolPath() override;

  // The "ToolPathDefault" template with its values.
  static CRenderingObjectToolPath* MakeDefault();

  void SetName(const std::wstring& newName) override;
  int GetKind() const override { return kKindToolPath; }
  bool GetExtents(TZtVector3<float>& min, TZtVector3<float>& max) override;
  std::wstring GetInformationText() override;
  bool GetPickedPoint(const CPickInformation& hit, TZtVector3<float>& point, int x, int y) override;
  bool GetPickedEdge(const CPickInformation& hit, std::vector<TZtVector3<float>>& points) override;
  void RenderPickedElement(const CPickInformation& hit) override;
  void RenderPoints(int mode) override;
  void RenderLines(int mode) override;
  void RenderLabels(int mode) override;
  void Profile(bool save, const wchar_t* suffix) override;
  const CZtNcCodePtrArray* NcCodes() const override { return &codes; }

  // After the reader filled codes: drops the lists, computes the extent and
  // shows every line.
  void OnCodesLoaded();
  int ElementCount() const { return static_cast<int>(codes.codes.size()); }
  // The start point for i = element count, else the end of element i.
  TZtVector3<float> GetPointByIndex(size_t i) const;
  // The polyline of element i from its previous point; false when i is not
  // an element.
  bool GetCodePolyline(size_t i, std::vector<TZtVector3<float>>& out) const;
  // 0..7, or kNoClass for a non-move and in the single colour mode.
  int GetColorClass(size_t i) const;

  // The program's shaping numbers.  Each changes the geometry or the
  // feedrates, so each forgets the extent and the statistics.
  void SetMachiningStartPoint(const TZtVector3<float>& p);
  // False, with the program as it was, when the polylines at this
  // precision do not fit into the program's memory limit.
  bool SetArcPrecision(float precision);
  void SetRapidFeedrate(float feedrate);

  void SetDrawStartLine(int line);
  void SetDrawEndLine(int line);
  void SetLineColorMode(int mode);
  void SetCodeColor(int k, COLORREF color);
  void SetFeedrateColor(int k, COLORREF color);
  void SetLengthColor(int k, COLORREF color);
  void SetRenderLineBitCode(uint32_t mask);
  void SetRenderLineBitFeedrate(uint32_t mask);
  void SetRenderLineBitLength(uint32_t mask);
  void SetFeedrateBorders(const float borders[kBorderCount]);
  void SetLengthBorders(const float borders[kBorderCount]);
  COLORREF GetCodeColor(int k) const;
  COLORREF GetFeedrateColor(int k) const;
  COLORREF GetLengthColor(int k) const;

  // Replay steps of the code list: the last element of the next cutting
  // (non-cutting) run after i, or the last element.
  int NextCuttingRunEnd(int i) const;
  int NextNonCuttingRunEnd(int i) const;

  // Pieces that the first draw would compile into display lists (points
  // and lines); 0 when nothing would be compiled.
  size_t PrecompileWork() const;
  // Compiles them ahead of the first draw, asking goOn(piecesDone) before
  // each piece; false from goOn stops and returns false (what is compiled
  // stays and is used).  The view's context must be current.
  bool PrecompileDisplayLists(const std::function<bool(size_t)>& goOn);

  // The element indices drawn: [first, last]; false when none.
  bool DrawnRange(size_t& first, size_t& last) const;

  // Runs check item k over the program; false when k is no item or the
  // check failed (the item then stays as it was).
  bool RunCheck(int k);

  CZtNcCodePtrArray codes;
  COGLJText* label = nullptr;  // owned
  TZtVector3<float> boundsMin{0.0f, 0.0f, 0.0f};
  TZtVector3<float> boundsMax{0.0f, 0.0f, 0.0f};
  std::array<float, 4> timeTotals{};    // seconds of G00, G01, G02, G03
  std::array<float, 4> lengthTotals{};  // millimetres of G00, G01, G02, G03
  int32_t drawStartLine = 0;
  int32_t drawEndLine = 0;
  int32_t lineColorMode = kSingleColor;
  uint8_t codeColors[kColorCount][3] = {};
  uint8_t feedrateColors[kColorCount][3] = {};
  uint8_t lengthColors[kColorCount][3] = {};
  uint32_t renderLineBitCode = 0;
  uint32_t renderLineBitFeedrate = 0;
  uint32_t renderLineBitLength = 0;
  float feedrateBorders[kBorderCount] = {};
  float lengthBorders[kBorderCount] = {};
  // The NC checks of the plug-ins, copied from the template; each object
  // keeps its own reference values and results.
  std::vector<CNcCheckItem> checks;

private:
  // The caches are kept with flags of their own: a path at the origin or a
  // program of non-moves has all-zero figures that are still computed.
  bool m_boundsKnown = false;
  bool m_timesKnown = false;
  bool m_lengthsKnown = false;
  void ForgetStatistics();
  void ComputeBounds();

  bool ClassHidden(int colorClass) const;
  const uint8_t* ClassColor(int colorClass) const;
  bool PointsShown() const;
  bool LinesShown() const;
  size_t PieceCount() const;
  // Drops the range lists (the point and line lists that call the pieces),
  // keeping the pieces.
  void DropRangeLists();
  // Draws the end points, or the line strips with the class colours when
  // classColors is set, of the visible elements in [first, last].
  void DrawPoints(size_t first, size_t last) const;
  void DrawLines(size_t first, size_t last, bool classColors) const;
  // Calls the pieces of slotBit inside [first, last] and draws its ends.
  void DrawRangeWithPieces(unsigned slotBit, size_t first, size_t last);
  void SelectPoints(size_t first, size_t last) const;
  void SelectLines(size_t first, size_t last) const;
  bool ElementVisible(size_t i) const;
  bool PointListsUsed() const;
  bool LineListsUsed() const;
  // Compiles the missing pieces of slotBit, asking yield(k) before piece k.
  template <typename Yield>
  bool CompileElementPieces(unsigned slotBit, Yield&& yield);
};

// Hands the NC parts of the scene, the "ToolPathDefault" template and the
// tool model, to the rendering object manager.
void InstallNcRenderingParts(CManagerRenderingObject& manager);
