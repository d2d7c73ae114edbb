#include "options/FormviewOption.h"

// The tool path pages ("ツールパス": the tool path page; "デフォルト",
// "デフォルト単色", "デフォルトコード別色", "デフォルト速度別色",
// "デフォルト長さ別色", "デフォルトコードチェック": the pages of the
// "ToolPathDefault" template) and the tool model pages ("工具モデル": the
// tool model page; the colour and material pages of the cutter, shank and
// holder) come with the tool path object and the tool model, as rows here:
//   {u"ツールパス", false, [](const COptionTargets& t, QWidget* p) { return new CFormviewOptionToolPath(t,
//   p); }},
// No such page exists yet, so the NC product shows none.
std::vector<COptionPageFactory> MakeNcOptionPages() { return {}; }
