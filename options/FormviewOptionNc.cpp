/*
 * Builds the NC product's page tree as a list of factories. The "ツールパス" root has the tool path
 * template's look, colour and code-check pages as children. "工具モデル" follows, with a colour page
 * and a material page for each of tip, shank and holder. Templates are looked up when a page is
 * made, not when the list is built, so each page uses the manager's and tool model's objects as
 * they are at that time.
 */
#include "nc/ui/FormviewToolPathColor.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "options/FormviewOption.h"
#include "options/FormviewOptionNcPages.h"
#include "render/FormviewGeometricModelColor.h"
#include "render/ManagerRenderingObject.h"

// "ツールパス" with the pages of the template every new tool path copies:
// "デフォルト", its four line colour pages and its code checks; then
// "工具モデル" with the colour and material pages of the tool's parts.
std::vector<COptionPageFactory> MakeNcOptionPages() {
  // Null without a manager; get() hands out a plain pointer while the manager keeps ownership.
  auto toolPathTemplate = [] {
    CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
    return manager ? manager->toolPathDefault.get() : nullptr;
  };
  // A colour page of the template, none without one.
  auto colourPage = [toolPathTemplate](auto make) {
    // Yields null when there is no template or it is not a tool path.
    return [toolPathTemplate, make](const COptionTargets&, QWidget* p) -> CFormview* {
      // The cast is needed because toolPathDefault is reached through the base type.
      auto* templ = dynamic_cast<CRenderingObjectToolPath*>(toolPathTemplate());
      return templ ? make(templ, p) : nullptr;
    };
  };
  // Null when there is no tool model object.
  auto partTemplate = [](int part) -> CRenderingObjectGeometricModel* {
    CToolModelRenderingObject* tool = ToolModelObject();
    return tool ? &tool->TemplateOf(part) : nullptr;
  };
  std::vector<COptionPageFactory> pages = {
      {QStringLiteral("ツールパス"), false,
       [](const COptionTargets& t, QWidget* p) { return new CFormviewOptionToolPath(t, p); }},
      {QStringLiteral("デフォルト"), true,
       [toolPathTemplate](const COptionTargets& t, QWidget* p) {
         // true selects the tool path layout, with a line colour mode instead of a line colour.
         return new CFormviewOptionTemplateLook(t, toolPathTemplate(), true, p);
       }},
      {QStringLiteral("デフォルト単色"), true, colourPage([](CRenderingObjectToolPath* templ, QWidget* p) {
         return new CFormviewToolPathSingleColor(templ, p);
       })},
      {QStringLiteral("デフォルトコード別色"), true,
       colourPage([](CRenderingObjectToolPath* templ, QWidget* p) {
         return new CFormviewToolPathCodeColor(templ, p);
       })},
      {QStringLiteral("デフォルト速度別色"), true,
       colourPage([](CRenderingObjectToolPath* templ, QWidget* p) {
         return new CFormviewToolPathBands(CFormviewToolPathBands::kFeedrate, templ, p);
       })},
      {QStringLiteral("デフォルト長さ別色"), true,
       colourPage([](CRenderingObjectToolPath* templ, QWidget* p) {
         return new CFormviewToolPathBands(CFormviewToolPathBands::kLength, templ, p);
       })},
      {QStringLiteral("デフォルトコードチェック"), true,
       [toolPathTemplate](const COptionTargets& t, QWidget* p) {
         // A missing template arrives as null; the code check page then shows an empty list and
         // its Commit writes nothing.
         return new CFormviewOptionCodeCheck(t, dynamic_cast<CRenderingObjectToolPath*>(toolPathTemplate()),
                                             p);
       }},
      {QStringLiteral("工具モデル"), false,
       [](const COptionTargets& t, QWidget* p) { return new CFormviewOptionToolModel(t, p); }},
  };
  // Each row yields two child pages, colour then material, in the order tip, shank, holder.
  const struct {
    const char16_t* colour;
    const char16_t* material;
    int part;
  } parts[] = {{u"工具先端モデル色", u"工具先端モデルマテリアル", CToolModelRenderingObject::kTip},
               {u"シャンクモデル色", u"シャンクモデルマテリアル", CToolModelRenderingObject::kShank},
               {u"ホルダモデル色", u"ホルダモデルマテリアル", CToolModelRenderingObject::kHolder}};
  for (const auto& part : parts) {
    // Copied by value into each lambda so every factory keeps its own part.
    const int index = part.part;
    pages.push_back(
        {QString::fromUtf16(part.colour), true, [partTemplate, index](const COptionTargets& t, QWidget* p) {
           // false gives the part's page a line colour swatch instead of a line colour mode.
           return new CFormviewOptionTemplateLook(t, partTemplate(index), false, p);
         }});
    pages.push_back({QString::fromUtf16(part.material), true,
                     [partTemplate, index](const COptionTargets&, QWidget* p) -> CFormview* {
                       return new CFormviewGeometricModelMaterial(partTemplate(index), p);
                     }});
  }
  return pages;
}
