/*
 * Holds one NC program for the 3D view and draws its moves as points and coloured line strips,
 * builds its selection names, and answers picks, extents and the information text. A line colour
 * class per move, from the G code, feedrate band or length band, picks both the strip colour and,
 * through a per-mode mask, whether the move is drawn at all. Drawing goes through display lists
 * cut into fixed pieces of kElementsPerPiece moves, wrapped by one list per drawn range. Setters
 * drop only the lists a change can affect, and cached bounds, times and lengths are forgotten
 * whenever the program's geometry or feedrates change.
 */
#include "nc/ui/RenderingObjectToolPath.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "app/base/SettingsStore.h"
#include "app/base/TextFormat.h"
#include "nc/CodeListReplay.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerRenderingObject.h"
#include "view/OGLJText.h"
#include "view/PickGeometry.h"
#include "view/PickInformation.h"

namespace {

// Vertices per glBegin/glEnd: a longer strip goes on in a new one from its
// last vertex.
constexpr size_t kVertexBatch = 1u << 16;

// clang-format off
const COLORREF kDefaultCodeColors[4] = {0x0000FF, 0xFF0000, 0x00FFFF, 0x00FF00};
const COLORREF kDefaultFeedrateColors[8] = {0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF00,
                                            0xFFFF00, 0xFF8080, 0xFF0000, 0x800000};
const COLORREF kDefaultLengthColors[8] = {0x800000, 0xFF0000, 0xFF8080, 0xFFFF00,
                                          0x00FF00, 0x00FFFF, 0x0080FF, 0x0000FF};
const float kDefaultFeedrateBorders[7] = {50, 100, 500, 1000, 5000, 10000, 15000};
const float kDefaultLengthBorders[7] = {0.01f, 0.1f, 1, 10, 100, 1000, 10000};
// clang-format on

const CManagerRenderingObject* Manager() { return CManagerRenderingObject::GetInstance(); }

// True when the manager switch turns the element on, or when pick mode shows pickable elements and
// pickBit is set in its mask.
bool ElementShown(bool managerSwitch, uint32_t pickBit) {
  const CManagerPickObject* picks = CManagerPickObject::GetInstance();
  return managerSwitch || (picks && picks->showPickableElements && (picks->pickMask & pickBit));
}

void SetBytes(uint8_t (&target)[3], COLORREF color) {
  target[0] = RedOf(color);
  target[1] = GreenOf(color);
  target[2] = BlueOf(color);
}

bool SameBytes(const uint8_t (&bytes)[3], COLORREF color) {
  return bytes[0] == RedOf(color) && bytes[1] == GreenOf(color) && bytes[2] == BlueOf(color);
}

COLORREF ColorOf(const uint8_t (&bytes)[3]) { return MakeColorRef(bytes[0], bytes[1], bytes[2]); }

bool Finite(const TZtVector3<float>& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Whole seconds of a time total; a total that is no finite positive number
// (a move to infinity in a broken file) counts as none.
unsigned WholeSeconds(float seconds) {
  // Working in double lets the UINT_MAX comparison be exact; a NaN fails s > 0 and so yields 0.
  const double s = seconds;
  if (!(s > 0.0) || !std::isfinite(s)) return 0;
  if (s >= static_cast<double>(UINT_MAX)) return UINT_MAX;
  return static_cast<unsigned>(s);
}

std::wstring TimeText(const wchar_t* format, float seconds) {
  // Example: 3725.9 s gives 3725, so 3725 / 3600 = 1 h, 125 / 60 = 2 m and 3725 % 60 = 5 s.
  const unsigned s = WholeSeconds(seconds);
  return FormatText(format, static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60),
                    static_cast<int>(s % 60));
}

// Adds vertices to a line strip, restarting it from its last vertex every
// kVertexBatch vertices.
class StripWriter {
public:
  void Begin(const TZtVector3<float>& first) {
    // A strip still open from an earlier Begin is closed first, so two strips never merge.
    End();
    glBegin(GL_LINE_STRIP);
    m_open = true;
    m_count = 0;
    Add(first);
  }
  void Add(const TZtVector3<float>& p) {
    glVertex3fv(&p.x);
    // The vertex that fills a batch is sent again as the first of the next strip, so the drawn
    // line has no gap: with 65536 per batch, vertex 65536 ends one strip and starts the next.
    if (++m_count >= kVertexBatch) {
      glEnd();
      glBegin(GL_LINE_STRIP);
      glVertex3fv(&p.x);
      m_count = 1;
    }
  }
  void End() {
    if (m_open) glEnd();
    m_open = false;
  }
  bool open() const { return m_open; }
  // Closes a strip left open when the writer goes out of scope, keeping glBegin and glEnd paired.
  ~StripWriter() { End(); }

private:
  bool m_open = false;
  size_t m_count = 0;
};

}  // namespace

CRenderingObjectToolPath::CRenderingObjectToolPath(const std::wstring& name_, float pointSize_,
                                                   float lineWidth_, float faceAlpha_, float fontSize_,
                                                   COLORREF pointColor_, COLORREF lineColor_,
                                                   COLORREF faceColor_, COLORREF fontColor_)
    : CRenderingObject(name_, pointSize_, lineWidth_, faceAlpha_, fontSize_, pointColor_, lineColor_,
                       faceColor_, fontColor_) {
  // The label shows the object's name at the path's end; the destructor deletes it, so each object
  // owns its own.
  label = new COGLJText(fontSize, fontName.c_str(), COGLJText::kBottomLeft);
  label->SetPlainText(name);
}

