/*
 * Implements the base drawing object: colour and size setters that drop only the affected display
 * lists, the pass and mode choice in Render, and the list bookkeeping that CallOrCompile and
 * CompilePieces in the header rely on. Watchers join a shared list when constructed; an object's
 * destructor tells them, takes its picks and candidate out of the pick manager, detaches its
 * dialogs and frees its lists, in that order. File-wide counters hand out ids and count compiles.
 * Point, line and font colours are kept as bytes, the face colour as floats in 0..1.
 */
#include "render/RenderingObject.h"

#include <GL/gl.h>

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

#include "app/base/SettingsStore.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerPickObject.h"
#include "view/OGLJText.h"

namespace {

int32_t g_nextId = 0;
uint64_t g_compileCount = 0;
bool g_compileSetCursor = false;

// Copies the three channels of a COLORREF into a byte triple; SameBytes compares channel by
// channel, so only those three count.
void SetBytes(uint8_t (&target)[3], COLORREF color) {
  target[0] = RedOf(color);
  target[1] = GreenOf(color);
  target[2] = BlueOf(color);
}

bool SameBytes(const uint8_t (&bytes)[3], COLORREF color) {
  return bytes[0] == RedOf(color) && bytes[1] == GreenOf(color) && bytes[2] == BlueOf(color);
}

// Rounds a 0..1 channel to a byte and clamps: 0.5 gives lround(127.5) = 128, 1.2 gives 255, a
// negative value 0.
uint8_t ChannelByte(float c) { return static_cast<uint8_t>(std::clamp(std::lround(c * 255.0f), 0L, 255L)); }

float ClampAlpha(float alpha) {
  // NaN fails every comparison, so it is mapped to 0 before the clamp into 0..1.
  if (std::isnan(alpha)) return 0.0f;
  return std::clamp(alpha, 0.0f, 1.0f);
}

void ApplyHighlightOr(int highlight, const uint8_t (&own)[3]) {
  // Without a pick manager instance the object's own colour is used whatever its highlight.
  const CManagerPickObject* picks = CManagerPickObject::GetInstance();
  if (highlight == 1 && picks)
    glColor3ubv(picks->selectedColor);
  else if (highlight == 2 && picks)
    glColor3ubv(picks->highlightedColor);
  else
    glColor3ubv(own);
}

}  // namespace

void CallList(uint32_t list) { glCallList(list); }

int32_t CRenderingObject::NextId() { return g_nextId++; }

uint64_t CRenderingObject::CompileCount() { return g_compileCount; }

CRenderingObject::CRenderingObject(const std::wstring& name_, float pointSize_, float lineWidth_,
                                   float faceAlpha_, float fontSize_, COLORREF pointColor_,
                                   COLORREF lineColor_, COLORREF faceColor_, COLORREF fontColor_)
    : name(name_),
      pointSize(pointSize_),
      lineWidth(lineWidth_),
      fontSize(fontSize_),
      faceAlpha(ClampAlpha(faceAlpha_)),
      fontName(kDefaultFontName),
      id(NextId()) {
  SetBytes(pointColor, pointColor_);
  SetBytes(lineColor, lineColor_);
  SetBytes(fontColor, fontColor_);
  faceColor[0] = RedOf(faceColor_) / 255.0f;
  faceColor[1] = GreenOf(faceColor_) / 255.0f;
  faceColor[2] = BlueOf(faceColor_) / 255.0f;
}

std::vector<CRenderingObjectWatcher*>& Watchers() {
  // A function-local static is built on first use, so watchers constructed during static
  // initialization still find the list.
  static std::vector<CRenderingObjectWatcher*> watchers;
  return watchers;
}

CRenderingObjectWatcher::CRenderingObjectWatcher() { Watchers().push_back(this); }

CRenderingObjectWatcher::~CRenderingObjectWatcher() { std::erase(Watchers(), this); }

CRenderingObject::~CRenderingObject() {
  // A watcher may go while it is told (a dialog that closes): tell a copy,
  // skipping those that have gone.
  const std::vector<CRenderingObjectWatcher*> watchers = Watchers();
  // The find checks the live list, so a watcher removed by an earlier OnObjectClosing call in this
  // loop is not called.
  for (CRenderingObjectWatcher* watcher : watchers)
    if (std::find(Watchers().begin(), Watchers().end(), watcher) != Watchers().end())
      watcher->OnObjectClosing(id);
  // Picks go while this object still exists, since a pick's destructor may call SetHighlight on
  // its object.
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) {
    picks->RemovePicksOf(this);
    picks->DiscardCandidate(this);
  }
  // Each dialog removes itself from the map as it goes.
  while (!dialogs.empty()) {
    // Erasing before ObjectDestroyed means the dialog's own RemoveDialog finds nothing, and no
    // iterator is held across the call.
    CDialogRenderingObject* dialog = dialogs.begin()->second;
    dialogs.erase(dialogs.begin());
    dialog->ObjectDestroyed();
  }
  DeleteDisplayLists(kListAll);
}

