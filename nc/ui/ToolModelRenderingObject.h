// Holds the rendering objects of the current machining tool (cutter tip,
// shank, holder).  Until a tool is built it holds none and draws nothing.
#pragma once

#include "render/ManagerRenderingObject.h"

class CToolModelRenderingObject : public CSceneToolModel {
public:
  CToolModelRenderingObject() = default;

  void DeleteDisplayLists(unsigned /*mask*/) override {}
  void Profile(bool /*save*/) override {}
  void Render(int /*mode*/) override {}
};