CRenderingObjectToolPath::CRenderingObjectToolPath(const CRenderingObjectToolPath* templ)
    : CRenderingObject(templ->name, templ->pointSize, templ->lineWidth, 1.0f, templ->fontSize,
                       templ->GetPointColor(), templ->GetLineColor(), templ->GetFaceColor(),
                       templ->GetFontColor()) {
  fontName = templ->fontName;
  codes.SetArcPrecision(templ->codes.arcPrecision);
  codes.SetRapidFeedrate(templ->codes.rapidFeedrate);
  codes.SetMachiningStartPoint(templ->codes.startPoint);
  const float increment = templ->codes.leastInputIncrement;
  // A zero or negative increment from the template falls back to 0.0001.
  codes.leastInputIncrement = increment > 0.0f ? increment : 0.0001f;
  lineColorMode = templ->lineColorMode;
  // The colour tables hold uint8_t, so sizeof gives their element count as well as their byte
  // count and the whole table is copied.
  std::copy(&templ->codeColors[0][0], &templ->codeColors[0][0] + sizeof codeColors, &codeColors[0][0]);
  std::copy(&templ->feedrateColors[0][0], &templ->feedrateColors[0][0] + sizeof feedrateColors,
            &feedrateColors[0][0]);
  std::copy(&templ->lengthColors[0][0], &templ->lengthColors[0][0] + sizeof lengthColors,
            &lengthColors[0][0]);
  renderLineBitCode = templ->renderLineBitCode;
  renderLineBitFeedrate = templ->renderLineBitFeedrate;
  renderLineBitLength = templ->renderLineBitLength;
  std::copy(templ->feedrateBorders, templ->feedrateBorders + kBorderCount, feedrateBorders);
  std::copy(templ->lengthBorders, templ->lengthBorders + kBorderCount, lengthBorders);
  checks = templ->checks;
  // A new label is made rather than sharing the template's, since each destructor deletes its own.
  label = new COGLJText(fontSize, fontName.c_str(), COGLJText::kBottomLeft);
  label->SetPlainText(name);
}

CRenderingObjectToolPath::~CRenderingObjectToolPath() { delete label; }

CRenderingObjectToolPath* CRenderingObjectToolPath::MakeDefault() {
  // Builds the template copied by new tool paths, starting in the by-code colour mode.
  auto* object = new CRenderingObjectToolPath(L"ToolPathDefault", 3.0f, 1.0f, 1.0f, 10.0f, 0xFFFF80, 0xC0C0C0,
                                              0, 0xFFFF00);
  object->lineColorMode = kByCode;
  for (int k = 0; k < 4; ++k) object->SetCodeColor(k, kDefaultCodeColors[k]);
  for (int k = 0; k < kColorCount; ++k) {
    object->SetFeedrateColor(k, kDefaultFeedrateColors[k]);
    object->SetLengthColor(k, kDefaultLengthColors[k]);
  }
  // 15 turns on classes 0 to 3, the four code classes; 255 turns on all eight band classes. The
  // setters also OR in kMaskMarker.
  object->SetRenderLineBitCode(15);
  object->SetRenderLineBitFeedrate(255);
  object->SetRenderLineBitLength(255);
  object->SetFeedrateBorders(kDefaultFeedrateBorders);
  object->SetLengthBorders(kDefaultLengthBorders);
  return object;
}

void CRenderingObjectToolPath::SetName(const std::wstring& newName) {
  CRenderingObject::SetName(newName);
  // The label is reset to the stored name after the base class has changed it.
  if (label) label->SetPlainText(name);
}

// ---- the program ---------------------------------------------------------------

void CRenderingObjectToolPath::OnCodesLoaded() {
  // A new program invalidates every list and cached total; bounds are recomputed at once so the
  // first fit sees them.
  DeleteDisplayLists(kListAll);
  ForgetStatistics();
  ComputeBounds();
  drawEndLine = ElementCount() - 1;
}

TZtVector3<float> CRenderingObjectToolPath::GetPointByIndex(size_t i) const {
  // An index at or past the end, as the start point's selection name is, maps to the machining
  // start point.
  return i >= codes.codes.size() ? codes.startPoint : codes.codes[i]->end;
}

bool CRenderingObjectToolPath::GetCodePolyline(size_t i, std::vector<TZtVector3<float>>& out) const {
  out.clear();
  if (i >= codes.codes.size()) return false;
  const CZtNcCode* code = codes.codes[i];
  // The polyline starts at the previous move's end, so a plain move gives two points and an arc
  // with three chord points gives four.
  out.push_back(codes.GetPreviousPoint(i));
  if (code->GetCodeType() == NC_CODE_TYPE_ARC) {
    const auto* arc = static_cast<const CZtNcCodeArc*>(code);
    out.insert(out.end(), arc->points.begin(), arc->points.end());
  } else {
    out.push_back(code->end);
  }
  return true;
}