void CRenderingObject::SetHighlight(int state) {
  if (state != highlight) highlight = state;
}

void CRenderingObject::SetName(const std::wstring& newName) {
  if (newName == name) return;
  name = newName;
  DeleteDisplayLists(kListLabel);
}

void CRenderingObject::SetFaceAlpha(float alpha, bool force) {
  // The early return compares the unclamped value: with faceAlpha 1.0, a call with 1.5 goes on,
  // stores 1.0 and drops the face list. force skips the check.
  if (!force && alpha == faceAlpha) return;
  faceAlpha = ClampAlpha(alpha);
  DeleteDisplayLists(kListFace);
}

void CRenderingObject::ApplyPointColor() { ApplyHighlightOr(highlight, pointColor); }

void CRenderingObject::ApplyLineColor() { ApplyHighlightOr(highlight, lineColor); }

void CRenderingObject::Render(int mode, bool transparentPass) {
  // An opaque object returns from the transparent pass and a transparent one from the opaque pass,
  // so each object is drawn in exactly one of the two.
  if (IsOpaque() == transparentPass) return;
  // The push and pop keep any matrix change a drawing step makes from reaching later objects;
  // kRenderResolve draws nothing here.
  glPushMatrix();
  if (mode == kRenderDraw) {
    RenderFaces(kRenderDraw, transparentPass);
    RenderLines(kRenderDraw);
    RenderPoints(kRenderDraw);
  } else if (mode == kRenderLabel) {
    RenderLabels(kRenderDraw);
  } else if (mode == kRenderSelect) {
    // The element bits are kPickFacet, kPickLine and kPickPoint, and kObjects joins kPickAxis,
    // kPickGeometricModel and kPickToolPath. A step runs when its element bit or any object bit is
    // set: mask 0x2 draws only lines, 0x400 all three. With no pick manager the mask is 0 and
    // nothing is drawn.
    const uint32_t mask = CManagerPickObject::GetInstance() ? CManagerPickObject::GetInstance()->pickMask : 0;
    constexpr uint32_t kObjects = 0x200 | 0x400 | 0x800;
    if (mask & (0x004 | kObjects)) RenderFaces(kRenderSelect, transparentPass);
    if (mask & (0x002 | kObjects)) RenderLines(kRenderSelect);
    if (mask & (0x001 | kObjects)) RenderPoints(kRenderSelect);
  }
  glPopMatrix();
}

void CRenderingObject::DeleteDisplayLists(unsigned mask) {
  uint32_t* lists[4] = {&displayListPoint, &displayListLine, &displayListFace, &displayListLabel};
  for (int i = 0; i < 4; ++i) {
    // Bit i selects lists[i], in the order of DisplayListBits: kListFace (4) is bit 2, the face
    // list.
    if (!(mask & (1u << i))) continue;
    // A zero slot holds no list, since glGenLists never hands out 0.
    if (*lists[i] != 0) {
      glDeleteLists(*lists[i], 1);
      *lists[i] = 0;
    }
    // Only point, line and face have pieces; the label slot has none.
    if (i < 3) {
      for (uint32_t piece : m_pieces[i])
        if (piece != 0) glDeleteLists(piece, 1);
      m_pieces[i].clear();
    }
  }
}

std::vector<uint32_t>& CRenderingObject::ListPieces(unsigned slotBit) {
  // Any slotBit other than kListPoint or kListLine maps to the face pieces.
  return m_pieces[slotBit == kListPoint ? 0 : slotBit == kListLine ? 1 : 2];
}

void CRenderingObject::CallPieces(unsigned slotBit) {
  // Zero entries are pieces not yet compiled, left by the resize in CompilePieces or by a failed
  // BeginPiece.
  for (uint32_t piece : ListPieces(slotBit))
    if (piece != 0) glCallList(piece);
}

bool CRenderingObject::BeginPiece(uint32_t& list) {
  list = glGenLists(1);
  if (list == 0) return false;
  glNewList(list, GL_COMPILE);
  return true;
}

