// Owns what every scene has (the two axes, the templates new objects copy
// their settings from, the tool model) and the global drawing switches.  The
// user's objects belong to the object tree, which the manager reaches through
// objectTree.
//
// The NC parts (the tool path template and the tool model) are made by the
// NC layers above and handed over with InstallNcParts; a scene without them
// simply has none.
#pragma once

#include <cstdint>
#include <memory>

#include "render/ZtSingleton.h"

class CRenderingObject;
class CRenderingObjectAxis;
class CRenderingObjectGeometricModel;

// The user's objects as the manager sees them: the object tree.
class CRenderingObjectScene {
public:
  virtual ~CRenderingObjectScene() = default;
  // Drops the display lists in flags of every object whose kind is in kindMask.
  virtual void NotifyObjects(unsigned kindMask, unsigned flags) = 0;
};

// The cutter, shank and holder the NC product draws while its tool dialog
// is open.
class CSceneToolModel {
public:
  virtual ~CSceneToolModel() = default;
  virtual void DeleteDisplayLists(unsigned mask) = 0;
  virtual void Profile(bool save) = 0;
  virtual void Render(int mode) = 0;
};

class CManagerRenderingObject : public CZtSingleton<CManagerRenderingObject> {
public:
  CManagerRenderingObject();
  ~CManagerRenderingObject();

  // Takes the NC parts; the tool path template is "ToolPathDefault".
  void InstallNcParts(std::unique_ptr<CRenderingObject> toolPathTemplate,
                      std::unique_ptr<CSceneToolModel> tool);

  // Drops the lists in mask of every geometric model in the tree, then of
  // the tool model.
  void InvalidateGeometricModelDisplayLists(unsigned mask);
  void SetShadingMode(int mode);
  void Profile(bool save);

  CRenderingObjectScene* objectTree = nullptr;
  std::unique_ptr<CSceneToolModel> toolModel;  // null until installed
  bool movementRendering = true;
  bool axisRenderPoint = false;
  bool axisRenderLine = true;
  bool axisRenderLabel = true;
  bool geometricModelUseDisplayListPoint = true;
  bool geometricModelUseDisplayListLine = true;
  bool geometricModelUseDisplayListFace = true;
  bool geometricModelRenderPoint = false;
  bool geometricModelRenderLine = false;
  bool geometricModelRenderFace = true;
  bool geometricModelRenderLabel = false;
  int32_t nextMaterialIndex = 0;  // not saved
  int32_t geometricModelLeaderLineLength = 0;
  bool toolPathUseDisplayListPoint = true;
  bool toolPathUseDisplayListLine = true;
  bool toolPathRenderPoint = false;
  bool toolPathRenderLine = true;
  bool toolPathRenderLabel = false;
  CRenderingObjectAxis* mainAxis;
  CRenderingObjectAxis* subAxis;
  CRenderingObjectGeometricModel* geometricDefault;
  std::unique_ptr<CRenderingObject> toolPathDefault;  // null until installed
  bool geometricModelRenderBackFace = true;
  int32_t geometricModelShadingMode = 2;  // 1 flat, 2 smooth
};
