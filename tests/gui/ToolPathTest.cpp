// The tool path rendering object: colour classes, strips, the draw range,
// display lists, selection names, picks, statistics and settings.
//
// What is drawn is read back through OpenGL's feedback mode under a fixed
// orthographic view in which window coordinates are model coordinates
// shifted by 1000, so the tests see the points, segments, strip starts and
// colours that reach the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <QSettings>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "app/base/SettingsStore.h"
#include "geometry/ui/DialogElementProperty.h"
#include "nc/NcProgramReader.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "render/ManagerPickObject.h"
#include "render/PickObject.h"
#include "support/TestSupport.h"
#include "view/PickInformation.h"

namespace {

using guitest::Managers;
using guitest::OffscreenGL;
using V3 = TZtVector3<float>;

// What one draw sent to the screen.
struct Drawn {
  struct Segment {
    V3 a, b;
    COLORREF color;
  };
  std::vector<V3> points;
  std::vector<COLORREF> pointColors;
  std::vector<Segment> segments;

  // Runs of consecutive segments of one colour.
  int ColourRuns() const {
    int runs = 0;
    for (size_t k = 0; k < segments.size(); ++k) runs += k == 0 || segments[k].color != segments[k - 1].color;
    return runs;
  }
};

bool Near(const V3& a, const V3& b, float tolerance = 1e-3f) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance &&
         std::fabs(a.z - b.z) <= tolerance;
}

std::string Text(const V3& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z) + ")";
}

// Window coordinates are model coordinates + 1000 in x and y; the depth is
// (1 - z / 1000) / 2.
void SetUpView() {
  glViewport(0, 0, 2000, 2000);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-1000, 1000, -1000, 1000, -1000, 1000);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

Drawn Capture(const std::function<void()>& draw) {
  SetUpView();
  std::vector<GLfloat> buffer(1 << 23);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint size = glRenderMode(GL_RENDER);
  EXPECT_GE(size, 0) << "feedback buffer overflow";
  Drawn drawn;
  GLint at = 0;
  const auto vertex = [&](COLORREF* color) {
    const V3 p{buffer[at] - 1000.0f, buffer[at + 1] - 1000.0f, 1000.0f * (1.0f - 2.0f * buffer[at + 2])};
    const auto byte = [](float c) { return static_cast<uint8_t>(std::lround(c * 255.0f)); };
    if (color) *color = MakeColorRef(byte(buffer[at + 3]), byte(buffer[at + 4]), byte(buffer[at + 5]));
    at += 7;
    return p;
  };
  while (at < size) {
    const auto token = static_cast<GLint>(buffer[at++]);
    if (token == GL_POINT_TOKEN) {
      COLORREF color;
      drawn.points.push_back(vertex(&color));
      drawn.pointColors.push_back(color);
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      Drawn::Segment s;
      s.a = vertex(&s.color);
      s.b = vertex(nullptr);
      drawn.segments.push_back(s);
    } else if (token == GL_POLYGON_TOKEN) {
      const auto n = static_cast<GLint>(buffer[at++]);
      for (GLint k = 0; k < n; ++k) vertex(nullptr);
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      ++at;
    } else {
      vertex(nullptr);  // bitmap and pixel tokens
    }
  }
  return drawn;
}

// Names of every hit when draw draws for selection over the whole view.
std::vector<std::vector<GLuint>> SelectionHits(const std::function<void()>& draw) {
  SetUpView();
  std::vector<GLuint> buffer(1 << 16);
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(77);
  draw();
  const GLint hits = glRenderMode(GL_RENDER);
  std::vector<std::vector<GLuint>> names;
  for (GLint h = 0, at = 0; h < hits; ++h) {
    const GLuint count = buffer[static_cast<size_t>(at)];
    names.emplace_back(buffer.begin() + at + 3, buffer.begin() + at + 3 + count);
    at += 3 + static_cast<GLint>(count);
  }
  return names;
}

constexpr COLORREF kRed = 0x0000FF, kBlue = 0xFF0000, kYellow = 0x00FFFF, kGrey = 0xC0C0C0;

class ToolPathTest : public ::testing::Test {
protected:
  ToolPathTest() { InstallNcRenderingParts(managers.rendering); }