void CRenderingObject::EndPiece() { glEndList(); }

COLORREF CRenderingObject::GetFaceColor() const {
  // Rounding back makes a byte stored by SetFaceColor read back unchanged: 128 is kept as 128/255
  // and returns 128.
  return MakeColorRef(ChannelByte(faceColor[0]), ChannelByte(faceColor[1]), ChannelByte(faceColor[2]));
}

void CRenderingObject::SetFaceColor(COLORREF color) {
  // Masking to the low 24 bits keeps only the channels in the comparison.
  if (GetFaceColor() == (color & 0xFFFFFF)) return;
  faceColor[0] = RedOf(color) / 255.0f;
  faceColor[1] = GreenOf(color) / 255.0f;
  faceColor[2] = BlueOf(color) / 255.0f;
  DeleteDisplayLists(kListFace);
}

void CRenderingObject::SetPointColor(COLORREF color) {
  if (SameBytes(pointColor, color)) return;
  SetBytes(pointColor, color);
  DeleteDisplayLists(kListPoint);
}

void CRenderingObject::SetLineColor(COLORREF color) {
  if (SameBytes(lineColor, color)) return;
  SetBytes(lineColor, color);
  DeleteDisplayLists(kListLine);
}

void CRenderingObject::SetFontColor(COLORREF color) {
  if (SameBytes(fontColor, color)) return;
  SetBytes(fontColor, color);
  DeleteDisplayLists(kListLabel);
}

void CRenderingObject::SetPointSize(float size) {
  // Size and width are stored without comparison, so every call drops the list.
  pointSize = size;
  DeleteDisplayLists(kListPoint);
}

void CRenderingObject::SetLineWidth(float width) {
  lineWidth = width;
  DeleteDisplayLists(kListLine);
}

CDialogRenderingObject* CRenderingObject::FindDialog(int dialogKind) const {
  const auto found = dialogs.find(dialogKind);
  return found == dialogs.end() ? nullptr : found->second;
}

bool CRenderingObject::AddDialog(int dialogKind, CDialogRenderingObject* dialog) {
  return dialogs.emplace(dialogKind, dialog).second;
}

void CRenderingObject::RemoveDialog(CDialogRenderingObject* dialog) {
  for (auto it = dialogs.begin(); it != dialogs.end(); ++it)
    if (it->second == dialog) {
      dialogs.erase(it);
      return;
    }
}

void CRenderingObject::Profile(bool save, const wchar_t* suffix) {
  const QString section = InstanceSection("RenderingObject", suffix);
  CProfileSection profile(save, section);
  profile.Float(QStringLiteral("PointSize"), pointSize);
  profile.Float(QStringLiteral("LineWidth"), lineWidth);
  // Alpha is loaded into a copy and applied through SetFaceAlpha, which clamps it and drops the
  // face list only when it differs.
  float alpha = faceAlpha;
  profile.Float(QStringLiteral("FaceAlpha"), alpha);
  if (!save) SetFaceAlpha(alpha, false);
  profile.Float(QStringLiteral("FontSize"), fontSize, COGLJText::kSmallestFontSize,
                COGLJText::kLargestFontSize);

  // Loading through COLORREF copies and the setters drops only the lists whose colour changed.
  COLORREF colors[4] = {GetPointColor(), GetLineColor(), GetFaceColor(), GetFontColor()};
  profile.Color(QStringLiteral("PointColor"), colors[0]);
  profile.Color(QStringLiteral("LineColor"), colors[1]);
  profile.Color(QStringLiteral("FaceColor"), colors[2]);
  profile.Color(QStringLiteral("FontColor"), colors[3]);
  if (!save) {
    SetPointColor(colors[0]);
    SetLineColor(colors[1]);
    SetFaceColor(colors[2]);
    SetFontColor(colors[3]);
  }
}

void CRenderingObject::BeginCompile(uint32_t& slot) {
  slot = glGenLists(1);
  // With no list name nothing is compiled or counted; CallOrCompile then sees slot 0 and returns
  // without running the body.
  if (slot == 0) return;
  ++g_compileCount;
  // The wait cursor is set only when a QGuiApplication exists, and the flag lets EndCompile
  // restore only a cursor set here.
  g_compileSetCursor = QGuiApplication::instance() != nullptr;
  if (g_compileSetCursor) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  glNewList(slot, GL_COMPILE);
}

void CRenderingObject::EndCompile() {
  glEndList();
  if (g_compileSetCursor) QGuiApplication::restoreOverrideCursor();
  g_compileSetCursor = false;
}
