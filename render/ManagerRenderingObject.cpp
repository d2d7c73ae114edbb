/*
 * Builds and frees the scene-wide objects the manager owns, accepts the NC parts, passes display
 * list invalidation on to the object tree and the tool model, and loads or saves all of it. The
 * axes and the geometric template are held by raw pointer and deleted here. The tool path template
 * and tool model are unique_ptrs released with the manager and may stay null. Profile walks the
 * owned objects first, each under its own suffix, then the manager's own switches.
 */
#include "render/ManagerRenderingObject.h"

#include "app/base/SettingsStore.h"
#include "render/RenderingObjectAxis.h"
#include "render/RenderingObjectGeometricModel.h"

// The two axes differ in their first value and their third flag; the geometric template is named
// GeometricDefault, the same suffix its Profile call uses.
CManagerRenderingObject::CManagerRenderingObject()
    : mainAxis(new CRenderingObjectAxis(10.0f, 3.0f, true, 1.0f, 9.0f)),
      subAxis(new CRenderingObjectAxis(25.0f, 3.0f, false, 1.0f, 9.0f)),
      geometricDefault(new CRenderingObjectGeometricModel(
          L"GeometricDefault", 3.0f, 1.0f, 1.0f, 10.0f, MakeColorRef(128, 255, 255),
          MakeColorRef(128, 128, 0), 0xC0C0C0, MakeColorRef(0, 255, 255))) {
  geometricDefault->SetBandDefaults();
}

// Only the three raw-pointer members are deleted here; the unique_ptr members are released after
// this body, and objectTree is left alone. Each deletion frees display lists, so the view's
// context must still be current.
CManagerRenderingObject::~CManagerRenderingObject() {
  delete mainAxis;
  delete subAxis;
  delete geometricDefault;
}

void CManagerRenderingObject::InstallNcParts(std::unique_ptr<CRenderingObject> toolPathTemplate,
                                             std::unique_ptr<CSceneToolModel> tool) {
  // The moves free any template and tool model installed before; passing null leaves the scene
  // without them.
  toolPathDefault = std::move(toolPathTemplate);
  toolModel = std::move(tool);
}

void CManagerRenderingObject::InvalidateGeometricModelDisplayLists(unsigned mask) {
  // Either half is skipped when its target is missing, so a call before the tree or the tool model
  // exists does nothing.
  if (objectTree) objectTree->NotifyObjects(kKindGeometricModel, mask);
  if (toolModel) toolModel->DeleteDisplayLists(mask);
}

void CManagerRenderingObject::SetShadingMode(int mode) {
  // An unchanged mode returns early so the face lists survive; a new one drops only face lists,
  // and the point, line and label slots keep their cached geometry.
  if (mode == geometricModelShadingMode) return;
  geometricModelShadingMode = mode;
  InvalidateGeometricModelDisplayLists(kListFace);
}

void CManagerRenderingObject::Profile(bool save) {
  // The NC parts are read or written only once installed, so loading before InstallNcParts leaves
  // their sections untouched.
  mainAxis->Profile(save, L"MainAxis");
  subAxis->Profile(save, L"SubAxis");
  if (toolPathDefault) toolPathDefault->Profile(save, L"ToolPathDefault");
  geometricDefault->Profile(save, L"GeometricDefault");
  if (toolModel) toolModel->Profile(save);

  CProfileSection profile(save, QStringLiteral("ManagerRenderingObject"));
  profile.Bool(QStringLiteral("MovementRendering"), movementRendering);
  profile.Bool(QStringLiteral("AxisRenderPoint"), axisRenderPoint);
  profile.Bool(QStringLiteral("AxisRenderLine"), axisRenderLine);
  profile.Bool(QStringLiteral("AxisRenderLabel"), axisRenderLabel);
  profile.Bool(QStringLiteral("GeometricModelRenderPoint"), geometricModelRenderPoint);
  profile.Bool(QStringLiteral("GeometricModelRenderLine"), geometricModelRenderLine);
  profile.Bool(QStringLiteral("GeometricModelRenderFace"), geometricModelRenderFace);
  profile.Bool(QStringLiteral("GeometricModelRenderLabel"), geometricModelRenderLabel);
  profile.Bool(QStringLiteral("GeometricModelUseDisplayListPoint"), geometricModelUseDisplayListPoint);
  profile.Bool(QStringLiteral("GeometricModelUseDisplayListLine"), geometricModelUseDisplayListLine);
  profile.Bool(QStringLiteral("GeometricModelUseDisplayListFace"), geometricModelUseDisplayListFace);
  profile.Bool(QStringLiteral("GeometricModelRenderBackFace"), geometricModelRenderBackFace);
  // Shading mode and leader length are stored directly: no list is dropped
  // before the first draw.  Values the program never writes are not trusted.
  int32_t shading = geometricModelShadingMode;
  profile.Int(QStringLiteral("GeometricModelShadingMode"), shading);
  // For example a stored 3 leaves the mode as it was, 2 by default; saving writes the current
  // mode, since shading starts as a copy of it.
  if (shading == 1 || shading == 2) geometricModelShadingMode = shading;
  profile.Int(QStringLiteral("GeometricModelLeaderLineLength"), geometricModelLeaderLineLength);
  profile.Bool(QStringLiteral("ToolPathRenderPoint"), toolPathRenderPoint);
  profile.Bool(QStringLiteral("ToolPathRenderLine"), toolPathRenderLine);
  profile.Bool(QStringLiteral("ToolPathRenderLabel"), toolPathRenderLabel);
  profile.Bool(QStringLiteral("ToolPathUseDisplayListPoint"), toolPathUseDisplayListPoint);
  profile.Bool(QStringLiteral("ToolPathUseDisplayListLine"), toolPathUseDisplayListLine);
}
