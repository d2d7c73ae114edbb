// The code list on the 1,000,000-line NC program of bench_nc_read, in the
// running program:
//
//   open:     from "コードリスト..." to the dialog painted with its first rows
//   scroll:   the list a page down at a time, and to its last row
//   steps:    "手動順送り" by one line and by one cutting section, each step
//             with the list repainted, then the view's frame after it
//             (grabFramebuffer(): the paint plus reading the pixels back)
//   replay:   "自動順送り" at the shortest interval for 10 seconds: steps
//             made, frames the view drew, and the longest time the event
//             loop did not turn (a 1 ms probe timer's longest gap), which is
//             how long a click could wait for an answer
//
// Run it under an X server, for example (one line):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24"
//       build/bin/bench_gui_code_list [steps]
// The program prints its figures and never fails on them.
#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "NcBenchProgram.h"
#include "app/CommandIds.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"
#include "nc/ui/DialogCodeList.h"
#include "nc/ui/RenderingObjectToolPath.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time in milliseconds as a double, so sub-millisecond steps keep their fraction; the
// steady clock cannot jump if the system time changes.
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  double median, mean, max;
};

// The vector is taken by value because nth_element reorders it, and the mean and max are read
// before that. An empty series gives zeros. For an even count the median is the upper middle: {4,
// 1, 3, 2} yields index 2, which is 3.
Figures Summarise(std::vector<double> values) {
  if (values.empty()) return {0.0, 0.0, 0.0};
  const double mean = std::accumulate(values.begin(), values.end(), 0.0) / values.size();
  const double max = *std::max_element(values.begin(), values.end());
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return {values[values.size() / 2], mean, max};
}

// Opens the dialog through the object tree pane, as the menu command does, then finds it on the
// tool path; returns null if none was made. The first figure is taken before the forced repaint
// and processEvents, so the second figure adds the first paint and any pending show and layout
// events.
CDialogRenderingObjectCodeList* OpenCodeList(CPilvo3DApp& app, CRenderingObjectToolPath& path) {
  const Clock::time_point start = Clock::now();
  app.Frame()->ObjectTreePane()->OpenObjectDialog(cmd::kTreeCodeList, &path);
  auto* dialog = dynamic_cast<CDialogRenderingObjectCodeList*>(path.FindDialog(kDialogCodeList));
  if (!dialog) return nullptr;
  const double made = MillisecondsSince(start);
  dialog->repaint();
  QApplication::processEvents();
  std::printf("open: %.1f ms to make and show the dialog, %.1f ms with its first paint (%d rows)\n", made,
              MillisecondsSince(start), dialog->Model()->rowCount());
  return dialog;
}

// Starts from the top so each of the 200 moves is a full page. repaint() paints at once, so each
// timing includes the paint and not just a scheduled update. If the list holds fewer than 200
// pages, the scroll bar clamps at its maximum and the later samples time a repaint without
// movement.
void Scrolling(CDialogRenderingObjectCodeList& dialog) {
  QTableView* list = dialog.List();
  QScrollBar* bar = list->verticalScrollBar();
  bar->setValue(0);
  list->viewport()->repaint();
  std::vector<double> pages;
  for (int k = 0; k < 200; ++k) {
    const Clock::time_point start = Clock::now();
    bar->setValue(bar->value() + bar->pageStep());
    list->viewport()->repaint();
    pages.push_back(MillisecondsSince(start));
  }
  const Clock::time_point start = Clock::now();
  list->scrollToBottom();
  list->viewport()->repaint();
  const double bottom = MillisecondsSince(start);
  const Figures f = Summarise(pages);
  std::printf(
      "scrolling: 200 pages down, each with the repaint, median %.3f ms, max %.1f ms; to the last row %.1f "
      "ms\n",
      f.median, f.max, bottom);
}

// Rewinds to the first line and draws one frame before the loop, outside the timings. Each step
// time covers OnStepForward plus a synchronous repaint of the list; the view frame is timed on its
// own. The static_cast relies on the dialog's object being the tool path it was opened on, and
// drawEndLine in the output shows how far the steps got.
void Steps(CDialogRenderingObjectCodeList& dialog, CPilvo3DView& view, int unit, int steps,
           const char* what) {
  CodeListReplaySettings settings;
  settings.stepUnit = unit;
  dialog.SetSettings(settings);
  dialog.OnFirstLine();
  view.grabFramebuffer();
  std::vector<double> stepTimes, frameTimes;
  const CRenderingObjectToolPath* path = static_cast<const CRenderingObjectToolPath*>(dialog.Object());
  for (int k = 0; k < steps; ++k) {
    const Clock::time_point start = Clock::now();
    dialog.OnStepForward();
    dialog.List()->viewport()->repaint();
    stepTimes.push_back(MillisecondsSince(start));
    const Clock::time_point frame = Clock::now();
    view.grabFramebuffer();
    frameTimes.push_back(MillisecondsSince(frame));
  }
  const Figures s = Summarise(stepTimes), f = Summarise(frameTimes);
  std::printf(
      "%d steps by %s (end line now %d): step with the list repainted median %.3f ms, mean %.3f ms, max %.1f "
      "ms; view frame after it median %.1f ms, mean %.1f ms\n",
      steps, what, path->drawEndLine, s.median, s.mean, s.max, f.median, f.mean);
}

