/*
 * Draws overlays in window pixels over the pick view's scene and stores their settings.
 * ComputeScaleLayout turns a window extent and a pixels-per-unit rate into a rounded, centred
 * distance scale, and DrawScales draws up to four such scales with their zero and length labels in
 * a pixel projection. PreRender stamps the frame start; PostRender fills the bottom-left field
 * with frame statistics unless user text replaces it, then draws the enabled corner fields,
 * raising the bottom ones by FieldLift to clear the bottom scale. Profile saves or loads these
 * settings and the stored view states, and the text setters keep each field showing its system or
 * its user text.
 */
#include "view/OpenGLUtilView.h"

#include <GL/gl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cwchar>

#include "app/base/SettingsStore.h"

namespace {

constexpr float kTextFontSize = 9.0f;
constexpr int kScaleMargin = 100;      // pixels left free at each end of an edge
constexpr double kScaleOffset = 30.0;  // distance of a scale line from its edge
constexpr double kTickLength = 10.0;
constexpr int kFieldGap = 3;  // pixels kept free between a text field and a scale

// Key suffixes of the settings, by position.
const char* const kScaleKeys[4] = {"SP_TOP", "SP_BOTTOM", "SP_LEFT", "SP_RIGHT"};
// Indexed by field position, in the same order as textFields, so kFieldKeys[i] and kCornerKeys[i]
// both name field i.
const char* const kFieldKeys[4] = {"COGLJTextField::TFP_LEFTTOP", "COGLJTextField::TFP_RIGHTTOP",
                                   "COGLJTextField::TFP_LEFTBOTTOM", "COGLJTextField::TFP_RIGHTBOTTOM"};
const char* const kCornerKeys[4] = {"LEFTTOP", "RIGHTTOP", "LEFTBOTTOM", "RIGHTBOTTOM"};

// Builds a settings key such as Key("RenderScale", "SP_TOP") giving "RenderScale[SP_TOP]".
QString Key(const char* name, const char* index) {
  return QString::fromLatin1(name) + QLatin1Char('[') + QString::fromLatin1(index) + QLatin1Char(']');
}

// Positions 0 to 3 index the four fields and scales; every public setter checks them before
// touching the arrays.
bool ValidPosition(int position) { return position >= 0 && position < 4; }

// n u with the given number of decimals, independent of the locale.
std::wstring FormatLength(double value, int decimals) {
  char buffer[64];
  // to_chars ignores the locale, so a decimal point is written even where the locale uses a comma;
  // a value too long for the 64-byte buffer fails and yields "?".
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return L"?";
  return std::wstring(buffer, result.ptr);
}

}  // namespace

// Only differences of these values are meaningful: the cast keeps the low 32 bits, and unsigned
// subtraction of two stamps still gives the right span across a wrap.
uint32_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

ScaleLayout ComputeScaleLayout(int extent, double rate) {
  ScaleLayout layout;
  // The negated test also rejects a NaN rate, leaving the layout invisible.
  if (!(rate > 0.0)) return layout;
  // The usable length in model units, after the margin at each end; e.g. extent 800 at rate 2
  // gives (800 - 200) / 2 = 300.
  const double length = (extent - 2.0 * kScaleMargin) / rate;
  layout.modelLength = length;
  // A window narrower than both margins gives a negative length, and a tiny rate an infinite one;
  // both stay invisible.
  if (!(length > 0.0) || !std::isfinite(length)) return layout;

  // The decade of L: trunc(log10 L), one lower below 1 so that u <= L.
  int e = static_cast<int>(std::log10(length));
  // The cast truncates towards zero, so for 0.35 log10 gives -0.456 and e would be 0 with u = 1 >
  // L; lowering it gives e = -1, u = 0.1.
  if (length < 1.0) e -= 1;
  const double u = std::pow(10.0, e);
  // Whole units that fit: 300 / 100 gives n = 3, 0.35 / 0.1 gives 3.
  const int n = static_cast<int>(length / u);
  if (n <= 0) return layout;

  layout.visible = true;
  layout.exponent = e;
  layout.unit = u;
  layout.count = n;
  // Continuing 300 at rate 2: 3 * 100 * 2 = 600 pixels, start = 400 - 300 = 100, four ticks 200
  // apart, label "300".
  layout.lengthPixels = n * u * rate;
  layout.start = extent / 2.0 - layout.lengthPixels / 2.0;
  // A single unit would have only its two end ticks, so it gets ten ticks a tenth of a unit apart
  // from the zero end.
  if (n == 1) {
    layout.tickCount = 10;
    layout.tickSpacing = u * rate / 10.0;
  } else {
    layout.tickCount = n + 1;
    layout.tickSpacing = u * rate;
  }
  // Lengths of 1 and above print whole numbers; below 1 the decimals follow the decade, so n u =
  // 0.3 with e = -1 prints "0.3".
  layout.label = FormatLength(n * u, length >= 1.0 ? 0 : -e);
  return layout;
}

