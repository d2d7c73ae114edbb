// The rendering object of one NC program's tool path.
//
// At this stage it carries the template's base settings and its kind; the
// tool path drawing, colouring and statistics are added with NC import.
#pragma once

#include "render/RenderingObject.h"

class CManagerRenderingObject;

class CRenderingObjectToolPath : public CRenderingObject {
public:
  CRenderingObjectToolPath(const std::wstring& name, float pointSize, float lineWidth, float faceAlpha,
                           float fontSize, COLORREF pointColor, COLORREF lineColor, COLORREF faceColor,
                           COLORREF fontColor);

  // The "ToolPathDefault" template with its constructor values.
  static CRenderingObjectToolPath* MakeDefault();

  int GetKind() const override { return kKindToolPath; }
  // No moves yet, so no extents.
  bool GetExtents(TZtVector3<float>&, TZtVector3<float>&) override { return false; }
};

// Hands the NC parts of the scene, the "ToolPathDefault" template and the
// tool model, to the rendering object manager.
void InstallNcRenderingParts(CManagerRenderingObject& manager);