// ReplayTimerPeriod turns the zero interval into the milliseconds printed. frameSwapped counts
// frames; that connection is removed at the end because the view outlives the local counter. The 1
// ms precise probe records the longest gap between its timeouts, and last is reset just before
// replay starts so setup time is not counted. The loop ends after the given seconds or when replay
// stops by itself. Steps are the change in drawEndLine.
void Replay(CDialogRenderingObjectCodeList& dialog, CPilvo3DView& view, double seconds) {
  CodeListReplaySettings settings;
  settings.stepUnit = kStepLines;
  settings.updateInterval = 0.0;  // the shortest period
  dialog.SetSettings(settings);
  dialog.OnFirstLine();
  QApplication::processEvents();
  const CRenderingObjectToolPath* path = static_cast<const CRenderingObjectToolPath*>(dialog.Object());

  int frames = 0;
  const QMetaObject::Connection counter =
      QObject::connect(&view, &QOpenGLWidget::frameSwapped, [&] { ++frames; });
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(1);
  Clock::time_point last = Clock::now();
  double longestGap = 0.0;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    longestGap = std::max(longestGap, MillisecondsSince(last));
    last = Clock::now();
  });

  const int startLine = path->drawEndLine;
  const Clock::time_point start = Clock::now();
  probe.start();
  last = Clock::now();
  dialog.OnReplayForward();
  QElapsedTimer elapsed;
  elapsed.start();
  while (elapsed.elapsed() < static_cast<qint64>(seconds * 1000) &&
         dialog.ReplayState() == CDialogRenderingObjectCodeList::kReplayingForward)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  dialog.OnStop();
  probe.stop();
  const double total = MillisecondsSince(start) / 1000.0;
  QObject::disconnect(counter);
  const int steps = path->drawEndLine - startLine;
  std::printf(
      "replay at the shortest interval (%d ms) for %.1f s: %d steps (%.1f per second), %d view frames, "
      "longest "
      "gap between event-loop turns %.1f ms\n",
      ReplayTimerPeriod(settings.updateInterval), total, steps, steps / total, frames, longestGap);
}

}  // namespace

// atoi of a non-number gives 0, which max lifts to 1. The settings store is pointed at a file in
// the temporary folder, and the NC program is written there too; a write failure ends the run with
// 1.
int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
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

  CPilvo3DApp app(QStringLiteral("Pilvo Nc Viewer"));
  if (!app.InitInstance(QStringList{QStringLiteral("viewer"), QString::fromStdString(path)})) return 1;

  // The first frame swapped while the tree has an item starts the measurements; started makes that
  // happen once. The zero-delay single shot runs them from the event loop instead of inside the
  // frame signal. The 900000 ms timer quits if that frame never comes.
  bool started = false;
  QObject::connect(app.View(), &QOpenGLWidget::frameSwapped, [&] {
    CTreeCtrlRenderingObject* tree = app.Frame()->ObjectTree();
    if (started || tree->topLevelItemCount() == 0) return;
    started = true;
    QTimer::singleShot(0, &application, [&, tree] {
      auto* toolPath =
          dynamic_cast<CRenderingObjectToolPath*>(CTreeCtrlRenderingObject::ObjectOf(tree->topLevelItem(0)));
      CDialogRenderingObjectCodeList* dialog = toolPath ? OpenCodeList(app, *toolPath) : nullptr;
      if (dialog) {
        std::printf("view: %d x %d pixels\n", app.View()->width(), app.View()->height());
        Scrolling(*dialog);
        Steps(*dialog, *app.View(), kStepLines, steps, "one line");
        Steps(*dialog, *app.View(), kStepCuttingSection, steps, "one cutting section");
        Replay(*dialog, *app.View(), 10.0);
      }
      application.quit();
    });
  });
  QTimer::singleShot(900000, &application, &QApplication::quit);
  application.exec();
  return 0;
}
