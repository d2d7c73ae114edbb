/*
 * Builds the machining tool's three parts (tip, shank and holder) as rendering objects and places
 * them in the view. BuildToolModels makes each part's model either from a file through the loader
 * or from its dimensions. MakePartObjects then wraps that model in one model object plus a
 * geometric model per triangle group, using the part's template material. SetTool takes the
 * finished objects and the part offsets, and SetPosition moves every part's model to the placement
 * point plus its offset. Render draws only the shown parts, and Clear releases everything and
 * returns the position to the origin.
 */
#include "nc/ui/ToolModelRenderingObject.h"

#include "app/base/SettingsStore.h"
#include "render/RenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"

namespace {

// Lighting coefficients of one part: ambient, diffuse and specular RGB plus shininess, passed
// unchanged to SetMaterial.
struct MaterialRow {
  float ambient[3], diffuse[3], specular[3], shininess;
};

// Tip, shank, holder.
constexpr MaterialRow kPartMaterials[3] = {
    {{0.25f, 0.20725f, 0.20725f}, {1.0f, 0.829f, 0.829f}, {0.296648f, 0.296648f, 0.296648f}, 11.0f},
    {{0.1f, 0.18725f, 0.1745f}, {0.396f, 0.74151f, 0.69102f}, {0.297254f, 0.30829f, 0.306678f}, 13.0f},
    {{0.19125f, 0.0735f, 0.0225f}, {0.7038f, 0.27048f, 0.0828f}, {0.256777f, 0.137622f, 0.086014f}, 13.0f},
};

// Indexed 0..2 like kPartMaterials; Profile also uses these names as the templates' profile
// suffixes.
const wchar_t* const kTemplateNames[3] = {L"ToolModelDefault1", L"ToolModelDefault2", L"ToolModelDefault3"};

// index is 0..2 (tip, shank, holder), not the Part enum, which runs 1..3; TemplateOf maps Part
// values onto these templates.
std::unique_ptr<CRenderingObjectGeometricModel> MakeTemplate(int index) {
  // The settings of "GeometricDefault", with the part's material.
  auto made = std::make_unique<CRenderingObjectGeometricModel>(
      kTemplateNames[index], 3.0f, 1.0f, 1.0f, 10.0f, MakeColorRef(128, 255, 255), MakeColorRef(128, 128, 0),
      0xC0C0C0, MakeColorRef(0, 255, 255));
  made->SetBandDefaults();
  const MaterialRow& m = kPartMaterials[index];
  made->SetMaterial(m.ambient, m.diffuse, m.specular, m.shininess);
  return made;
}

// Geometric models point into their model: they go first, last made first.
void ClearPart(ToolPartObjects& objects) {
  while (!objects.empty()) objects.pop_back();
}

// Only CRenderingObjectModel entries get the offset; the group objects are skipped by the cast and
// are left as they are.
void Offset(ToolPartObjects& objects, const TZtVector3<float>& offset) {
  for (auto& object : objects)
    if (auto* model = dynamic_cast<CRenderingObjectModel*>(object.get())) model->model->offset = offset;
}

}  // namespace

// Template indices 0, 1, 2 pair each part with its row of kPartMaterials and its name.
CToolModelRenderingObject::CToolModelRenderingObject()
    : tipTemplate(MakeTemplate(0)), shankTemplate(MakeTemplate(1)), holderTemplate(MakeTemplate(2)) {}

CToolModelRenderingObject::~CToolModelRenderingObject() { Clear(); }

// With the part vectors emptied, the SetPosition below only resets position, because Offset finds
// nothing to move.
void CToolModelRenderingObject::Clear() {
  toolName.clear();
  ClearPart(tipObjects);
  ClearPart(shankObjects);
  ClearPart(holderObjects);
  tipOffset = shankOffset = holderOffset = {0.0f, 0.0f, 0.0f};
  SetPosition(0.0f, 0.0f, 0.0f);
}

// Clear runs first so the previous tool's objects are released last-made-first by ClearPart,
// rather than by the move assignments below.
void CToolModelRenderingObject::SetTool(const std::wstring& name, ToolPartObjects tip, ToolPartObjects shank,
                                        ToolPartObjects holder, const TZtVector3<float>& tipAt,
                                        const TZtVector3<float>& shankAt, const TZtVector3<float>& holderAt) {
  Clear();
  toolName = name;
  tipObjects = std::move(tip);
  shankObjects = std::move(shank);
  holderObjects = std::move(holder);
  tipOffset = tipAt;
  shankOffset = shankAt;
  holderOffset = holderAt;
  // Pushes the new offsets into the new models; without this they keep whatever offset their
  // models already held.
  SetPosition(0.0f, 0.0f, 0.0f);
}

// Each part's model offset is position plus the part offset; e.g. position (10, 5, 0) with
// shankOffset (0, 0, 30) puts the shank model at (10, 5, 30).
void CToolModelRenderingObject::SetPosition(float x, float y, float z) {
  position = {x, y, z};
  Offset(tipObjects, position + tipOffset);
  Offset(shankObjects, position + shankOffset);
  Offset(holderObjects, position + holderOffset);
}

void CToolModelRenderingObject::Render(int mode) {
  // The tool is shown, never picked: picks go through it to the path and
  // the models it stands on.
  if (mode != kRenderDraw) return;
  const std::pair<bool, ToolPartObjects*> parts[3] = {
      {showTip, &tipObjects}, {showShank, &shankObjects}, {showHolder, &holderObjects}};
  // Both passes walk every shown part, first with transparentPass false, then true, so opaque
  // geometry of all parts precedes the transparent pass.
  for (const bool transparentPass : {false, true})
    for (const auto& [shown, objects] : parts)
      if (shown)
        for (auto& object : *objects) object->Render(mode, transparentPass);
}