int CRenderingObjectToolPath::GetColorClass(size_t i) const {
  const CZtNcCode* code = codes.codes[i];
  // Non-move codes get no class and are never drawn.
  if (code->GetCodeType() == NC_CODE_TYPE_PLAIN) return kNoClass;
  // Returns the first band whose border exceeds the value, or the last band. Example with the
  // default feedrate borders: 700 is below 1000 at k = 3, so class 3; 15000 or more gives class 7.
  const auto band = [](float value, const float(&borders)[kBorderCount]) {
    for (int k = 0; k < kBorderCount; ++k)
      if (value < borders[k]) return k;
    return kColorCount - 1;
  };
  switch (lineColorMode) {
    case kSingleColor:
      return kNoClass;
    case kByCode: {
      // The flags are tested from G00 upward, so the first set flag wins; a move with none of them
      // counts as G01.
      const int32_t flags = code->modalFlags;
      if (flags & NC_MODAL_G00) return 0;
      if (flags & NC_MODAL_G01) return 1;
      if (flags & NC_MODAL_G02) return 2;
      if (flags & NC_MODAL_G03) return 3;
      return 1;
    }
    case kByFeedrate:
      return band(code->feedrate, feedrateBorders);
    case kByLength:
      return band(code->GetLength(codes.GetPreviousPoint(i)), lengthBorders);
    default:
      return 1;
  }
}

void CRenderingObjectToolPath::ForgetStatistics() {
  // Clearing the flags makes GetExtents and GetInformationText recompute lazily on their next
  // call.
  m_boundsKnown = m_timesKnown = m_lengthsKnown = false;
  boundsMin = boundsMax = {0.0f, 0.0f, 0.0f};
  timeTotals = {};
  lengthTotals = {};
}

void CRenderingObjectToolPath::ComputeBounds() {
  codes.GetPathBoundingBox(boundsMin, boundsMax);
  m_boundsKnown = true;
  // The fast path uses the program's own box when both corners are finite.
  if (Finite(boundsMin) && Finite(boundsMax)) return;
  // Positions at infinity or NaN from a broken file would spread over every
  // fit and centre: the box holds the finite coordinates only.
  float lo[3], hi[3];
  bool any[3] = {false, false, false};
  // Each axis is widened on its own, so one infinite coordinate discards only that coordinate, not
  // the whole point.
  const auto widen = [&](const TZtVector3<float>& p) {
    const float c[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
      if (!std::isfinite(c[a])) continue;
      if (!any[a] || c[a] < lo[a]) lo[a] = c[a];
      if (!any[a] || c[a] > hi[a]) hi[a] = c[a];
      any[a] = true;
    }
  };
  widen(codes.startPoint);
  for (size_t i = 0; i < codes.codes.size(); ++i) {
    TZtVector3<float> mi, ma;
    codes.codes[i]->GetBoundingBox(codes.GetPreviousPoint(i), mi, ma);
    widen(mi);
    widen(ma);
  }
  // An axis with no finite coordinate at all collapses to 0.
  boundsMin = {any[0] ? lo[0] : 0.0f, any[1] ? lo[1] : 0.0f, any[2] ? lo[2] : 0.0f};
  boundsMax = {any[0] ? hi[0] : 0.0f, any[1] ? hi[1] : 0.0f, any[2] ? hi[2] : 0.0f};
}

bool CRenderingObjectToolPath::GetExtents(TZtVector3<float>& min, TZtVector3<float>& max) {
  // Bounds are recomputed only when ForgetStatistics has cleared them.
  if (!m_boundsKnown) ComputeBounds();
  min = boundsMin;
  max = boundsMax;
  return true;
}

std::wstring CRenderingObjectToolPath::GetInformationText() {
  TZtVector3<float> min, max;
  GetExtents(min, max);
  std::wstring text = L"NAME : " + name + L"\r\n";
  text += FormatText(L"MAX : ( %9.4lf, %9.4lf, %9.4lf )\r\n", double(max.x), double(max.y), double(max.z));
  text += FormatText(L"min : ( %9.4lf, %9.4lf, %9.4lf )\r\n", double(min.x), double(min.y), double(min.z));
  text += FormatText(L"Gコード行数 : %d\r\n", ElementCount());
  text += FormatText(L"早送り速度[mm/min] : %6.0lf\r\n", double(codes.rapidFeedrate));
  // The times and lengths are computed once and cached until ForgetStatistics clears their flags.
  if (!m_timesKnown) {
    timeTotals = codes.GetTimeTotals();
    m_timesKnown = true;
  }
  text += TimeText(L"工具移動時間 : %02dh %02dm %02ds\r\n",
                   timeTotals[0] + timeTotals[1] + timeTotals[2] + timeTotals[3]);
  const wchar_t* timeLines[4] = {
      L"　　　　(G00 : %02dh %02dm %02ds)\r\n", L"　　　　(G01 : %02dh %02dm %02ds)\r\n",
      L"　　　　(G02 : %02dh %02dm %02ds)\r\n", L"　　　　(G03 : %02dh %02dm %02ds)\r\n"};
  for (int k = 0; k < 4; ++k) text += TimeText(timeLines[k], timeTotals[static_cast<size_t>(k)]);
  if (!m_lengthsKnown) {
    lengthTotals = codes.GetLengthTotals();
    m_lengthsKnown = true;
  }
  text += FormatText(L"工具移動長さ : %9.4lf\r\n",
                     double(lengthTotals[0] + lengthTotals[1] + lengthTotals[2] + lengthTotals[3]));
  const wchar_t* lengthLines[4] = {L"　　　　(G00 : %9.4lf)\r\n", L"　　　　(G01 : %9.4lf)\r\n",
                                   L"　　　　(G02 : %9.4lf)\r\n", L"　　　　(G03 : %9.4lf)\r\n"};
  for (int k = 0; k < 4; ++k)
    text += FormatText(lengthLines[k], double(lengthTotals[static_cast<size_t>(k)]));
  return text;
}

