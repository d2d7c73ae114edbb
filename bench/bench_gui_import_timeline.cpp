// The timeline of a large import in the running program, as a user lives
// it: the program starts with a binary STL on its command line, and a timer
// on the event loop watches the progress window and the tree.  Prints when
// the bar passed each tenth, when the model reached the tree, when the
// first frame with it was shown, and the longest stretch in which the event
// loop ran nothing (the window could neither repaint nor take Cancel): the
// drawing of the first frame is such a stretch, since OpenGL draws on the
// one user-interface thread.
//
// Run it under an X server, for example (one line):
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24"
//       build/bin/bench_gui_import_timeline [facets]      (default 10000000)
#include <QAbstractItemModel>
#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/DialogProgress.h"
#include "app/ImportPipeline.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/Pilvo3DView.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/SettingsStore.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A tessellated sheet: unique facets, so nothing compresses.
void WriteSheet(const std::string& path, uint32_t facets) {
  std::ofstream out(path, std::ios::binary);
  char header[80] = "timeline sheet";
  out.write(header, 80);
  out.write(reinterpret_cast<const char*>(&facets), 4);
  const uint32_t side = 3000;
  std::vector<char> records(50u * 65536u);
  for (uint32_t first = 0; first < facets; first += 65536) {
    const uint32_t count = std::min<uint32_t>(65536, facets - first);
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t i = first + k;
      const float x = static_cast<float>(i % side), y = static_cast<float>(i / side);
      const float v[12] = {0, 0, 1, x, y, 0, x + 1, y, 0.5f, x, y + 1, 0.25f};
      std::memcpy(records.data() + 50u * k, v, sizeof v);
    }
    out.write(records.data(), 50 * static_cast<std::streamsize>(count));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t facets = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 10000000u;
  QApplication application(argc, argv);
  QTemporaryDir folder;
  settingsstore::OpenFile(folder.filePath(QStringLiteral("settings.conf")));
  const std::string path = folder.filePath(QStringLiteral("sheet.stl")).toStdString();
  WriteSheet(path, facets);
  std::printf("file: %u facets, %.0f MB\n", facets, (84.0 + 50.0 * facets) / 1e6);

  CPilvo3DApp app(QStringLiteral("Pilvo Nc Viewer"));
  const Clock::time_point start = Clock::now();
  if (!app.InitInstance(QStringList{QStringLiteral("viewer"), QString::fromStdString(path)})) return 1;

  // Watches the event loop: every tick notes the bar, the tree and the
  // stretch since the previous tick.
  Clock::time_point lastTick = Clock::now();
  double longestStall = 0.0, stallEnd = 0.0;
  int nextTenth = 0;
  double inTree = -1.0, progressShown = -1.0, progressClosed = -1.0;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    const double stall = std::chrono::duration<double>(now - lastTick).count();
    if (stall > longestStall) {
      longestStall = stall;
      stallEnd = SecondsSince(start);
    }
    lastTick = now;
    if (CDialogProgress* window = CImportPipeline::ProgressWindow()) {
      if (progressShown < 0) progressShown = SecondsSince(start);
      while (nextTenth <= 10 && window->Percent() >= nextTenth * 10) {
        std::printf("%6.3f s  progress %3d %%\n", SecondsSince(start), window->Percent());
        std::fflush(stdout);
        ++nextTenth;
      }
    } else if (progressShown >= 0 && progressClosed < 0) {
      progressClosed = SecondsSince(start);
      std::printf("%6.3f s  progress window closed\n", progressClosed);
    }
  });
  // Noted as it happens: the tick after it may come only after a long paint.
  QObject::connect(app.Frame()->ObjectTree()->model(), &QAbstractItemModel::rowsInserted, [&] {
    if (inTree >= 0) return;
    inTree = SecondsSince(start);
    std::printf("%6.3f s  model in the tree\n", inTree);
  });
  // The first frame drawn after that shows the model; one more frame, for
  // comparison, ends the run.
  int frames = 0;
  double firstFrame = 0.0;
  QObject::connect(app.View(), &QOpenGLWidget::frameSwapped, [&] {
    if (inTree < 0 || ++frames > 2) return;
    if (frames == 1) {
      firstFrame = SecondsSince(start);
      std::printf("%6.3f s  first frame with the model shown\n", firstFrame);
      app.View()->update();
      return;
    }
    std::printf("next frame: %.3f s\n", SecondsSince(start) - firstFrame);
    QTimer::singleShot(0, &application, &QApplication::quit);
  });
  watch.start();
  QTimer::singleShot(600000, &application, &QApplication::quit);
  application.exec();
  std::printf("longest stretch without events: %.3f s (ending at %.3f s)\n", longestStall, stallEnd);
  return 0;
}
