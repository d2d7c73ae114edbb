#include "render/ManagerPickObject.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "app/base/SettingsStore.h"
#include "render/DisplayObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObject.h"
#include "view/PickGeometry.h"

namespace {

void ClearTemporaryObjects() {
  if (CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance()) temporary->Clear();
}

void DrawPick(const CPickObject& pick) {
  if (pick.pointMarker)
    pick.pointMarker->Render();
  else if (pick.information.nameCount > 2 && pick.renderingObject)
    pick.renderingObject->RenderPickedElement(pick.information);
}

bool SameNames(const CPickInformation& a, const CPickInformation& b) {
  if (a.nameCount != b.nameCount) return false;
  const uint32_t count = std::min<uint32_t>(a.nameCount, CPickInformation::kMaxNames);
  return std::equal(a.names, a.names + count, b.names);
}

// Step 1: a hit on an element of a geometric model or tool path also hits
// the whole object.
void AddObjectLevelHits(std::vector<CPickInformation>& hits) {
  const size_t original = hits.size();
  for (size_t i = 0; i < original; ++i) {
    const CPickInformation hit = hits[i];
    const bool elementOfObject = (hit.names[1] == kPickGeometricModel || hit.names[1] == kPickToolPath) &&
                                 hit.nameCount >= 3 &&
                                 (hit.names[2] == 1 || hit.names[2] == 2 || hit.names[2] == 4);
    if (!elementOfObject) continue;
    CPickInformation whole;
    whole.nameCount = 2;
    whole.depthMin = hit.depthMin;
    whole.depthMax = hit.depthMax;
    whole.names[0] = hit.names[0];
    whole.names[1] = hit.names[1];
    const bool known =
        std::any_of(hits.begin(), hits.end(), [&](const CPickInformation& h) { return SameNames(h, whole); });
    if (!known) hits.push_back(whole);
  }
}

// A hit with what the click tells about it.
struct RankedHit {
  // 0: under the click, or an element whose geometry is not known; 1: a
  // facet that only reaches into the pick region; 2: a point or line hidden
  // behind a facet.
  int tier = 0;
  double depth = 0.0;     // on the scale of the selection depths, 0 to 2
  double distance = 0.0;  // window pixels from the click to the element
  bool dropped = false;   // a point or line outside the pick region
  CPickInformation hit;
};

// Step 3, with what lies under the click first: nearest first; at equal
// depth objects before elements, objects by id, elements points before lines
// before facets, then the nearest to the click.  Facets beside the click go
// by their distance to it.
bool HitComesFirst(const RankedHit& a, const RankedHit& b) {
  if (a.tier != b.tier) return a.tier < b.tier;
  if (a.tier == 1 && a.distance != b.distance) return a.distance < b.distance;
  if (a.depth != b.depth) return a.depth < b.depth;
  const bool aObject = a.hit.nameCount <= 2, bObject = b.hit.nameCount <= 2;
  if (aObject != bObject) return aObject;
  if (aObject) return a.hit.names[0] < b.hit.names[0];
  if (a.hit.names[2] != b.hit.names[2]) return a.hit.names[2] < b.hit.names[2];
  return a.distance < b.distance;
}

// Step 4: a hit that repeats the one kept before it.
bool RepeatsHit(const CPickInformation& kept, const CPickInformation& hit) {
  if (kept.nameCount != hit.nameCount) return false;
  if (kept.nameCount == 2 && hit.nameCount == 2 && kept.names[0] == hit.names[0] &&
      kept.names[1] == hit.names[1])
    return true;
  if (kept.names[2] == hit.names[2] && kept.depthMin == hit.depthMin && kept.depthMax == hit.depthMax)
    return true;
  const auto isToolPathLine = [](const CPickInformation& h) {
    return h.nameCount >= 4 && h.names[1] == kPickToolPath && h.names[2] == 2;
  };
  return isToolPathLine(kept) && isToolPathLine(hit) && kept.names[3] == hit.names[3];
}

}  // namespace

// ---- CManagerPickObject ---------------------------------------------------

CManagerPickObject::~CManagerPickObject() {
  delete candidate;
  candidate = nullptr;
  picks.DeleteAll();
  candidates.clear();
}

void CManagerPickObject::AppendPick(CPickObject* pick) {
  picks.push_back(pick);
  if (pick->information.nameCount == 2 && pick->renderingObject) pick->renderingObject->SetHighlight(1);
}