COpenGLUtilView::COpenGLUtilView(QWidget* parent) : COpenGLPickView(parent) {
  using A = COGLJText::Anchor;
  // Top scale labels and the vertical length labels sit above their point.
  static const int kLabelAnchors[8] = {A::kBottomLeft, A::kTopLeft, A::kTopLeft,    A::kTopLeft,
                                       A::kBottomLeft, A::kTopLeft, A::kBottomLeft, A::kBottomLeft};
  for (int i = 0; i < 8; ++i) {
    scaleLabels[i] = std::make_unique<COGLJText>(kTextFontSize, kDefaultFontName, kLabelAnchors[i]);
    // Only the four zero labels have fixed text; the four length labels get theirs from the layout
    // on each DrawScales call.
    if (i < 4) scaleLabels[i]->SetPlainText(L"0");
  }
  static const int kFieldAnchors[4] = {A::kTopLeft, A::kTopLeft, A::kBottomLeft, A::kBottomLeft};
  for (int i = 0; i < 4; ++i)
    textFields[i] = std::make_unique<COGLJTextField>(kTextFontSize, kDefaultFontName, kFieldAnchors[i], i);
}

// The members holding the texts are destroyed after this body runs, so the context made current
// here is the one their display lists are deleted in.
COpenGLUtilView::~COpenGLUtilView() {
  // The texts delete their display lists in this view's context.
  MakeContextCurrent();
}

COGLJTextField* COpenGLUtilView::TextField(int position) const {
  return ValidPosition(position) ? textFields[position].get() : nullptr;
}

COGLJText* COpenGLUtilView::ScaleLabel(int index) const {
  return index >= 0 && index < 8 ? scaleLabels[index].get() : nullptr;
}

CViewingCondition* COpenGLUtilView::ViewingConditionSlot(int slot) {
  return slot >= 0 && slot < kViewStateSlots ? &viewingConditions[slot] : nullptr;
}

// One routine serves both directions: each section call writes the member when saving and
// overwrites it when loading.
void COpenGLUtilView::Profile(bool save) {
  COpenGLPickView::Profile(save);
  for (int slot = 0; slot < kViewStateSlots; ++slot) viewingConditions[slot].Profile(save, slot);

  // A changed font drops display lists, which live in this view's context.
  if (!save) MakeContextCurrent();
  CProfileSection section(save, QStringLiteral("OpenGLUtilView"));
  section.Bool(QStringLiteral("Antialias"), antialias);
  for (int i = 0; i < 4; ++i) section.Int(Key("RenderScale", kScaleKeys[i]), renderScale[i]);
  for (int i = 0; i < 4; ++i) section.Int(Key("RenderTextField", kFieldKeys[i]), renderTextField[i]);
  for (int i = 0; i < 4; ++i) {
    // The read size is limited to the text class's smallest and largest font sizes before it
    // reaches the field.
    float size = textFields[i]->GetFontSize();
    section.Float(Key("TextFieldFontSize", kFieldKeys[i]), size, COGLJText::kSmallestFontSize,
                  COGLJText::kLargestFontSize);
    if (!save) textFields[i]->SetFontSize(size);
  }
  for (int i = 0; i < 4; ++i) {
    QString name = QString::fromWCharArray(textFields[i]->GetFontName());
    section.Text(Key("TextFieldFontName", kFieldKeys[i]), name);
    // An empty stored name keeps the field's current font.
    if (!save && !name.isEmpty()) textFields[i]->SetFontName(name.toStdWString().c_str());
  }
  for (int i = 0; i < 4; ++i)
    section.Int(Key("UserDefinedTextField", kFieldKeys[i]), userDefinedTextField[i]);
  for (int i = 0; i < 4; ++i) {
    uint8_t* c = textFieldColor[i];
    // The three bytes go through one packed colour so that saving and loading share this code;
    // loading replaces them with the stored colour's components.
    COLORREF color = MakeColorRef(c[0], c[1], c[2]);
    section.Color(Key("TextFieldColor", kCornerKeys[i]), color);
    c[0] = RedOf(color);
    c[1] = GreenOf(color);
    c[2] = BlueOf(color);
  }
  for (int i = 0; i < 4; ++i) {
    const QString key = Key("UserDefinedText", kCornerKeys[i]);
    if (save) {
      // An empty user text is not written, and loading keeps the current text when the stored one
      // is missing or empty.
      if (!userDefinedText[i].empty()) section.WriteText(key, ToQString(userDefinedText[i]));
    } else {
      QString text;
      if (section.ReadText(key, text) && !text.isEmpty()) userDefinedText[i] = ToWString(text);
    }
  }
  // After loading, each field is given the text its loaded flag selects.
  if (!save)
    for (int i = 0; i < 4; ++i) RefreshFieldText(i);
}