void CRenderingObjectToolPath::SetMachiningStartPoint(const TZtVector3<float>& p) {
  // Setting the same point again keeps the cached totals and all lists.
  if (p == codes.startPoint) return;
  codes.SetMachiningStartPoint(p);
  ForgetStatistics();
  ComputeBounds();
  DeleteDisplayLists(kListAll);
}

bool CRenderingObjectToolPath::SetArcPrecision(float precision) {
  try {
    codes.SetArcPrecision(precision);
  } catch (const std::bad_alloc&) {
    return false;  // the polylines would not fit: the program stays as it was
  }
  // The arcs' chords, and with them the extent, changed.
  ForgetStatistics();
  DeleteDisplayLists(kListAll);
  return true;
}

void CRenderingObjectToolPath::SetRapidFeedrate(float feedrate) {
  codes.SetRapidFeedrate(feedrate);
  // The rapid moves' times and feedrate bands changed.
  ForgetStatistics();
  DeleteDisplayLists(kListAll);
}

int CRenderingObjectToolPath::NextCuttingRunEnd(int i) const {
  // Both run searches wrap the same code list; only the flag passed to NextRunEnd differs.
  return ::NextRunEnd(CCodeListProgramOfCodes(codes), i, true);
}

int CRenderingObjectToolPath::NextNonCuttingRunEnd(int i) const {
  return ::NextRunEnd(CCodeListProgramOfCodes(codes), i, false);
}

// ---- setters ------------------------------------------------------------------------

void CRenderingObjectToolPath::DropRangeLists() {
  // The pieces hold no range; only the lists that call them do.
  for (uint32_t* slot : {&displayListPoint, &displayListLine, &displayListLabel}) {
    // Deletes the range-wide point, line and label lists; the per-piece lists survive, since
    // changing only the drawn range leaves each piece's content as it was.
    if (*slot != 0) glDeleteLists(*slot, 1);
    *slot = 0;
  }
}

void CRenderingObjectToolPath::SetDrawStartLine(int line) {
  if (line == drawStartLine) return;
  drawStartLine = line;
  DropRangeLists();
}

void CRenderingObjectToolPath::SetDrawEndLine(int line) {
  if (line == drawEndLine) return;
  drawEndLine = line;
  DropRangeLists();
}

void CRenderingObjectToolPath::SetLineColorMode(int mode) {
  if (mode == lineColorMode) return;
  lineColorMode = mode;
  DeleteDisplayLists(kListAll);
}

void CRenderingObjectToolPath::SetCodeColor(int k, COLORREF color) {
  // An index outside 0 to kColorCount-1, or an unchanged colour, leaves the table and lists
  // untouched.
  if (k < 0 || k >= kColorCount || SameBytes(codeColors[k], color)) return;
  SetBytes(codeColors[k], color);
  // A colour affects only the line lists; points keep their own colour, so their lists stay.
  DeleteDisplayLists(kListLine);
}

void CRenderingObjectToolPath::SetFeedrateColor(int k, COLORREF color) {
  if (k < 0 || k >= kColorCount || SameBytes(feedrateColors[k], color)) return;
  SetBytes(feedrateColors[k], color);
  DeleteDisplayLists(kListLine);
}

void CRenderingObjectToolPath::SetLengthColor(int k, COLORREF color) {
  if (k < 0 || k >= kColorCount || SameBytes(lengthColors[k], color)) return;
  SetBytes(lengthColors[k], color);
  DeleteDisplayLists(kListLine);
}

// Masking with 7 keeps the index inside the eight-entry tables.
COLORREF CRenderingObjectToolPath::GetCodeColor(int k) const { return ColorOf(codeColors[k & 7]); }
COLORREF CRenderingObjectToolPath::GetFeedrateColor(int k) const { return ColorOf(feedrateColors[k & 7]); }
COLORREF CRenderingObjectToolPath::GetLengthColor(int k) const { return ColorOf(lengthColors[k & 7]); }

namespace {

bool StoreMask(uint32_t& target, uint32_t mask) {
  // The marker bit is always stored, so a mask that differs only in that bit counts as unchanged
  // and drops no list.
  mask |= CRenderingObjectToolPath::kMaskMarker;
  if (mask == target) return false;
  target = mask;
  return true;
}

bool StoreBorders(float (&target)[CRenderingObjectToolPath::kBorderCount], const float* borders) {
  // Borders are compared exactly; only a real change rewrites them.
  if (std::equal(borders, borders + CRenderingObjectToolPath::kBorderCount, target)) return false;
  std::copy(borders, borders + CRenderingObjectToolPath::kBorderCount, target);
  return true;
}

}  // namespace