bool CManagerPickObject::RemoveEqualPick(const CPickObject& pick) {
  const auto equal =
      std::find_if(picks.begin(), picks.end(), [&](CPickObject* p) { return p->SameAs(pick); });
  if (equal == picks.end()) return false;
  CPickObject* existing = *equal;
  picks.erase(equal);
  delete existing;
  return true;
}

void CManagerPickObject::AddPickObject(CPickObject* pick) {
  if (!pick) return;
  if (RemoveEqualPick(*pick)) {
    delete pick;
    return;
  }
  AppendPick(pick);
}

void CManagerPickObject::ResetPicks() {
  candidateIndex = 0;
  candidates.clear();
  picks.DeleteAll();
  ClearTemporaryObjects();
  delete candidate;
  candidate = nullptr;
}

void CManagerPickObject::DiscardCandidate(CRenderingObject* object) {
  if (candidate && candidate->renderingObject == object) {
    delete candidate;
    candidate = nullptr;
  }
}

void CManagerPickObject::RemovePicksOf(CRenderingObject* object) {
  for (size_t i = 0; i < picks.size();) {
    if (picks[i]->renderingObject == object) {
      CPickObject* pick = picks[i];
      picks.erase(picks.begin() + static_cast<ptrdiff_t>(i));
      delete pick;
    } else {
      ++i;
    }
  }
}

void CManagerPickObject::RenderPicks() const {
  glPointSize(pointSize);
  glLineWidth(lineWidth);
  if (!picks.empty()) {
    glColor3ubv(selectedColor);
    for (const CPickObject* pick : picks) DrawPick(*pick);
  }
  if (candidate) {
    glColor3ubv(highlightedColor);
    DrawPick(*candidate);
  }
}

void CManagerPickObject::Profile(bool save) {
  CProfileSection profile(save, QStringLiteral("ManagerPickObject"));
  for (int i = 0; i < 3; ++i) profile.Byte(QStringLiteral("SelectedColor[%1]").arg(i), selectedColor[i]);
  for (int i = 0; i < 3; ++i)
    profile.Byte(QStringLiteral("HighlightedColor[%1]").arg(i), highlightedColor[i]);
  profile.Bool(QStringLiteral("EnablePickPointOnElement_menu"), enablePickPointOnElement);
}

// ---- CPilvo3DManagerPickObject ---------------------------------------------

int CPilvo3DManagerPickObject::SetPickMode(int mode) {
  const int previous = static_cast<int>(pickMode);
  if (static_cast<uint32_t>(mode) != pickMode) {
    pickMode = static_cast<uint32_t>(mode);
    ResetPicks();
  }
  return previous;
}

void CPilvo3DManagerPickObject::AddPickObject(CPickObject* pick) {
  if (!pick) return;
  const bool removed = RemoveEqualPick(*pick);
  if (removed) {
    delete pick;
    pick = nullptr;
  } else {
    if (maxPicks != 0 && picks.size() >= maxPicks) {
      // A pick beyond the limit starts a fresh set.
      picks.DeleteAll();
      ClearTemporaryObjects();
    }
    AppendPick(pick);
  }
  if (m_host) m_host->PicksChanged(static_cast<int>(pickMode), pick);
}

void CPilvo3DManagerPickObject::ResetPicks() {
  if (m_host) m_host->HideDecisionDialog();
  CManagerPickObject::ResetPicks();
  ApplyModeTable();
}

void CPilvo3DManagerPickObject::DiscardCandidate(CRenderingObject* /*object*/) {
  delete candidate;
  candidate = nullptr;
  if (m_host) m_host->HideDecisionDialog();
}

void CPilvo3DManagerPickObject::ApplyPointRule() {
  if (enablePickPointOnElement) {
    pickMask = kPickPoint | kPickLine | kPickFacet;
    showPickableElements = false;
    pickImmediately = true;
    pickPointOnElement = true;
  } else {
    pickMask = kPickPoint;
    showPickableElements = true;
    pickImmediately = false;
    pickPointOnElement = false;
  }
}

