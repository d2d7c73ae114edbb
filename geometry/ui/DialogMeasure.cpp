#include "geometry/ui/DialogMeasure.h"

#include "render/ManagerPickObject.h"

namespace {

using measurement::Point;

const char* const kEntries[] = {
    "座標値（１点ピック）", "距離（２点ピック）",   "距離（１点－１面ピック）", "角度（３点ピック）",
    "角度（２面ピック）",   "円半径（３点ピック）", "平面方程式（３点ピック）",
};

// Picks each mode needs, by mode - 21.
constexpr size_t kPickCounts[] = {1, 2, 2, 3, 2, 3, 3};

QStringList Entries() {
  QStringList entries;
  for (const char* entry : kEntries) entries << QString::fromUtf8(entry);
  return entries;
}

// The points of the first count picks; false when a pick yields none.
bool GetPoints(const CPickObjectPtrArray& picks, size_t count, Point points[]) {
  for (size_t i = 0; i < count; ++i)
    if (!picks[i]->GetPoint(points[i])) return false;
  return true;
}

// A facet pick: an element pick of a facet without an exact point on it.  A
// pick that carries an exact point counts as a point, whatever its element.
bool IsFacetPick(const CPickObject& pick) {
  return pick.information.nameCount >= 3 && !pick.HasPointMarker() && pick.information.names[2] == kPickFacet;
}

}  // namespace

CDialogMeasure::CDialogMeasure(CDialogHost* host, QWidget* parent)
    : CDialogPickReport(host, parent, QStringLiteral("測定"), QStringLiteral("測定モード"), Entries(),
                        kCoordinates) {}

void CDialogMeasure::Report(int mode) {
  CManagerPickObject* manager = CManagerPickObject::GetInstance();
  if (!manager || mode < kCoordinates || mode > kPlane) return;
  if (mode == kPointToFacet) SteerPointToFacetPicking(*manager);
  if (!HasPickCount(*manager, kPickCounts[mode - kCoordinates])) return;

  const CPickObjectPtrArray& picks = manager->picks;
  Point p[3];
  switch (mode) {
    case kCoordinates:
      if (GetPoints(picks, 1, p)) ShowResult(measurement::Coordinates(p[0]));
      return;
    case kDistance:
      if (GetPoints(picks, 2, p)) ShowResult(measurement::Distance(p[0], p[1]));
      return;
    case kPointToFacet:
      ReportPointToFacet(*manager);
      return;
    case kAngleOfThreePoints:
      if (GetPoints(picks, 3, p)) ShowResult(measurement::AngleOfThreePoints(p[0], p[1], p[2]));
      return;
    case kAngleOfTwoFacets: {
      Point a[3], b[3];
      if (GetFacet(*picks[0], a) && GetFacet(*picks[1], b)) ShowResult(measurement::AngleOfTwoFacets(a, b));
      return;
    }
    case kCircle:
      if (GetPoints(picks, 3, p)) ShowResult(measurement::CircleOfThreePoints(p[0], p[1], p[2]));
      return;
    case kPlane:
      if (GetPoints(picks, 3, p)) ShowResult(measurement::PlaneOfThreePoints(p[0], p[1], p[2]));
      return;
    default:
      return;
  }
}

void CDialogMeasure::ReportPointToFacet(const CManagerPickObject& manager) {
  // the facet and the point may come in either order
  const size_t facet = IsFacetPick(*manager.picks[0]) ? 0 : 1;
  const CPickObject& facetPick = *manager.picks[facet];
  const CPickObject& pointPick = *manager.picks[1 - facet];
  Point point, corners[3];
  if (!pointPick.GetPoint(point) || !GetFacet(facetPick, corners)) return;
  ShowResult(measurement::PointToFacet(point, corners));
}

void CDialogMeasure::SteerPointToFacetPicking(CManagerPickObject& manager) {
  const CPickObjectPtrArray& picks = manager.picks;
  if (picks.size() == 1 && !IsFacetPick(*picks[0])) {
    manager.pickMask = kPickFacet;
    manager.pickImmediately = false;
    manager.pickPointOnElement = false;
  } else if (picks.empty() || (picks.size() == 1 && IsFacetPick(*picks[0]))) {
    // The point rule of the pick manager's mode table, which the manager
    // applies only when the mode is set or the picks are reset.
    if (manager.enablePickPointOnElement) {
      manager.pickMask = kPickPoint | kPickLine | kPickFacet;
      manager.showPickableElements = false;
      manager.pickImmediately = true;
      manager.pickPointOnElement = true;
    } else {
      manager.pickMask = kPickPoint;
      manager.showPickableElements = true;
      manager.pickImmediately = false;
      manager.pickPointOnElement = false;
    }
  }
}