  CRenderingObjectToolPath* Template() const {
    return static_cast<CRenderingObjectToolPath*>(managers.rendering.toolPathDefault.get());
  }

  // A tool path from the template holding program.
  std::unique_ptr<CRenderingObjectToolPath> Load(const std::string& program) {
    auto path = std::make_unique<CRenderingObjectToolPath>(Template());
    path->codes.leastInputIncrement = 1.0f;  // "X10" is 10 mm
    const std::string file = folder.File("program" + std::to_string(++m_files) + ".nc");
    testsupport::WriteFile(file, program);
    EXPECT_EQ(ReadNcProgram(file.c_str(), path->codes), 1) << program;
    path->OnCodesLoaded();
    return path;
  }

  static Drawn Draw(CRenderingObjectToolPath& path) {
    return Capture([&] { path.Render(kRenderDraw, false); });
  }

  OffscreenGL gl;
  Managers managers;
  testsupport::TempDir folder;

private:
  int m_files = 0;
};

TEST_F(ToolPathTest, OneG01LineIsOneBlueStripWithTwoPointsAndItsStatistics) {
  ASSERT_TRUE(gl.ok());
  auto path = Load("G01 X10 F100\n");
  path->SetName(L"one.nc");
  managers.rendering.toolPathRenderPoint = true;
  const Drawn drawn = Draw(*path);
  ASSERT_EQ(drawn.segments.size(), 1u);
  EXPECT_TRUE(Near(drawn.segments[0].a, {0, 0, 200})) << Text(drawn.segments[0].a);
  EXPECT_TRUE(Near(drawn.segments[0].b, {10, 0, 200})) << Text(drawn.segments[0].b);
  EXPECT_EQ(drawn.segments[0].color, kBlue);
  ASSERT_EQ(drawn.points.size(), 2u);
  EXPECT_TRUE(Near(drawn.points[0], {0, 0, 200}));
  EXPECT_TRUE(Near(drawn.points[1], {10, 0, 200}));
  EXPECT_EQ(drawn.pointColors[0], 0xFFFF80u);

  EXPECT_EQ(path->GetInformationText(),
            L"NAME : one.nc\r\n"
            L"MAX : (   10.0000,    0.0000,  200.0000 )\r\n"
            L"min : (    0.0000,    0.0000,  200.0000 )\r\n"
            L"Gコード行数 : 1\r\n"
            L"早送り速度[mm/min] :  16000\r\n"
            L"工具移動時間 : 00h 00m 06s\r\n"
            L"　　　　(G00 : 00h 00m 00s)\r\n"
            L"　　　　(G01 : 00h 00m 06s)\r\n"
            L"　　　　(G02 : 00h 00m 00s)\r\n"
            L"　　　　(G03 : 00h 00m 00s)\r\n"
            L"工具移動長さ :   10.0000\r\n"
            L"　　　　(G00 :    0.0000)\r\n"
            L"　　　　(G01 :   10.0000)\r\n"
            L"　　　　(G02 :    0.0000)\r\n"
            L"　　　　(G03 :    0.0000)\r\n");
}

