// The NC product's pages of the options dialog: "ツールパス" (display
// lists, which files are NC programs, the code list after import), its
// "デフォルト" (the tool path template's point, line and colour mode),
// "工具モデル" (the precision of generated parts) and the colour pages of
// the cutter, shank and holder.
#pragma once

#include <vector>

#include "nc/NcCheck.h"
#include "options/FormviewOption.h"

class CNcCheckList;
class CRenderingObject;
class CRenderingObjectToolPath;
class CRenderingObjectGeometricModel;
class QComboBox;

class CFormviewOptionToolPath : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionToolPath(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override { return true; }
  void Commit() override;

  // The extension list as the edit shows it ("*.nc;*.ncd"), and as it is
  // read back: the text (its first 259 characters) split at spaces, '*' and
  // ';', keeping the pieces of 3 or more characters that begin with '.'.
  static QString ExtensionsText(const std::vector<std::wstring>& extensions);
  static std::vector<std::wstring> ExtensionsOfText(const QString& text);

private:
  QCheckBox* m_pointLists;
  QCheckBox* m_lineLists;
  QLineEdit* m_extensions;
  QCheckBox* m_anyExtension;
  QCheckBox* m_showCodeList;
};

// Point colour and size, line colour mode and width of a template: the tool
// path template ("デフォルト" under "ツールパス") or a tool part's template
// ("工具先端モデル色", ...; those have a line colour instead of a mode).
class CFormviewOptionTemplateLook : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionTemplateLook(const COptionTargets& targets, CRenderingObject* templ, bool toolPath,
                              QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  CRenderingObject* m_template;
  bool m_toolPath;
  CColorSwatch* m_pointColor;
  QLineEdit* m_pointSize;
  CColorSwatch* m_lineColor = nullptr;  // tool parts
  QComboBox* m_lineMode = nullptr;      // tool path
  QLineEdit* m_lineWidth;
  float m_read[2] = {0.0f, 0.0f};
};

// "工具モデル": "作成精度：".
class CFormviewOptionToolModel : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionToolModel(const COptionTargets& targets, QWidget* parent);
  void Load() override;
  bool Validate() override;
  void Commit() override;

private:
  QLineEdit* m_precision;
  float m_read = 0.0f;
};

// "デフォルトコードチェック": the reference values of the template's checks,
// edited on a copy ("基準値..." or a double click on a row that has one) and
// written into the template's items on OK.
class CFormviewOptionCodeCheck : public CFormviewOption {
  Q_OBJECT

public:
  CFormviewOptionCodeCheck(const COptionTargets& targets, CRenderingObjectToolPath* templ, QWidget* parent);
  void Load() override;
  bool Validate() override { return true; }
  void Commit() override;

  CNcCheckList* List() const { return m_list; }
  // "基準値..." on row of the copy; true when the value changed.
  bool EditReferenceValue(int row);

private:
  CRenderingObjectToolPath* m_template;
  std::vector<CNcCheckItem> m_copy;  // names and values only
  CNcCheckList* m_list;
};
