#include "nc/ui/RenderingObjectToolPath.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "options/FormviewOption.h"
#include "options/FormviewOptionNcPages.h"
#include "render/FormviewGeometricModelColor.h"
#include "render/ManagerRenderingObject.h"

std::vector<COptionPageFactory> MakeNcOptionPages() {
  auto toolPathTemplate = [] {
    CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
    return manager ? manager->toolPathDefault.get() : nullptr;
  };
  auto partTemplate = [](int part) -> CRenderingObjectGeometricModel* {
    CToolModelRenderingObject* tool = ToolModelObject();
    return tool ? &tool->TemplateOf(part) : nullptr;
  };
  std::vector<COptionPageFactory> pages = {
      {QStringLiteral("ツールパス"), false,
       [](const COptionTargets& t, QWidget* p) { return new CFormviewOptionToolPath(t, p); }},
      {QStringLiteral("デフォルト"), true,
       [toolPathTemplate](const COptionTargets& t, QWidget* p) {
         return new CFormviewOptionTemplateLook(t, toolPathTemplate(), true, p);
       }},
      {QStringLiteral("デフォルトコードチェック"), true,
       [toolPathTemplate](const COptionTargets& t, QWidget* p) {
         return new CFormviewOptionCodeCheck(t, dynamic_cast<CRenderingObjectToolPath*>(toolPathTemplate()),
                                             p);
       }},
      {QStringLiteral("工具モデル"), false,
       [](const COptionTargets& t, QWidget* p) { return new CFormviewOptionToolModel(t, p); }},
  };
  const struct {
    const char16_t* colour;
    const char16_t* material;
    int part;
  } parts[] = {{u"工具先端モデル色", u"工具先端モデルマテリアル", CToolModelRenderingObject::kTip},
               {u"シャンクモデル色", u"シャンクモデルマテリアル", CToolModelRenderingObject::kShank},
               {u"ホルダモデル色", u"ホルダモデルマテリアル", CToolModelRenderingObject::kHolder}};
  for (const auto& part : parts) {
    const int index = part.part;
    pages.push_back(
        {QString::fromUtf16(part.colour), true, [partTemplate, index](const COptionTargets& t, QWidget* p) {
           return new CFormviewOptionTemplateLook(t, partTemplate(index), false, p);
         }});
    pages.push_back({QString::fromUtf16(part.material), true,
                     [partTemplate, index](const COptionTargets&, QWidget* p) -> CFormview* {
                       return new CFormviewGeometricModelMaterial(partTemplate(index), p);
                     }});
  }
  return pages;
}
