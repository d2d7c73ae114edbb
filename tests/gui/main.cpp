// Entry point of the GUI tests: one QApplication for every test, and a
// settings store in a temporary file so that no test reads or writes the
// user's settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>

#include "app/base/SettingsStore.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // An X server (xvfb-run) with Mesa's software renderer, unless the caller
  // chose otherwise: the pixel tests expect the same rasteriser everywhere.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (qEnvironmentVariableIsEmpty("LIBGL_ALWAYS_SOFTWARE")) qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  QTemporaryDir settingsDir;
  if (!settingsDir.isValid()) {
    std::fprintf(stderr, "cannot create a temporary folder for the settings store\n");
    return 2;
  }
  settingsstore::OpenFile(settingsDir.filePath(QStringLiteral("settings.ini")));
  QApplication app(argc, argv);
  // Settings and reports format numbers with '.' whatever the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  return RUN_ALL_TESTS();
}