TEST_F(ToolPathTest, StripsBreakOnlyWhereTheColourClassChangesAndNeverBridgeAHiddenStretch) {
  ASSERT_TRUE(gl.ok());
  // A "%" line first, a G00, a G01 run with a non-move inside, a half
  // circle, a G00 up.
  auto path = Load("%\nG00 X10\nG01 X20 F100\nX30\nM01\nX40\nG02 X50 I5\nG00 Z300\n");
  struct Case {
    const char* what;
    int mode;
    uint32_t codeMask;
    int colourRuns;
    V3 firstPoint;
    COLORREF firstColor;
  } cases[] = {
      {"single colour", 0, 15, 1, {0, 0, 200}, kGrey},
      {"by code", 1, 15, 4, {0, 0, 200}, kRed},
      // G00 at 16000 is band 7; the G01 and G02 moves at F100 share band 2.
      {"by feedrate", 2, 15, 3, {0, 0, 200}, 0x800000},
      // Moves of 10 mm and the half circle (15.7 mm) share band 4; the
      // 100 mm rise is band 5.
      {"by length", 3, 15, 2, {0, 0, 200}, 0x00FF00},
      // The G01 run starts where the hidden G00 ended: nothing is bridged.
      {"by code without G00", 1, 14, 2, {10, 0, 200}, kBlue},
      {"by code, nothing shown", 1, 0, 0, {}, 0},
      {"single colour ignores the masks", 0, 0, 1, {0, 0, 200}, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    path->SetLineColorMode(c.mode);
    path->SetRenderLineBitCode(c.codeMask);
    const Drawn drawn = Draw(*path);
    EXPECT_EQ(drawn.ColourRuns(), c.colourRuns);
    if (c.colourRuns == 0) {
      EXPECT_TRUE(drawn.segments.empty());
      continue;
    }
    ASSERT_FALSE(drawn.segments.empty());
    EXPECT_TRUE(Near(drawn.segments[0].a, c.firstPoint)) << Text(drawn.segments[0].a);
    EXPECT_EQ(drawn.segments[0].color, c.firstColor);
    // The path is continuous except where a hidden move leaves a gap.
    for (size_t k = 1; k < drawn.segments.size(); ++k) {
      EXPECT_TRUE(Near(drawn.segments[k].a, drawn.segments[k - 1].b)) << k;
    }
  }
  EXPECT_EQ(path->renderLineBitCode, 0x400u) << "a mask keeps its marker bit";
}

TEST_F(ToolPathTest, ColourClassesFollowTheModeAndTheBandBordersExcludeTheUpperOne) {
  ASSERT_TRUE(gl.ok());
  // 0: G00 (16000), 1: G01 F50, 2: F49.9, 3: F20000, 4: a non-move,
  // 5: G02 (a half circle of radius 0.5), 6: G03, 7: G01 of length 1.
  auto path = Load("G00 X1\nG01 X2 F50\nX3 F49.9\nX4 F20000\nM03\nG02 X5 I0.5 F100\nG03 X6 I0.5\nG01 X7\n");
  struct Case {
    int mode;
    std::vector<int> classes;
  } cases[] = {
      {0, {10, 10, 10, 10, 10, 10, 10, 10}},
      {1, {0, 1, 1, 1, 10, 2, 3, 1}},
      {2, {7, 1, 0, 7, 10, 2, 2, 2}},
      // Lengths 1, 1, 1, 1, -, pi/2, pi/2, 1: 1 is not below the border 1.
      {3, {3, 3, 3, 3, 10, 3, 3, 3}},
      {7, {1, 1, 1, 1, 10, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    path->SetLineColorMode(c.mode);
    std::vector<int> classes;
    for (int i = 0; i < path->ElementCount(); ++i)
      classes.push_back(path->GetColorClass(static_cast<size_t>(i)));
    EXPECT_EQ(classes, c.classes) << "mode " << c.mode;
  }
}

TEST_F(ToolPathTest, TheDrawRangeLimitsPointsAndLinesAndAnyIndicesAreSafe) {
  ASSERT_TRUE(gl.ok());
  auto path = Load("G01 X10 F100\nY10\nX0\nY0\nZ150\nZ100\n");
  managers.rendering.toolPathRenderPoint = true;
  struct Case {
    int start, end;
    size_t segments, points;
    bool startPoint;
  } cases[] = {
      {0, 5, 6, 7, true},  {0, 0, 1, 2, true},     {5, 3, 0, 0, false},
      {2, 3, 2, 2, false}, {4, 1000, 2, 2, false}, {-7, 1, 2, 3, true},
      {6, 9, 0, 0, false}, {-5, -2, 0, 1, true},   {INT32_MIN, INT32_MAX, 6, 7, true},
  };
  for (const bool lists : {true, false}) {
    managers.rendering.toolPathUseDisplayListLine = managers.rendering.toolPathUseDisplayListPoint = lists;
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.start) + " .. " + std::to_string(c.end) + (lists ? " lists" : ""));
      path->SetDrawStartLine(c.start);
      path->SetDrawEndLine(c.end);
      const Drawn drawn = Draw(*path);
      EXPECT_EQ(drawn.segments.size(), c.segments);
      EXPECT_EQ(drawn.points.size(), c.points);
      if (!drawn.points.empty()) {
        EXPECT_EQ(Near(drawn.points[0], {0, 0, 200}), c.startPoint);
      }
    }
  }
}