void COpenGLUtilView::RefreshFieldText(int position) {
  textFields[position]->SetPlainText(userDefinedTextField[position] ? userDefinedText[position]
                                                                    : systemText[position]);
}

void COpenGLUtilView::SetUseUserText(int position, bool use) {
  // Nothing happens when the flag already matches, so no display list is rebuilt needlessly.
  if (!ValidPosition(position) || (userDefinedTextField[position] != 0) == use) return;
  userDefinedTextField[position] = use ? 1 : 0;
  MakeContextCurrent();  // the old text's display list goes
  RefreshFieldText(position);
}

void COpenGLUtilView::SetSystemText(int position, const wchar_t* text) {
  if (!ValidPosition(position)) return;
  // A null pointer counts as the empty text; an unchanged text returns before the context switch.
  const std::wstring value = text ? text : L"";
  if (value == systemText[position]) return;
  systemText[position] = value;
  // A stored system text reaches the field only while the field shows system text; otherwise it
  // waits for SetUseUserText to switch back.
  if (!userDefinedTextField[position]) {
    MakeContextCurrent();
    textFields[position]->SetPlainText(value);
  }
}

void COpenGLUtilView::SetUserText(int position, const wchar_t* text) {
  if (!ValidPosition(position)) return;
  // Same rules as SetSystemText, with the flag's meaning reversed.
  const std::wstring value = text ? text : L"";
  if (value == userDefinedText[position]) return;
  userDefinedText[position] = value;
  if (userDefinedTextField[position]) {
    MakeContextCurrent();
    textFields[position]->SetPlainText(value);
  }
}

void COpenGLUtilView::SetupModelView() {
  COpenGLPickView::SetupModelView();
  // Point and line smoothing only blend into the frame when blending is on, so all three are
  // switched together.
  const GLenum smoothing[3] = {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_BLEND};
  for (GLenum cap : smoothing) {
    if (antialias)
      glEnable(cap);
    else
      glDisable(cap);
  }
}

void COpenGLUtilView::RenderScene() {
  COpenGLPickView::RenderScene();
  DrawScales();
}

void COpenGLUtilView::PreRender() {
  // The start time is taken only when the bottom-left field is drawn, the only field that shows
  // the statistics.
  if (renderTextField[COGLJTextField::TFP_LEFTBOTTOM]) frameStartTime = SteadyMilliseconds();
}

std::wstring COpenGLUtilView::FrameStatisticsText() const {
  // A frame under one millisecond is counted as one, so 1000 / t never divides by zero; t = 20
  // gives 50 fps and 0.0200 s per frame.
  uint32_t t = SteadyMilliseconds() - frameStartTime;
  if (t == 0) t = 1;
  wchar_t buffer[512];
  const int written = std::swprintf(
      buffer, sizeof buffer / sizeof buffer[0],
      L"描画倍率：%9.4lf[倍]\n描画所要時間：%5d[fps] ( %9.4lf[spf] )\n画面サイズ　： %4d x %4d = %7d [dot]\n",
      static_cast<double>(renderingRate), static_cast<int>(std::lround(1000.0 / t)), t / 1000.0, viewWidth,
      viewHeight, viewWidth * viewHeight);
  // swprintf returns a negative count when the text does not fit, which gives an empty text here.
  return written < 0 ? std::wstring() : std::wstring(buffer, static_cast<size_t>(written));
}

void COpenGLUtilView::PostRender() {
  for (int i = 0; i < 4; ++i) {
    if (!renderTextField[i]) continue;
    // The statistics are rebuilt on every frame while the bottom-left field shows system text.
    if (i == COGLJTextField::TFP_LEFTBOTTOM && !userDefinedTextField[i])
      textFields[i]->SetPlainText(FrameStatisticsText());
    glColor3ubv(textFieldColor[i]);
    textFields[i]->RenderField(FieldLift(i));
  }
}

