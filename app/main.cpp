// Entry point of both products; the product name is fixed per build target.
#include <QApplication>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/PictureMode.h"
#include "app/Pilvo3DApp.h"
#include "plugin_interface/TextCodec.h"

#ifndef PILVO_PRODUCT_NAME
#error "PILVO_PRODUCT_NAME must name the product"
#endif

int main(int argc, char* argv[]) {
  try {
    // argv, not QApplication::arguments(): a file name that is not UTF-8
    // keeps its bytes.
    std::vector<std::wstring> arguments;
    for (int i = 0; i < argc; ++i) arguments.push_back(WideFromPath(argv[i]));
    if (IsPictureCommandLine(arguments)) {
      PreparePictureRun();
      QApplication application(argc, argv);
      return RunPicture(QStringLiteral(PILVO_PRODUCT_NAME), arguments);
    }
    QApplication application(argc, argv);
    CPilvo3DApp app(QStringLiteral(PILVO_PRODUCT_NAME));
    // QApplication has taken its own options out of argv.
    arguments.clear();
    for (int i = 0; i < argc; ++i) arguments.push_back(WideFromPath(argv[i]));
    if (!app.InitInstance(arguments)) return 1;
    return application.exec();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", PILVO_PRODUCT_NAME, error.what());
    return 1;
  }
}