TEST_F(ToolPathTest, DisplayListsDrawWhatTheDirectDrawingDrawsAndARangeStepCompilesNoPiece) {
  ASSERT_TRUE(gl.ok());
  // Three and a half pieces of moves of every kind.
  std::string program = "G90 G17\n";
  const int lines = static_cast<int>(3.5 * CRenderingObjectToolPath::kElementsPerPiece);
  for (int i = 1; i < lines; ++i) {
    const int kind = i % 7;
    const double x = (i % 400) * 0.5, y = (i / 400) * 0.5;
    char line[96];
    if (kind == 0)
      std::snprintf(line, sizeof line, "G00 X%.3f Y%.3f Z5\n", x, y);
    else if (kind == 3)
      std::snprintf(line, sizeof line, "G02 X%.3f Y%.3f I0.25 F%d\n", x, y, 40 + i % 900);
    else if (kind == 5)
      std::snprintf(line, sizeof line, "M08\n");
    else
      std::snprintf(line, sizeof line, "G01 X%.3f Y%.3f Z%.3f F%d\n", x, y, -0.1 * (i % 13), 60 + i % 3000);
    program += line;
  }
  auto path = Load(program);
  const size_t pieceSize = CRenderingObjectToolPath::kElementsPerPiece;
  ASSERT_GT(static_cast<size_t>(path->ElementCount()), 3 * pieceSize);
  managers.rendering.toolPathRenderPoint = true;
  path->SetLineColorMode(2);
  const int last = path->ElementCount() - 1;
  const int piece = static_cast<int>(pieceSize);
  const std::pair<int, int> ranges[] = {{0, last},          {100, 20000},       {piece, 2 * piece - 1},
                                        {piece - 1, piece}, {3, 2 * piece + 5}, {2 * piece, last}};
  for (const auto& [start, end] : ranges) {
    SCOPED_TRACE(std::to_string(start) + " .. " + std::to_string(end));
    path->SetDrawStartLine(start);
    path->SetDrawEndLine(end);
    managers.rendering.toolPathUseDisplayListLine = managers.rendering.toolPathUseDisplayListPoint = false;
    const Drawn direct = Draw(*path);
    managers.rendering.toolPathUseDisplayListLine = managers.rendering.toolPathUseDisplayListPoint = true;
    const Drawn listed = Draw(*path);
    ASSERT_EQ(listed.segments.size(), direct.segments.size());
    ASSERT_EQ(listed.points.size(), direct.points.size());
    size_t differing = 0;
    for (size_t k = 0; k < direct.segments.size(); ++k)
      differing += !Near(listed.segments[k].a, direct.segments[k].a, 0) ||
                   !Near(listed.segments[k].b, direct.segments[k].b, 0) ||
                   listed.segments[k].color != direct.segments[k].color;
    for (size_t k = 0; k < direct.points.size(); ++k)
      differing += !Near(listed.points[k], direct.points[k], 0);
    EXPECT_EQ(differing, 0u);
  }

  // Redraws while tracking only call the lists; one step of the range end
  // compiles the two lists of the range and no piece.
  path->SetDrawStartLine(0);
  path->SetDrawEndLine(last);
  Draw(*path);
  const std::vector<uint32_t> pieces = path->ListPieces(kListLine);
  const uint64_t before = CRenderingObject::CompileCount();
  for (int redraw = 0; redraw < 3; ++redraw) path->Render(kRenderDraw, false);
  EXPECT_EQ(CRenderingObject::CompileCount(), before);
  path->SetDrawEndLine(last - 1);
  path->Render(kRenderDraw, false);
  EXPECT_EQ(CRenderingObject::CompileCount(), before + 2);
  EXPECT_EQ(path->ListPieces(kListLine), pieces);
  // A colour change drops the pieces too.
  path->SetFeedrateColor(3, 0x123456);
  EXPECT_TRUE(path->ListPieces(kListLine).empty());
  EXPECT_EQ(path->displayListLine, 0u);
}