int COpenGLUtilView::FieldLift(int position) const {
  if (position != COGLJTextField::TFP_LEFTBOTTOM && position != COGLJTextField::TFP_RIGHTBOTTOM) return 0;
  // Without a visible bottom scale there is nothing to clear, so the field stays at its place.
  if (!renderScale[SP_BOTTOM] || !ComputeScaleLayout(viewWidth, renderingRate).visible) return 0;
  int bottom = 0, top = 0;
  if (!textFields[position]->DrawnRows(bottom, top)) return 0;
  // The bottom scale's band, in pixels above the window's lower edge: its
  // labels hang below the line down to labelFloor, its ticks rise to
  // tickTop.  The scale spans the middle of the window, so both bottom
  // fields share its columns.
  int labelBottom = 0, labelTop = 0;
  const int labelHeight =
      scaleLabels[SP_BOTTOM]->DrawnRows(labelBottom, labelTop) ? labelTop - labelBottom : 0;
  const int labelFloor = static_cast<int>(kScaleOffset) - labelHeight;
  const int tickTop = static_cast<int>(kScaleOffset + kTickLength);
  // E.g. with labels 12 pixels high, labelFloor is 30 - 12 = 18; a field whose top row is at 15
  // keeps 3 pixels free below it and is not moved.
  if (top + kFieldGap <= labelFloor) return 0;  // the text stays below the scale
  // Otherwise the field's lowest row is lifted to 3 pixels above the tick tops at 40; a field with
  // its bottom row at 0 rises 43 pixels.
  return std::max(0, tickTop + kFieldGap - bottom);
}

void COpenGLUtilView::DrawScales() {
  const int w = viewWidth, h = viewHeight;
  if (w <= 0 || h <= 0) return;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // Top and bottom are swapped so that y runs downward in pixels from the window's top edge.
  glOrtho(0.0, w, h, 0.0, -1.0, 1.0);  // pixels, y downward
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Depth test, lighting and line width are restored by glPopAttrib, and both matrices by the
  // pops, in reverse order of the pushes.
  glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glLineWidth(1.0f);
  glColor3ubv(scaleColor);

  const ScaleLayout across = ComputeScaleLayout(w, renderingRate);
  if (across.visible) {
    const double x0 = across.start, x1 = across.start + across.lengthPixels;
    for (int side : {SP_TOP, SP_BOTTOM}) {
      if (!renderScale[side]) continue;
      // The top scale lies 30 pixels below the top edge with ticks hanging down; the bottom one 30
      // pixels above the lower edge with ticks rising.
      const double y = side == SP_TOP ? kScaleOffset : h - kScaleOffset;
      const double tickEnd = side == SP_TOP ? y + kTickLength : y - kTickLength;
      glBegin(GL_LINES);
      glVertex2d(x0, y);
      glVertex2d(x1, y);
      for (int k = 0; k < across.tickCount; ++k) {
        const double x = x0 + k * across.tickSpacing;
        glVertex2d(x, y);
        glVertex2d(x, tickEnd);
      }
      glEnd();
      // The length labels sit at 4 + side, after the four zero labels, each drawn at its own
      // raster position at the scale's ends.
      scaleLabels[4 + side]->SetPlainText(across.label);
      glRasterPos2d(x0, y);
      scaleLabels[side]->Render();
      glRasterPos2d(x1, y);
      scaleLabels[4 + side]->Render();
    }
  }

  const ScaleLayout down = ComputeScaleLayout(h, renderingRate);
  if (down.visible) {
    // The zero end is the lower one.
    const double yLow = down.start + down.lengthPixels, yHigh = down.start;
    for (int side : {SP_LEFT, SP_RIGHT}) {
      if (!renderScale[side]) continue;
      const double x = side == SP_LEFT ? kScaleOffset : w - kScaleOffset;
      const double tickEnd = side == SP_LEFT ? x + kTickLength : x - kTickLength;
      glBegin(GL_LINES);
      glVertex2d(x, yLow);
      glVertex2d(x, yHigh);
      for (int k = 0; k < down.tickCount; ++k) {
        const double y = yLow - k * down.tickSpacing;
        glVertex2d(x, y);
        glVertex2d(tickEnd, y);
      }
      glEnd();
      scaleLabels[4 + side]->SetPlainText(down.label);
      glRasterPos2d(x, yLow);
      scaleLabels[side]->Render();
      glRasterPos2d(x, yHigh);
      scaleLabels[4 + side]->Render();
    }
  }

  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// The scale labels and fields drop their display lists before the base class releases its own
// resources.
void COpenGLUtilView::ReleaseOpenGL() {
  for (auto& label : scaleLabels) label->DropDisplayList();
  for (auto& field : textFields) field->DropDisplayList();
  COpenGLPickView::ReleaseOpenGL();
}
