// The measurement dialog "測定": coordinates, distances, angles, a circle and
// a plane from picked points and facets.
//
// Entry i of "測定モード" uses pick mode 21 + i.  The point-to-facet
// measurement (mode 23) steers what the next click picks: after a point it
// picks facets only, otherwise points.
#pragma once

#include "geometry/ui/DialogPickReport.h"

class CDialogMeasure : public CDialogPickReport {
  Q_OBJECT

public:
  enum Mode {
    kCoordinates = 21,
    kDistance = 22,
    kPointToFacet = 23,
    kAngleOfThreePoints = 24,
    kAngleOfTwoFacets = 25,
    kCircle = 26,
    kPlane = 27,
  };

  CDialogMeasure(CDialogHost* host, QWidget* parent);

protected:
  void Report(int mode) override;

private:
  void ReportPointToFacet(const CManagerPickObject& picks);
  // After a point pick only facets can be picked; with no pick or one facet
  // pick the next click picks a point again.
  static void SteerPointToFacetPicking(CManagerPickObject& picks);
};
