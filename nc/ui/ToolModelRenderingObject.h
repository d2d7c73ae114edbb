// The machining tool shown in the view: the cutter tip, the shank and the
// holder of the current tool, each a model object with one geometric-model
// object per group, placed at a picked point.  Until a tool is set it holds
// nothing and draws nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geometry/ZtVector3.h"
#include "nc/ToolModelSetting.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObject.h"

class CRenderingObjectGeometricModel;

using ToolPartObjects = std::vector<std::unique_ptr<CRenderingObject>>;

// Reads the model file of a part: true with a model (or none for an empty
// path); false when the file is not read.
using ToolPartLoader = std::function<bool(const std::wstring& path, std::unique_ptr<CZtModel>& model)>;

class CToolModelRenderingObject : public CSceneToolModel {
public:
  enum Part { kTip = 1, kShank = 2, kHolder = 3 };

  CToolModelRenderingObject();
  ~CToolModelRenderingObject() override;

  void Clear();
  void SetTool(const std::wstring& name, ToolPartObjects tip, ToolPartObjects shank, ToolPartObjects holder,
               const TZtVector3<float>& tipOffset, const TZtVector3<float>& shankOffset,
               const TZtVector3<float>& holderOffset);
  void SetPosition(float x, float y, float z);
  bool HasTool() const { return !tipObjects.empty() || !shankObjects.empty() || !holderObjects.empty(); }

  void Render(int mode) override;
  void DeleteDisplayLists(unsigned mask) override;
  void Profile(bool save) override;

  // The settings template of a part.
  CRenderingObjectGeometricModel& TemplateOf(int part) const;

  // The objects of a part made from its model: the model object, then one
  // geometric model per group that has triangles.  No model: no objects.
  bool MakePartObjects(int part, std::unique_ptr<CZtModel> model, ToolPartObjects& objects) const;

  // Builds the three parts of a tool: from its files through load, or from
  // its dimensions at makingPrecision.  False, with nothing made, when a
  // part fails or no part has geometry.
  bool BuildToolModels(const CToolModelSetting& setting, const ToolPartLoader& load, ToolPartObjects& tip,
                       ToolPartObjects& shank, ToolPartObjects& holder) const;

  // Where each part stands above the placement point.
  static void PartOffsets(const CToolModelSetting& setting, TZtVector3<float>& tip, TZtVector3<float>& shank,
                          TZtVector3<float>& holder);

  float makingPrecision = 0.001f;
  std::unique_ptr<CRenderingObjectGeometricModel> tipTemplate;
  std::unique_ptr<CRenderingObjectGeometricModel> shankTemplate;
  std::unique_ptr<CRenderingObjectGeometricModel> holderTemplate;
  bool showTip = true;
  bool showShank = true;
  bool showHolder = true;
  std::wstring toolName;
  ToolPartObjects tipObjects;
  ToolPartObjects shankObjects;
  ToolPartObjects holderObjects;
  TZtVector3<float> position{0.0f, 0.0f, 0.0f};
  TZtVector3<float> tipOffset{0.0f, 0.0f, 0.0f};
  TZtVector3<float> shankOffset{0.0f, 0.0f, 0.0f};
  TZtVector3<float> holderOffset{0.0f, 0.0f, 0.0f};
};

// The manager's tool model, or null when the NC parts are not installed.
CToolModelRenderingObject* ToolModelObject();