void CRenderingObjectToolPath::SetRenderLineBitCode(uint32_t mask) {
  // A mask decides which moves are visible at all, which points as well as lines depend on, so all
  // lists go.
  if (StoreMask(renderLineBitCode, mask)) DeleteDisplayLists(kListAll);
}

void CRenderingObjectToolPath::SetRenderLineBitFeedrate(uint32_t mask) {
  if (StoreMask(renderLineBitFeedrate, mask)) DeleteDisplayLists(kListAll);
}

void CRenderingObjectToolPath::SetRenderLineBitLength(uint32_t mask) {
  if (StoreMask(renderLineBitLength, mask)) DeleteDisplayLists(kListAll);
}

void CRenderingObjectToolPath::SetFeedrateBorders(const float borders[kBorderCount]) {
  if (StoreBorders(feedrateBorders, borders)) DeleteDisplayLists(kListAll);
}

void CRenderingObjectToolPath::SetLengthBorders(const float borders[kBorderCount]) {
  if (StoreBorders(lengthBorders, borders)) DeleteDisplayLists(kListAll);
}

// ---- drawing -------------------------------------------------------------------------

bool CRenderingObjectToolPath::DrawnRange(size_t& first, size_t& last) const {
  // Clamps the stored range to the program. Example: 10 moves, start -3, end 50 gives 0 to 9; an
  // empty program has end -1 and returns false.
  const int64_t count = ElementCount();
  const int64_t begin = std::max<int64_t>(drawStartLine, 0);
  const int64_t end = std::min<int64_t>(drawEndLine, count - 1);
  if (count == 0 || begin > end) return false;
  first = static_cast<size_t>(begin);
  last = static_cast<size_t>(end);
  return true;
}

bool CRenderingObjectToolPath::ClassHidden(int colorClass) const {
  // Moves without a class, and every move in single-colour mode, are never hidden.
  if (colorClass == kNoClass) return false;
  // Each class is one bit of the current mode's mask; the & 31 keeps the shift inside 32 bits.
  const uint32_t bit = 1u << (colorClass & 31);
  switch (lineColorMode) {
    case kByCode:
      return !(renderLineBitCode & bit);
    case kByFeedrate:
      return !(renderLineBitFeedrate & bit);
    case kByLength:
      return !(renderLineBitLength & bit);
    default:
      return false;
  }
}

const uint8_t* CRenderingObjectToolPath::ClassColor(int colorClass) const {
  const int k = colorClass & 7;
  switch (lineColorMode) {
    case kByFeedrate:
      return feedrateColors[k];
    case kByLength:
      return lengthColors[k];
    default:
      return codeColors[k];
  }
}

bool CRenderingObjectToolPath::ElementVisible(size_t i) const {
  // The same visibility test serves points, selection and picking, so a hidden move cannot be
  // picked either.
  return codes.codes[i]->GetCodeType() != NC_CODE_TYPE_PLAIN && !ClassHidden(GetColorClass(i));
}

bool CRenderingObjectToolPath::PointsShown() const {
  const CManagerRenderingObject* manager = Manager();
  return pointSize > 0.0f && ElementShown(manager && manager->toolPathRenderPoint, kPickPoint);
}

bool CRenderingObjectToolPath::LinesShown() const {
  const CManagerRenderingObject* manager = Manager();
  return lineWidth > 0.0f && ElementShown(manager && manager->toolPathRenderLine, kPickLine);
}

size_t CRenderingObjectToolPath::PieceCount() const {
  // Rounds up: a last, partly filled piece still counts as one.
  return (codes.codes.size() + kElementsPerPiece - 1) / kElementsPerPiece;
}

void CRenderingObjectToolPath::DrawPoints(size_t first, size_t last) const {
  glBegin(GL_POINTS);
  size_t count = 0;
  for (size_t i = first; i <= last; ++i) {
    if (!ElementVisible(i)) continue;
    glVertex3fv(&codes.codes[i]->end.x);
    // Points need no join across batches, so the primitive is just closed and reopened.
    if (++count % kVertexBatch == 0) {
      glEnd();
      glBegin(GL_POINTS);
    }
  }
  glEnd();
}

void CRenderingObjectToolPath::DrawLines(size_t first, size_t last, bool classColors) const {
  StripWriter strip;
  int previous = kNoClass;
  for (size_t i = first; i <= last; ++i) {
    const CZtNcCode* code = codes.codes[i];
    const int type = code->GetCodeType();
    // Skipping a plain code leaves the strip open, so the moves on either side stay joined.
    if (type == NC_CODE_TYPE_PLAIN) continue;  // a non-move changes nothing
    const int colorClass = GetColorClass(i);
    if (ClassHidden(colorClass)) {
      // A hidden stretch ends the strip: the path is never bridged across it.
      strip.End();
      previous = colorClass;
      continue;
    }
    // A new strip starts at each class change so its colour can be set before glBegin; it starts
    // from the previous move's end so the path stays continuous.
    if (!strip.open() || colorClass != previous) {
      strip.End();
      // With classColors false, strips keep whatever colour the caller set before drawing.
      if (classColors && colorClass != kNoClass) glColor3ubv(ClassColor(colorClass));
      strip.Begin(codes.GetPreviousPoint(i));
    }
    previous = colorClass;
    if (type == NC_CODE_TYPE_ARC) {
      for (const TZtVector3<float>& p : static_cast<const CZtNcCodeArc*>(code)->points) strip.Add(p);
    } else {
      strip.Add(code->end);
    }
  }
}