void CPilvo3DManagerPickObject::ApplyModeTable() {
  pickMask = 0;
  maxPicks = 0;
  showPickableElements = false;
  pickImmediately = false;
  pickPointOnElement = false;
  const auto set = [this](uint32_t mask, uint32_t limit, bool showPickable, bool immediate) {
    pickMask = mask;
    maxPicks = limit;
    showPickableElements = showPickable;
    pickImmediately = immediate;
  };
  // clang-format off
  switch (pickMode) {
    case 1: set(kPickPoint | kPickLine | kPickFacet, 1, false, true); break;
    case 11: case 14: case 15: case 16: case 18: case 42: case 44: set(kPickModel, 1, false, false); break;
    case 12: case 13: case 21: case 31: case 45: case 46: ApplyPointRule(); maxPicks = 1; break;
    case 22: case 23: ApplyPointRule(); maxPicks = 2; break;
    case 24: case 26: case 27: ApplyPointRule(); maxPicks = 3; break;
    case 25: set(kPickFacet, 2, true, false); break;
    case 32: set(kPickLine, 1, true, false); break;
    case 33: set(kPickFacet, 1, true, false); break;
    case 34: set(kPickAxis | kPickGeometricModel | kPickToolPath, 1, false, false); break;
    case 41: set(kPickToolPath | kPickModel, 0, false, false); break;
    case 43: set(kPickModel, 0, false, false); break;
    default: break;
  }
  // clang-format on
  if (pickMask & kPickModel) {
    // A click on a group then picks its whole model.
    pickMask |= kPickGeometricModel;
    showPickableElements = false;
    pickImmediately = false;
    pickPointOnElement = false;
  }
}

CPickObject* CPilvo3DManagerPickObject::MakePick(const CPickInformation& hit) const {
  CRenderingObject* object = m_host ? m_host->ResolveHitObject(hit) : nullptr;
  if (!object) return nullptr;
  auto* pick = new CPickObject;
  pick->renderingObject = object;
  pick->information = hit;
  return pick;
}

void CPilvo3DManagerPickObject::ReplaceCandidate(CPickObject* pick) {
  delete candidate;
  candidate = pick;
  if (candidate && candidate->information.nameCount == 2) candidate->renderingObject->SetHighlight(2);
}

void CPilvo3DManagerPickObject::OrderHits(std::vector<CPickInformation>& hits, int x, int y,
                                          double regionSize) const {
  // Selection depths are window depths (0 to 1) times 2.
  constexpr double kSelectionScale = 2.0;
  // Window depth by which a facet must lie nearer to hide a point or line
  // (far above the rounding of float corners, far below a millimetre).
  constexpr double kDepthSlack = 1e-6;
  constexpr double kPixelSlack = 1e-3;

  std::vector<RankedHit> ranked;
  ranked.reserve(hits.size());
  for (const CPickInformation& hit : hits) {
    RankedHit r;
    r.depth = hit.depthMin;
    r.hit = hit;
    ranked.push_back(r);
  }

  // The selection gives each hit its nearest depth anywhere in the pick
  // region, which tells neither which of several facets the click is on nor
  // whether a point or line is hidden behind one.  The elements' own
  // geometry, as the window shows it, tells both.
  const double cx = x + 0.5, cy = y + 0.5;
  std::optional<CWindowProjection> projection;  // read once, when first needed
  struct Facet {
    size_t index;
    CWindowTriangle triangle;
  };
  struct Mark {
    size_t index;
    WindowDepthPoint at;
  };
  std::vector<Facet> facets;
  std::vector<Mark> marks;
  for (size_t i = 0; i < ranked.size(); ++i) {
    const CPickInformation& hit = ranked[i].hit;
    if (hit.nameCount < 3 || !m_host) continue;
    CRenderingObject* object = m_host->ResolveHitObject(hit);
    if (!object) continue;
    if (hit.names[2] == kPickFacet) {
      TZtVector3<float> corners[3];
      if (!object->GetPickedFacet(hit, corners)) continue;
      if (!projection) projection.emplace();
      facets.push_back({i, CWindowTriangle(projection->Project(corners[0]), projection->Project(corners[1]),
                                           projection->Project(corners[2]))});
    } else if (hit.names[2] == kPickPoint || hit.names[2] == kPickLine) {
      TZtVector3<float> point;
      if (!object->GetPickedPoint(hit, point, x, y)) continue;
      if (!projection) projection.emplace();
      const WindowDepthPoint at = projection->Project(point);
      // A point or line snaps the pick as far as the pick region reaches,
      // not as far as a wide point or line happened to be hit.
      const double half = regionSize / 2.0 + kPixelSlack;
      if (regionSize > 0.0 && (std::fabs(at.x - cx) > half || std::fabs(at.y - cy) > half)) {
        ranked[i].dropped = true;
        continue;
      }
      ranked[i].distance = std::hypot(at.x - cx, at.y - cy);
      marks.push_back({i, at});
    }
  }

  // The facets under the middle of the clicked pixel compete by their depth
  // there; the nearest of them is the surface the click is on.  Facets that
  // only reach into the region come after them, the nearest to the click
  // first: when nothing lies under the click, the pick goes to the outline
  // next to it.
  double front = std::numeric_limits<double>::infinity();
  for (const Facet& facet : facets) {
    RankedHit& r = ranked[facet.index];
    if (facet.triangle.Covers(cx, cy)) {
      r.depth = kSelectionScale * facet.triangle.DepthAt(cx, cy);
      front = std::min(front, r.depth);
    } else {
      r.tier = 1;
      r.distance = facet.triangle.DistanceTo(cx, cy);
    }
  }

  // A point or line in the region that no facet covers from nearer lies on
  // the surface or in front of it: it comes before the surface, as at equal
  // depth.  A hidden one comes last.
  for (const Mark& mark : marks) {
    const bool hidden = std::any_of(facets.begin(), facets.end(), [&](const Facet& facet) {
      return facet.triangle.Covers(mark.at.x, mark.at.y) &&
             facet.triangle.DepthAt(mark.at.x, mark.at.y) < mark.at.z - kDepthSlack;
    });
    RankedHit& r = ranked[mark.index];
    if (hidden) {
      r.tier = 2;
      r.depth = kSelectionScale * mark.at.z;
    } else if (front < std::numeric_limits<double>::infinity()) {
      r.depth = front;
    }
  }

  std::erase_if(ranked, [](const RankedHit& r) { return r.dropped; });
  std::stable_sort(ranked.begin(), ranked.end(), HitComesFirst);
  hits.clear();
  for (const RankedHit& r : ranked) hits.push_back(r.hit);
}

