// The 1,000,000-line NC program of bench_nc_read in the running program:
//
//   progress:     what 1,000,000 calls of the viewer's progress function
//                 cost while its window is open (the NC reader calls it once
//                 per piece of 259 bytes), and how often it updated the window
//   first frame:  from starting the program with the file on its command
//                 line to the tool path in the tree and to the first frame
//                 drawn with it (the frame compiles the display lists)
//   memory:       resident memory before and after that first frame, the
//                 growth being the display lists (and the driver's buffers)
//   rotation:     frames while the left button drags, replaying the lists:
//                 median and mean of grabFramebuffer() (the paint plus
//                 reading the pixels back)
//   range step:   frames after moving the end of the draw range by one line,
//                 as the code list's replay does, against plain frames
//
// Run it under an X server, for example (one line):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24"
//       build/bin/bench_gui_nc_toolpath [frames]
// The program prints its figures and never fails on them.
#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "NcBenchProgram.h"
#include "app/ImportPipeline.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "nc/ui/RenderingObjectToolPath.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  return -1;
}

struct Figures {
  double median, mean;
};

Figures Summarise(std::vector<double> values) {
  if (values.empty()) return {0.0, 0.0};
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return {values[values.size() / 2], mean};
}

double GrabMilliseconds(CPilvo3DView& view) {
  const Clock::time_point start = Clock::now();
  view.grabFramebuffer();
  return SecondsSince(start) * 1e3;
}

void SendMouse(QWidget& widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

void ProgressFigures() {
  constexpr int kCalls = 1'000'000;
  CImportPipeline::ProgressCallback(-1, 0);
  const long updatesBefore = CImportPipeline::ProgressWindowUpdates();
  const Clock::time_point start = Clock::now();
  int answers = 0;
  for (int i = 0; i < kCalls; ++i) answers += CImportPipeline::ProgressCallback(i, kCalls);
  const double seconds = SecondsSince(start);
  CImportPipeline::ProgressCallback(0, -1);
  std::printf(
      "progress: %d calls with the window open: %.1f ms in all, %.1f ns per call, %ld window updates%s\n",
      kCalls, seconds * 1e3, seconds / kCalls * 1e9, CImportPipeline::ProgressWindowUpdates() - updatesBefore,
      answers == kCalls ? "" : " (cancelled)");
}

void RunFrames(CPilvo3DView& view, CRenderingObjectToolPath& path, int frames) {
  // Rotation: the lists are replayed.
  const QPoint centre(view.width() / 2, view.height() / 2);
  SendMouse(view, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
  std::vector<double> rotation;
  const uint64_t compilesBefore = CRenderingObject::CompileCount();
  for (int f = 1; f <= frames; ++f) {
    SendMouse(view, QEvent::MouseMove, centre + QPoint(4 * f, f % 3), Qt::NoButton, Qt::LeftButton);
    rotation.push_back(GrabMilliseconds(view));
  }
  SendMouse(view, QEvent::MouseButtonRelease, centre + QPoint(4 * frames, 0), Qt::LeftButton, Qt::NoButton);
  const Figures rotate = Summarise(rotation);
  std::printf("rotation, %d frames: median %.1f ms, mean %.1f ms per frame; display lists compiled: %llu\n",
              frames, rotate.median, rotate.mean,
              static_cast<unsigned long long>(CRenderingObject::CompileCount() - compilesBefore));

  // Range steps against plain frames: a step recompiles only the two short
  // lists of the range, so its cost is what a stepped frame takes more.
  std::vector<double> plain, stepped;
  for (int f = 0; f < frames; ++f) {
    plain.push_back(GrabMilliseconds(view));
    path.SetDrawEndLine(path.drawEndLine - 1);
    stepped.push_back(GrabMilliseconds(view));
  }
  const Figures p = Summarise(plain), g = Summarise(stepped);
  std::printf(
      "draw range end moved by one line, %d steps: frames after a step median %.1f ms, plain frames median "
      "%.1f ms: the step adds %.1f ms\n",
      frames, g.median, p.median, g.median - p.median);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  QApplication application(argc, argv);
  QTemporaryDir folder;
  settingsstore::OpenFile(folder.filePath(QStringLiteral("settings.conf")));
  const std::string path = folder.filePath(QStringLiteral("program.nc")).toStdString();
  int arcs = 0;
  const std::string error = ncbench::WriteProgram(path, &arcs);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("program: %d lines, %d arc lines\n", ncbench::kLines, arcs);

  ProgressFigures();

  CPilvo3DApp app(QStringLiteral("Pilvo Nc Viewer"));
  const Clock::time_point start = Clock::now();
  if (!app.InitInstance(QStringList{QStringLiteral("viewer"), QString::fromStdString(path)})) return 1;

  double inTree = -1.0;
  long rssInTree = 0;
  QObject::connect(app.Frame()->ObjectTree()->model(), &QAbstractItemModel::rowsInserted, [&] {
    if (inTree >= 0) return;
    inTree = SecondsSince(start);
    rssInTree = StatusKiB("VmRSS");
    std::printf("%6.3f s  tool path in the tree (resident %ld MiB)\n", inTree, rssInTree / 1024);
  });
  bool firstFrameSeen = false;
  QObject::connect(app.View(), &QOpenGLWidget::frameSwapped, [&] {
    if (inTree < 0 || firstFrameSeen) return;
    firstFrameSeen = true;
    std::printf("%6.3f s  first frame with the tool path drawn\n", SecondsSince(start));
    const long rss = StatusKiB("VmRSS");
    std::printf("resident memory after it: %ld MiB (+%ld MiB for the display lists and driver buffers)\n",
                rss / 1024, (rss - rssInTree) / 1024);
    QTimer::singleShot(0, &application, [&] {
      CTreeCtrlRenderingObject* tree = app.Frame()->ObjectTree();
      auto* toolPath = tree->topLevelItemCount() > 0
                           ? dynamic_cast<CRenderingObjectToolPath*>(
                                 CTreeCtrlRenderingObject::ObjectOf(tree->topLevelItem(0)))
                           : nullptr;
      if (toolPath) {
        std::printf("elements: %d\n", toolPath->ElementCount());
        RunFrames(*app.View(), *toolPath, frames);
      }
      application.quit();
    });
  });
  QTimer::singleShot(900000, &application, &QApplication::quit);
  application.exec();
  return 0;
}