void CRenderingObjectToolPath::DrawRangeWithPieces(unsigned slotBit, size_t first, size_t last) {
  const auto draw = [&](size_t from, size_t to) {
    if (slotBit == kListPoint)
      DrawPoints(from, to);
    else
      DrawLines(from, to, true);
  };
  const std::vector<uint32_t>& pieces = ListPieces(slotBit);
  const size_t count = codes.codes.size();
  // The pieces that lie wholly inside [first, last].
  const size_t k0 = (first + kElementsPerPiece - 1) / kElementsPerPiece;
  // When the range reaches the program's end, the last partial piece ends exactly at last and so
  // counts as whole.
  const size_t k1 = last + 1 >= count ? PieceCount() : (last + 1) / kElementsPerPiece;
  // With no whole piece, or pieces not yet compiled that far, the range is drawn directly.
  if (k0 >= k1 || pieces.size() < k1) {
    draw(first, last);
    return;
  }
  if (first < k0 * kElementsPerPiece) draw(first, k0 * kElementsPerPiece - 1);
  for (size_t k = k0; k < k1; ++k)
    if (pieces[k] != 0) CallList(pieces[k]);
  const size_t tail = k1 * kElementsPerPiece;
  if (tail <= last) draw(tail, last);
}

void CRenderingObjectToolPath::SelectPoints(size_t first, size_t last) const {
  // The name stack is kind, then 1 for points, then the element index; GetPickedPoint reads them
  // back in that order.
  glPushName(kKindToolPath);
  glPushName(1);
  if (drawStartLine <= 0) {
    // The start point takes the index one past the last move, which GetPointByIndex maps back to
    // the start point.
    glPushName(static_cast<GLuint>(codes.codes.size()));
    glBegin(GL_POINTS);
    glVertex3fv(&codes.startPoint.x);
    glEnd();
    glPopName();
  }
  if (last >= first)
    for (size_t i = first; i <= last; ++i) {
      if (!ElementVisible(i)) continue;
      glPushName(static_cast<GLuint>(i));
      // Each point has its own glBegin/glEnd because names cannot change between glBegin and
      // glEnd.
      glBegin(GL_POINTS);
      glVertex3fv(&codes.codes[i]->end.x);
      glEnd();
      glPopName();
    }
  glPopName();
  glPopName();
}

void CRenderingObjectToolPath::SelectLines(size_t first, size_t last) const {
  glPushName(kKindToolPath);
  // Lines use 2 as the second name and push the chord index of an arc as a fifth name.
  glPushName(2);
  const auto segment = [](const TZtVector3<float>& a, const TZtVector3<float>& b) {
    glBegin(GL_LINES);
    glVertex3fv(&a.x);
    glVertex3fv(&b.x);
    glEnd();
  };
  for (size_t i = first; i <= last; ++i) {
    if (!ElementVisible(i)) continue;
    const CZtNcCode* code = codes.codes[i];
    const TZtVector3<float> previous = codes.GetPreviousPoint(i);
    glPushName(static_cast<GLuint>(i));
    if (code->GetCodeType() == NC_CODE_TYPE_ARC) {
      const CZtNcPolyline& points = static_cast<const CZtNcCodeArc*>(code)->points;
      for (size_t j = 0; j < points.size(); ++j) {
        glPushName(static_cast<GLuint>(j));
        // Chord j runs from the previous chord's end, or from the previous move's end for j = 0,
        // to points[j].
        segment(j == 0 ? previous : points[j - 1], points[j]);
        glPopName();
      }
    } else {
      segment(previous, code->end);
    }
    glPopName();
  }
  glPopName();
  glPopName();
}

namespace {

bool Always(size_t) { return true; }

}  // namespace

template <typename Yield>
bool CRenderingObjectToolPath::CompileElementPieces(unsigned slotBit, Yield&& yield) {
  const size_t count = codes.codes.size();
  return CompilePieces(
      slotBit, PieceCount(),
      [&](size_t k) {
        const size_t first = k * kElementsPerPiece, last = std::min(first + kElementsPerPiece, count) - 1;
        if (slotBit == kListPoint)
          DrawPoints(first, last);
        else
          DrawLines(first, last, true);
      },
      yield);
}

bool CRenderingObjectToolPath::PointListsUsed() const {
  const CManagerRenderingObject* manager = Manager();
  // Lists are used only when nothing is highlighted, since highlighting draws with other colours
  // than the compiled ones.
  return PointsShown() && highlight == 0 && manager && manager->toolPathUseDisplayListPoint;
}

bool CRenderingObjectToolPath::LineListsUsed() const {
  const CManagerRenderingObject* manager = Manager();
  return LinesShown() && highlight == 0 && manager && manager->toolPathUseDisplayListLine;
}

size_t CRenderingObjectToolPath::PrecompileWork() const {
  // Piece count times the number of list kinds in use, tested with the same two conditions as
  // PrecompileDisplayLists.
  return PieceCount() * (static_cast<size_t>(PointListsUsed()) + static_cast<size_t>(LineListsUsed()));
}