TEST_F(ToolPathTest, SelectionNamesEveryPointAndEveryChordAndPicksResolveToThem) {
  ASSERT_TRUE(gl.ok());
  // 0: a line, 1: a non-move, 2: a G17 quarter arc of radius 10.
  auto path = Load("G90 G01 X10 Y0 Z0 F100\nM05\nG02 X0 Y-10 I-10 J0\n");
  // Points are drawn for selection when shown, or when the pick mode shows
  // what may be picked.
  EXPECT_TRUE(SelectionHits([&] { path->RenderPoints(kRenderSelect); }).empty());
  managers.picks.showPickableElements = true;
  managers.picks.pickMask = kPickPoint;
  const auto points = SelectionHits([&] { path->RenderPoints(kRenderSelect); });
  const std::vector<std::vector<GLuint>> expectedPoints = {
      {77, 2048, 1, 3}, {77, 2048, 1, 0}, {77, 2048, 1, 2}};
  EXPECT_EQ(points, expectedPoints);

  const auto lines = SelectionHits([&] { path->RenderLines(kRenderSelect); });
  const auto& arc = static_cast<const CZtNcCodeArc&>(*path->codes.codes[2]);
  ASSERT_EQ(arc.points.size(), 57u);
  ASSERT_EQ(lines.size(), 1 + arc.points.size());
  EXPECT_EQ(lines[0], (std::vector<GLuint>{77, 2048, 2, 0}));
  for (GLuint j = 0; j < arc.points.size(); ++j)
    EXPECT_EQ(lines[1 + j], (std::vector<GLuint>{77, 2048, 2, 2, j}));

  // Picks: the start point is the index equal to the element count; a
  // chord of the arc gives the point under the click, clamped to the chord.
  CPickInformation hit;
  hit.nameCount = 4;
  hit.names[0] = static_cast<uint32_t>(path->id);
  hit.names[1] = 2048;
  hit.names[2] = 1;
  hit.names[3] = 3;
  V3 p;
  ASSERT_TRUE(path->GetPickedPoint(hit, p, -1, -1));
  EXPECT_EQ(p, (V3{0, 0, 200}));
  hit.names[3] = 4;
  EXPECT_FALSE(path->GetPickedPoint(hit, p, -1, -1));

  SetUpView();
  hit.names[2] = 2;
  hit.names[3] = 0;
  // The line runs from (0, 0, 200) to (10, 0, 0); pixel centre 1004.5.
  ASSERT_TRUE(path->GetPickedPoint(hit, p, 1004, 1000));
  EXPECT_TRUE(Near(p, {4.5f, 0, 110})) << Text(p);
  ASSERT_TRUE(path->GetPickedPoint(hit, p, 1200, 1000));
  EXPECT_TRUE(Near(p, {10, 0, 0})) << Text(p);
  hit.nameCount = 5;
  hit.names[3] = 2;
  hit.names[4] = 30;
  const V3 a = arc.points[29], b = arc.points[30];
  const V3 middle = (a + b) * 0.5f;
  ASSERT_TRUE(path->GetPickedPoint(hit, p, static_cast<int>(std::floor(middle.x + 1000)),
                                   static_cast<int>(std::floor(middle.y + 1000))));
  // On the chord: the distance to the line through a and b is ~0.
  const TZtVector3<double> ab = ToDouble(b) - ToDouble(a), ap = ToDouble(p) - ToDouble(a);
  EXPECT_LT(ab.Cross(ap).Length() / ab.Length(), 1e-4);
  EXPECT_GE(ap.Dot(ab), 0.0);
  EXPECT_LE(ap.Dot(ab), ab.Dot(ab));
  hit.names[4] = 57;
  EXPECT_FALSE(path->GetPickedPoint(hit, p, 1000, 1000)) << "no such chord";

  // The edge of a picked move is its whole polyline.
  std::vector<V3> edge;
  ASSERT_TRUE(path->GetPickedEdge(hit, edge));
  ASSERT_EQ(edge.size(), 58u);
  EXPECT_EQ(edge.front(), (V3{10, 0, 0}));
  EXPECT_EQ(edge.back(), (V3{0, -10, 0}));
  hit.names[3] = 3;
  EXPECT_FALSE(path->GetPickedEdge(hit, edge));
}

