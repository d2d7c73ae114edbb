// Pictures from the command line:
//   PROGRAM --output FILE.png [--size WxH] [--view top|bottom|front|back|left|right|iso] FILE...
// imports the files as the command line of the window does, fits the view,
// draws one frame with the user's settings into an offscreen context and
// writes it as PNG, with no window and without a display server.  Failures
// are printed on stderr and end with exit code 1; the output file is then
// left as it was.
#pragma once

#include <QString>
#include <string>
#include <vector>

struct PictureRequest {
  // The view direction "iso": the front view turned 45 degrees to show the
  // right side and tilted to show the top.
  static constexpr int kViewIso = -1;

  QString output;
  int width = 1000;
  int height = 720;
  int view = kViewIso;  // kViewIso or COpenGLTrackView::ViewDirection
  std::vector<std::wstring> files;
};

// True when the arguments after the program name ask for a picture: one of
// them is --output, --size or --view (alone or with "=value").
bool IsPictureCommandLine(const std::vector<std::wstring>& arguments);

// Reads the arguments after the program name.  Options take their value as
// the next argument or after "="; "--" ends the options.  False with a
// message for the user in error.
bool ParsePictureRequest(const std::vector<std::wstring>& arguments, PictureRequest& request, QString& error);

// Before QApplication exists: no window, so the offscreen platform, which
// needs no display server (the picture has a context of its own); Qt's own
// notes are kept off stderr.
void PreparePictureRun();

// The whole picture run for the product, arguments[0] being the program;
// QApplication exists (on the offscreen platform) and no CPilvo3DApp does.
// Returns the exit code.
// The user's settings are read from a copy, so nothing the run changes is
// written back to them.
int RunPicture(const QString& productName, const std::vector<std::wstring>& arguments);