bool CRenderingObjectToolPath::PrecompileDisplayLists(const std::function<bool(size_t)>& goOn) {
  size_t done = 0;
  // done counts steps over both kinds, so goOn sees one growing number for the whole run.
  const auto step = [&](size_t) { return goOn(done++); };
  // When goOn stops the line pieces, the point pieces are not started.
  if (LineListsUsed() && !CompileElementPieces(kListLine, step)) return false;
  if (PointListsUsed() && !CompileElementPieces(kListPoint, step)) return false;
  return true;
}

void CRenderingObjectToolPath::RenderPoints(int mode) {
  if ((mode != kRenderDraw && mode != kRenderSelect) || !PointsShown()) return;
  // first > last makes DrawPoints and SelectPoints draw nothing when the range is empty, while the
  // start point can still be drawn.
  size_t first = 1, last = 0;  // nothing, unless the range holds elements
  const bool any = DrawnRange(first, last);
  glPushAttrib(GL_POINT_BIT | GL_CURRENT_BIT);
  glPointSize(pointSize);
  if (mode == kRenderSelect) {
    SelectPoints(first, last);
    glPopAttrib();
    return;
  }
  // The start point belongs to the drawing only while the range starts at or before the first
  // move.
  const bool withStart = drawStartLine <= 0;
  const auto draw = [&](const auto& elements) {
    ApplyPointColor();
    if (withStart) {
      glBegin(GL_POINTS);
      glVertex3fv(&codes.startPoint.x);
      glEnd();
    }
    if (any) elements();
  };
  if (PointListsUsed()) {
    // Pieces are compiled before the range list so the range list can call them instead of drawing
    // them again.
    if (displayListPoint == 0) CompileElementPieces(kListPoint, Always);
    CallOrCompile(displayListPoint, [&] { draw([&] { DrawRangeWithPieces(kListPoint, first, last); }); });
  } else {
    draw([&] { DrawPoints(first, last); });
  }
  glPopAttrib();
}

void CRenderingObjectToolPath::RenderLines(int mode) {
  if ((mode != kRenderDraw && mode != kRenderSelect) || !LinesShown()) return;
  size_t first = 0, last = 0;
  // Unlike points, lines have nothing to draw for an empty range, so this returns at once.
  if (!DrawnRange(first, last)) return;
  glPushAttrib(GL_LINE_BIT | GL_CURRENT_BIT);
  glLineWidth(lineWidth);
  if (mode == kRenderSelect) {
    SelectLines(first, last);
    glPopAttrib();
    return;
  }
  if (LineListsUsed()) {
    if (displayListLine == 0) CompileElementPieces(kListLine, Always);
    CallOrCompile(displayListLine, [&] {
      ApplyLineColor();
      DrawRangeWithPieces(kListLine, first, last);
    });
  } else {
    ApplyLineColor();
    // When highlight is 1 or 2 all strips keep the colour ApplyLineColor set.
    DrawLines(first, last, highlight != 1 && highlight != 2);
  }
  glPopAttrib();
}

void CRenderingObjectToolPath::RenderLabels(int mode) {
  const CManagerRenderingObject* manager = Manager();
  if (mode != kRenderDraw || !manager || !manager->toolPathRenderLabel || !label) return;
  const TZtVector3<float> at =
      codes.codes.empty() ? TZtVector3<float>{0.0f, 0.0f, 0.0f} : codes.codes.back()->end;
  glColor3ubv(fontColor);
  label->RenderAt(&at.x);
}

// ---- picks ---------------------------------------------------------------------------

bool CRenderingObjectToolPath::GetPickedPoint(const CPickInformation& hit, TZtVector3<float>& point, int x,
                                              int y) {
  if (hit.nameCount < 4) return false;
  const size_t index = hit.names[3];
  const size_t count = codes.codes.size();
  // Point picks accept index == count, the start point's name.
  if (hit.names[2] == 1) {
    if (index > count) return false;
    point = GetPointByIndex(index);
    return true;
  }
  if (hit.names[2] != 2 || index >= count) return false;
  const CZtNcCode* code = codes.codes[index];
  TZtVector3<float> a = codes.GetPreviousPoint(index), b = code->end;
  if (code->GetCodeType() == NC_CODE_TYPE_ARC) {
    const CZtNcPolyline& points = static_cast<const CZtNcCodeArc*>(code)->points;
    // A pick without a chord name takes chord 0; an out-of-range chord index fails the pick.
    const size_t j = hit.nameCount >= 5 ? hit.names[4] : 0;
    if (j >= points.size()) return false;
    if (j > 0) a = points[j - 1];
    b = points[j];
  }
  // The chosen chord and the window position are passed to PointOnEdge for the picked point.
  point = PointOnEdge(x, y, a, b);
  return true;
}

bool CRenderingObjectToolPath::GetPickedEdge(const CPickInformation& hit,
                                             std::vector<TZtVector3<float>>& points) {
  // Only line picks carry an edge; point picks return false.
  if (hit.nameCount < 4 || hit.names[2] != 2) return false;
  return GetCodePolyline(hit.names[3], points);
}