TEST_F(ToolPathTest, ElementPropertyOfAPickedMoveGivesItsFeedrateLengthAndArcFigures) {
  auto path = Load("G90 G17 G00 X10 Y0 Z0\nG02 X0 Y-10 I-10 J0 F500\nG18 G03 X-10 Z-2 I-10 K0\n");
  CPickObject pick;
  pick.renderingObject = path.get();
  pick.information.nameCount = 5;
  pick.information.names[1] = 2048;
  pick.information.names[2] = 2;
  struct Case {
    uint32_t index;
    std::vector<std::wstring> lines;
  } cases[] = {
      {0, {L"送り速度[mm/min] : 16000.0000", L"長さ   :  200.2498"}},
      {1,
       {L"送り速度[mm/min] :  500.0000", L"長さ   :   15.7080", L"中心   :    0.0000    0.0000    0.0000",
        L"半径   :   10.0000(始点)／  10.0000(終点)", L"角度   :   90.0000"}},
      // In G18 the end radius is measured in x and z.
      {2,
       {L"送り速度[mm/min] :  500.0000", L"長さ   :   15.7080", L"中心   :  -10.0000  -10.0000    0.0000",
        L"半径   :   10.0000(始点)／   2.0000(終点)", L"角度   :  -90.0000"}},
      {3, {}},
  };
  for (const Case& c : cases) {
    pick.information.names[3] = c.index;
    EXPECT_EQ(CDialogElementProperty::ToolPathMoveLines(pick), c.lines) << c.index;
  }
}

TEST_F(ToolPathTest, StatisticsFollowTheStartPointRapidFeedrateAndArcPrecision) {
  ASSERT_TRUE(gl.ok());
  // The first move is a G00 from the start point: its length and time
  // depend on the start point and the rapid feedrate.
  auto path = Load("G00 X100\nG01 Y100 F1000\nG02 X200 I50 J0\n");
  const std::wstring first = path->GetInformationText();
  struct Case {
    const char* what;
    std::function<void()> change;
    const wchar_t* expected;  // a line of the text afterwards
  } cases[] = {
      {"start point",
       [&] {
         path->SetMachiningStartPoint({100, 0, 200});
       },
       L"　　　　(G00 :    0.0000)\r\n"},
      {"rapid feedrate", [&] { path->SetRapidFeedrate(10); }, L"早送り速度[mm/min] :     10\r\n"},
      {"start point back",
       [&] {
         path->SetMachiningStartPoint({0, 0, 200});
       },
       L"(G00 : 00h 10m 00s)"},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_NE(path->GetInformationText().find(c.expected), std::wstring::npos)
        << c.what << "\n"
        << QString::fromStdWString(path->GetInformationText()).toStdString();
  }
  // The extent follows the start point; the arc precision reshapes the box
  // of nothing here but must not leave an old extent behind either.
  path->SetMachiningStartPoint({0, -50, 200});
  V3 min, max;
  path->GetExtents(min, max);
  EXPECT_EQ(min.y, -50.0f);
  EXPECT_TRUE(path->SetArcPrecision(0.5f));
  EXPECT_EQ(path->codes.arcPrecision, 0.5f);
  EXPECT_NE(path->GetInformationText(), first);
}

