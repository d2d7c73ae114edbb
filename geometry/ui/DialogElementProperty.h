// The element property dialog "要素特性": the coordinates of a picked point,
// the end points of a picked line, the corners of a picked facet, or the
// information text of a picked rendering object.
//
// Entry i of "要素特性モード" uses pick mode 31 + i.
#pragma once

#include <string>
#include <vector>

#include "geometry/ui/DialogPickReport.h"

class CDialogElementProperty : public CDialogPickReport {
  Q_OBJECT

public:
  enum Mode { kPoint = 31, kLine = 32, kFacet = 33, kObject = 34 };

  CDialogElementProperty(CDialogHost* host, QWidget* parent);

  // The lines that describe the NC move behind a picked tool-path line:
  // feedrate and length, and for an arc its centre, start and end radius and
  // sweep angle.  Shown below the line's end points after a rule.  Empty for
  // every other pick.
  static std::vector<std::wstring> ToolPathMoveLines(const CPickObject& pick);

protected:
  void Report(int mode) override;
};
