/*
 * Builds the strip models of the GUI tests from a list of group sizes, one named group per entry.
 */
#include "GuiTestSupport.h"

#include "support/TestSupport.h"

namespace guitest {

std::unique_ptr<CZtModel> MakeStripModel(const std::vector<int>& groupSizes) {
  auto model = std::make_unique<CZtModel>();
  float x = 0.0f;
  for (int size : groupSizes) {
    auto* group = new CZtGroup;
    group->model = model.get();
    group->name = L"group" + std::to_wstring(model->groups.size());
    // x keeps counting across groups, so each group's first triangle starts where the previous
    // group ended.
    for (int i = 0; i < size; ++i, x += 1.0f)
      testsupport::AppendUnsharedFacet(*model, *group, {x, 0, 0, x + 1.0f, 0, 0, x, 1.0f, 0},
                                       {0.0f, 0.0f, 1.0f});
    model->groups.push_back(group);
  }
  return model;
}

}  // namespace guitest