TEST_F(ToolPathTest, CuttingAndNonCuttingRunEnds) {
  // 0 G00, 1-2 G01, 3-4 G00, 5 G02.
  auto path = Load("G00 X1\nG01 X2 F100\nX3\nG00 X4\nX5\nG02 X6 I0.5\n");
  struct Case {
    int from, cutting, nonCutting;
  } cases[] = {{0, 2, 4}, {2, 5, 4}, {3, 5, 4}, {5, 5, 5}, {9, 5, 5}, {-3, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(path->NextCuttingRunEnd(c.from), c.cutting) << c.from;
    EXPECT_EQ(path->NextNonCuttingRunEnd(c.from), c.nonCutting) << c.from;
  }
}

TEST_F(ToolPathTest, BrokenProgramsDrawWhatTheyHoldAndKeepAFiniteExtent) {
  ASSERT_TRUE(gl.ok());
  managers.rendering.toolPathRenderPoint = true;
  struct Case {
    const char* what;
    std::string program;
    int segments, points;  // -1: whatever the clipping of infinite positions leaves
    V3 min, max;
    const wchar_t* lineCount;
  } cases[] = {
      {"only non-moves", "%\nM03 S1000\n(comment)\n", 0, 1, {0, 0, 200}, {0, 0, 200}, L"Gコード行数 : 3\r\n"},
      {"a path of zero size", "G00 Z200\n", 1, 2, {0, 0, 200}, {0, 0, 200}, L"Gコード行数 : 1\r\n"},
      {"beyond float range",
       "G01 X1e999 Y5 F100\nY7\n",
       -1,
       -1,
       {0, 0, 200},
       {0, 7, 200},
       L"Gコード行数 : 2\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto path = Load(c.program);
    const Drawn drawn = Draw(*path);
    if (c.segments >= 0) {
      EXPECT_EQ(drawn.segments.size(), static_cast<size_t>(c.segments));
    }
    if (c.points >= 0) {
      EXPECT_EQ(drawn.points.size(), static_cast<size_t>(c.points));
    }
    V3 min, max;
    EXPECT_TRUE(path->GetExtents(min, max));
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    EXPECT_NE(path->GetInformationText().find(c.lineCount), std::wstring::npos);
  }
}

TEST_F(ToolPathTest, TemplateValuesCopyAndSettingsWithTheirFailures) {
  ASSERT_TRUE(gl.ok());
  const CRenderingObjectToolPath& t = *Template();
  EXPECT_EQ(t.name, L"ToolPathDefault");
  EXPECT_EQ(t.lineColorMode, 1);
  EXPECT_EQ(t.GetCodeColor(1), kBlue);
  EXPECT_EQ(t.GetFeedrateColor(7), 0x800000u);
  EXPECT_EQ(t.GetLengthColor(0), 0x800000u);
  EXPECT_EQ(t.renderLineBitCode, 0x40Fu);
  EXPECT_EQ(t.renderLineBitFeedrate, 0x4FFu);
  EXPECT_EQ(t.feedrateBorders[6], 15000.0f);
  EXPECT_EQ(t.lengthBorders[0], 0.01f);
  EXPECT_EQ(t.codes.startPoint, (V3{0, 0, 200}));

  QSettings& store = settingsstore::Store();
  store.remove(QString());
  const QString section = QStringLiteral("RenderingObjectToolPath-ToolPathDefault/");
  store.setValue(section + QStringLiteral("LeastInputIncrement"), QStringLiteral("-1"));
  store.setValue(section + QStringLiteral("RenderLineBit_Code"), 0);
  store.setValue(section + QStringLiteral("RapidFeedrate"), QStringLiteral("garbage"));
  store.setValue(section + QStringLiteral("MachiningStartPointZ"), QStringLiteral("50.5"));
  store.setValue(section + QStringLiteral("LineColor_Code[2]"), 0x123456);
  store.setValue(section + QStringLiteral("LengthBorder[3]"), QString());
  Template()->codes.arcPrecision = 0.002f;
  managers.rendering.Profile(false);
  EXPECT_EQ(t.codes.leastInputIncrement, 0.0001f);
  EXPECT_EQ(t.renderLineBitCode, 0x400u);
  EXPECT_EQ(t.codes.rapidFeedrate, 16000.0f) << "a value that is no number keeps the current one";
  EXPECT_EQ(t.codes.arcPrecision, 0.002f) << "a missing key keeps the current value";
  EXPECT_EQ(t.codes.startPoint, (V3{0, 0, 50.5f}));
  EXPECT_EQ(t.GetCodeColor(2), 0x123456u);
  EXPECT_EQ(t.lengthBorders[3], 10.0f);

  // A new tool path copies the template; an increment of 0 becomes 0.0001.
  Template()->codes.leastInputIncrement = 0.0f;
  CRenderingObjectToolPath copy(Template());
  EXPECT_EQ(copy.codes.leastInputIncrement, 0.0001f);
  EXPECT_EQ(copy.codes.startPoint, (V3{0, 0, 50.5f}));
  EXPECT_EQ(copy.GetCodeColor(2), 0x123456u);
  EXPECT_EQ(copy.renderLineBitCode, 0x400u);
  EXPECT_EQ(copy.lineColorMode, 1);

  // What is saved reads back.
  managers.rendering.Profile(true);
  EXPECT_EQ(store.value(section + QStringLiteral("LineColor_Feedrate[1]")).toInt(), 0x0080FF);
  EXPECT_EQ(store.value(section + QStringLiteral("FeedrateBorder[2]")).toString(),
            QStringLiteral("500.000000"));
  EXPECT_EQ(store.value(section + QStringLiteral("LineColorMode")).toInt(), 1);
  store.remove(QString());
}

}  // namespace