// Goes to every part object whatever the show flags, so hidden parts lose their lists too.
void CToolModelRenderingObject::DeleteDisplayLists(unsigned mask) {
  for (ToolPartObjects* objects : {&tipObjects, &shankObjects, &holderObjects})
    for (auto& object : *objects) object->DeleteDisplayLists(mask);
}

void CToolModelRenderingObject::Profile(bool save) {
  tipTemplate->Profile(save, kTemplateNames[0]);
  shankTemplate->Profile(save, kTemplateNames[1]);
  holderTemplate->Profile(save, kTemplateNames[2]);
  CProfileSection profile(save, QStringLiteral("ToolModelRenderingObject"));
  // A precision of 0 or less, or not a number, would make no sense of the
  // chord rule: such a stored value keeps the default.
  profile.Float(QStringLiteral("MakingPrecision"), makingPrecision, 1e-6f, 1e6f);
}

// Any value other than kShank or kHolder, kTip included, gets the tip template.
CRenderingObjectGeometricModel& CToolModelRenderingObject::TemplateOf(int part) const {
  if (part == kShank) return *shankTemplate;
  if (part == kHolder) return *holderTemplate;
  return *tipTemplate;
}

bool CToolModelRenderingObject::MakePartObjects(int part, std::unique_ptr<CZtModel> model,
                                                ToolPartObjects& objects) const {
  // No model is a success with no objects, so a part may legitimately stay empty.
  if (!model) return true;
  const CRenderingObjectGeometricModel& templ = TemplateOf(part);
  CZtModel* owned = model.release();
  auto modelObject = std::make_unique<CRenderingObjectModel>(owned);
  CRenderingObjectModel* modelRaw = modelObject.get();
  // The model object is pushed before its groups, so ClearPart, which pops from the back, removes
  // the group objects that point into it first.
  objects.push_back(std::move(modelObject));
  const CZtMaterial partMaterial = templ.GetMaterial();
  for (CZtGroup* group : owned->groups) {
    // Groups without triangles get no object and are not registered as children.
    if (group->triangleIndices.empty()) continue;
    auto object = std::make_unique<CRenderingObjectGeometricModel>(group, templ);
    // A group that brings its own material keeps it; only the others take the part template's
    // material.
    if (!object->HasOwnMaterial()) {
      const float* a = partMaterial.ambient;
      object->SetMaterial(a, partMaterial.diffuse, partMaterial.specular, partMaterial.shininess);
    }
    modelRaw->children.insert(object.get());
    objects.push_back(std::move(object));
  }
  return true;
}

// Worked example: zMove 5, effectiveLength 20, overhangLength 50 give tip z 5, shank z 25 and
// holder z 55, so the shank starts where the cutting length ends.
void CToolModelRenderingObject::PartOffsets(const CToolModelSetting& s, TZtVector3<float>& tip,
                                            TZtVector3<float>& shank, TZtVector3<float>& holder) {
  tip = {0.0f, 0.0f, s.zMove};
  shank = {0.0f, 0.0f, s.effectiveLength + s.zMove};
  holder = {0.0f, 0.0f, s.overhangLength + s.zMove};
}

bool CToolModelRenderingObject::BuildToolModels(const CToolModelSetting& s, const ToolPartLoader& load,
                                                ToolPartObjects& tip, ToolPartObjects& shank,
                                                ToolPartObjects& holder) const {
  const float p = makingPrecision;
  struct Step {
    int part;
    bool isFile;
    const std::wstring& file;
    float diameter, cornerR, taper, length;
    ToolPartObjects& objects;
  };
  // The shank's length is overhang minus effective length, e.g. 50 - 20 = 30, so it spans exactly
  // from the tip's end up to the holder.
  const Step steps[3] = {
      {kTip, s.toolIsFile != 0, s.toolFileName, s.toolDiameter, s.cornerR, s.taperAngle, s.effectiveLength,
       tip},
      {kShank, s.shankIsFile != 0, s.shankFileName, s.shankDiameter, 0.0f, 0.0f,
       s.overhangLength - s.effectiveLength, shank},
      {kHolder, s.holderIsFile != 0, s.holderFileName, s.holderDiameter, 0.0f, 0.0f, s.holderLength, holder},
  };
  bool ok = true;
  for (const Step& step : steps) {
    std::unique_ptr<CZtModel> model;
    // An empty loader makes any file part fail; ok is always true on entry here because the loop
    // breaks on the first failure.
    if (step.isFile)
      ok = load && load(step.file, model);
    else
      model =
          BuildRevolvedModel(BuildCutterProfile(step.diameter, step.cornerR, step.taper, step.length, p), p);
    // After a failed load MakePartObjects is skipped, and the loop ends.
    ok = ok && MakePartObjects(step.part, std::move(model), step.objects);
    if (!ok) break;
  }
  // On failure or when every part is empty, all three vectors are cleared whole, including parts
  // already made and anything the caller had in them.
  if (!ok || (tip.empty() && shank.empty() && holder.empty())) {
    ClearPart(tip);
    ClearPart(shank);
    ClearPart(holder);
    return false;
  }
  return true;
}

// Null also when the manager's tool model is some other type, since the cast then fails.
CToolModelRenderingObject* ToolModelObject() {
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  return manager ? dynamic_cast<CToolModelRenderingObject*>(manager->toolModel.get()) : nullptr;
}