void CPilvo3DManagerPickObject::ProcessHits(std::vector<CPickInformation> hits, int x, int y,
                                            double regionSize) {
  AddObjectLevelHits(hits);
  std::erase_if(hits, [this](const CPickInformation& hit) { return (hit.Kind() & pickMask) == 0; });
  OrderHits(hits, x, y, regionSize);
  std::vector<CPickInformation> kept;
  for (const CPickInformation& hit : hits)
    if (kept.empty() || !RepeatsHit(kept.back(), hit)) kept.push_back(hit);
  if (kept.empty()) return;

  if (pickImmediately) {
    CPickObject* pick = MakePick(kept.front());
    if (!pick) return;
    TZtVector3<float> point;
    if (pickPointOnElement && pick->renderingObject->GetPickedPoint(pick->information, point, x, y))
      pick->SetPointMarker(point);
    AddPickObject(pick);
    return;
  }

  if (!(pickMask & kPickModel)) {
    delete candidate;
    candidate = nullptr;
    candidateIndex = 0;
    candidates.clear();
    if (kept.size() >= 2) {
      candidates = kept;
      ReplaceCandidate(MakePick(candidates.front()));
      if (m_host) m_host->ShowDecisionDialog();
    } else {
      AddPickObject(MakePick(kept.front()));
      if (m_host) m_host->HideDecisionDialog();
    }
    return;
  }

  // Model picking: a hit on a group stands for the whole model that owns it.
  CPickObject* pick = MakePick(kept.front());
  if (!pick) return;
  if (pick->renderingObject->GetKind() == kKindGeometricModel) {
    CRenderingObject* model = m_host->FindModelOfChild(pick->renderingObject);
    delete pick;
    if (!model) return;
    pick = new CPickObject;
    pick->renderingObject = model;
    pick->information.nameCount = 2;
    pick->information.depthMin = 0.0f;
    pick->information.depthMax = 1.0f;
    pick->information.names[0] = static_cast<uint32_t>(model->id);
    pick->information.names[1] = kKindModel;
  }
  AddPickObject(pick);
}

void CPilvo3DManagerPickObject::StepCandidate(int delta) {
  if (candidates.empty()) return;
  const int count = static_cast<int>(candidates.size());
  candidateIndex = ((candidateIndex + delta) % count + count) % count;
  ReplaceCandidate(MakePick(candidates[static_cast<size_t>(candidateIndex)]));
}

void CPilvo3DManagerPickObject::DecideCandidate() {
  CPickObject* decided = candidate;
  candidate = nullptr;
  // A decided whole-object pick keeps its object selected, not highlighted.
  AddPickObject(decided);
  if (m_host) m_host->HideDecisionDialog();
}

void CPilvo3DManagerPickObject::CancelCandidate() {
  delete candidate;
  candidate = nullptr;
  if (m_host) m_host->HideDecisionDialog();
}