void CRenderingObjectToolPath::RenderPickedElement(const CPickInformation& hit) {
  if (hit.nameCount < 4) return;
  const size_t index = hit.names[3];
  // Index == size is allowed so the start point can be highlighted too.
  if (hit.names[2] == 1 && index <= codes.codes.size()) {
    const TZtVector3<float> p = GetPointByIndex(index);
    glBegin(GL_POINTS);
    glVertex3fv(&p.x);
    glEnd();
  } else if (hit.names[2] == 2) {
    std::vector<TZtVector3<float>> polyline;
    if (!GetCodePolyline(index, polyline)) return;
    glBegin(GL_LINE_STRIP);
    for (const TZtVector3<float>& p : polyline) glVertex3fv(&p.x);
    glEnd();
  }
}

// ---- settings ------------------------------------------------------------------------

void CRenderingObjectToolPath::Profile(bool save, const wchar_t* suffix) {
  CRenderingObject::Profile(save, suffix);
  CProfileSection profile(save, InstanceSection("RenderingObjectToolPath", suffix));
  // Values go through locals so one code path serves both saving and loading; on load the setters
  // then apply them and drop lists only where a value changed.
  float arcPrecision = codes.arcPrecision;
  float rapidFeedrate = codes.rapidFeedrate;
  TZtVector3<float> start = codes.startPoint;
  float increment = codes.leastInputIncrement;
  profile.Float(QStringLiteral("ArcPrecision"), arcPrecision);
  profile.Float(QStringLiteral("RapidFeedrate"), rapidFeedrate);
  profile.Float(QStringLiteral("MachiningStartPointX"), start.x);
  profile.Float(QStringLiteral("MachiningStartPointY"), start.y);
  profile.Float(QStringLiteral("MachiningStartPointZ"), start.z);
  profile.Float(QStringLiteral("LeastInputIncrement"), increment);
  if (!save) {
    // Precision and rapid feedrate are set only when different, since their setters always forget
    // totals and drop every list.
    if (arcPrecision != codes.arcPrecision) SetArcPrecision(arcPrecision);
    if (rapidFeedrate != codes.rapidFeedrate) SetRapidFeedrate(rapidFeedrate);
    SetMachiningStartPoint(start);
    // As in the copy constructor, a non-positive increment falls back to 0.0001.
    codes.leastInputIncrement = increment > 0.0f ? increment : 0.0001f;
  }
  int32_t mode = lineColorMode;
  profile.Int(QStringLiteral("LineColorMode"), mode);
  if (!save) SetLineColorMode(mode);

  const auto colors = [&](const char* key, int n, uint8_t(&table)[kColorCount][3],
                          void (CRenderingObjectToolPath::*setter)(int, COLORREF)) {
    // n is 4 for the code colours and kColorCount for the band colours, so only the code table's
    // first four entries are saved.
    for (int k = 0; k < n; ++k) {
      COLORREF color = ColorOf(table[k]);
      profile.Color(QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(k), color);
      if (!save) (this->*setter)(k, color);
    }
  };
  colors("LineColor_Code", 4, codeColors, &CRenderingObjectToolPath::SetCodeColor);
  colors("LineColor_Feedrate", kColorCount, feedrateColors, &CRenderingObjectToolPath::SetFeedrateColor);
  colors("LineColor_Length", kColorCount, lengthColors, &CRenderingObjectToolPath::SetLengthColor);

  uint32_t masks[3] = {renderLineBitCode, renderLineBitFeedrate, renderLineBitLength};
  profile.UInt(QStringLiteral("RenderLineBit_Code"), masks[0]);
  profile.UInt(QStringLiteral("RenderLineBit_Feedrate"), masks[1]);
  profile.UInt(QStringLiteral("RenderLineBit_Length"), masks[2]);
  if (!save) {
    SetRenderLineBitCode(masks[0]);
    SetRenderLineBitFeedrate(masks[1]);
    SetRenderLineBitLength(masks[2]);
  }
  float feedrates[kBorderCount], lengths[kBorderCount];
  std::copy(feedrateBorders, feedrateBorders + kBorderCount, feedrates);
  std::copy(lengthBorders, lengthBorders + kBorderCount, lengths);
  for (int k = 0; k < kBorderCount; ++k)
    profile.Float(QStringLiteral("FeedrateBorder[%1]").arg(k), feedrates[k]);
  for (int k = 0; k < kBorderCount; ++k) profile.Float(QStringLiteral("LengthBorder[%1]").arg(k), lengths[k]);
  if (!save) {
    SetFeedrateBorders(feedrates);
    SetLengthBorders(lengths);
  }
  // Each check's reference value under "name_referenceName"; checks without
  // a reference value have no key.
  for (CNcCheckItem& item : checks) {
    const std::wstring key = NcCheckSettingsKey(item);
    // Checks whose key comes back empty are neither saved nor loaded.
    if (!key.empty()) profile.Double(QString::fromStdWString(key), item.referenceValue);
  }
}

bool CRenderingObjectToolPath::RunCheck(int k) {
  // A negative or too-large index runs nothing and returns false.
  if (k < 0 || static_cast<size_t>(k) >= checks.size()) return false;
  return RunNcCheck(checks[static_cast<size_t>(k)], codes);
}

void InstallNcRenderingParts(CManagerRenderingObject& manager) {
  // The manager takes ownership of the default tool path template and a tool model object through
  // unique_ptr.
  manager.InstallNcParts(std::unique_ptr<CRenderingObject>(CRenderingObjectToolPath::MakeDefault()),
                         std::make_unique<CToolModelRenderingObject>());
}
