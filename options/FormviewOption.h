// The pages of the options dialog and what they edit.
//
// A page reads the live values when it is made and writes them back in
// Apply (CFormview): only values that differ reach their targets, so an OK
// without changes drops no display list.  The dialog makes the view's
// OpenGL context current before the pages apply; settings that OpenGL keeps
// (clear colour, depth function, antialiasing, two-sided lighting) are sent
// at once.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/base/Formview.h"

class COpenGLUtilView;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class CColorSwatch;

// What the pages edit besides the managers: the view chain and the settings
// that the application's view keeps.  Every pointer may be null (a page
// then leaves that setting alone).
struct COptionTargets {
  COpenGLUtilView* view = nullptr;
  int32_t* trackingModeOfButton = nullptr;  // [3]: left, middle, right; 0 none, 1 rotate, 2 pan, 3 zoom
  int32_t* subAxisPosition = nullptr;       // 0 none, 1 top left, 2 bottom left, 3 top right, 4 bottom right
  bool* projectionGridSizeGiven = nullptr;
  int32_t* projectionDivisionCount = nullptr;
  double* projectionGridSize = nullptr;
  // How files are taken for NC programs (the NC product's import).
  std::vector<std::wstring>* ncExtensions = nullptr;  // ".nc", ".ncd", ...
  bool* anyExtensionIsNc = nullptr;
  bool* showCodeListAfterImport = nullptr;
  // Makes the view's context current; false while it has none.
  std::function<bool()> makeCurrent;
  // Draws the view again.
  std::function<void()> redraw;

  bool MakeCurrent() const { return makeCurrent && makeCurrent(); }
};

class CFormviewOption : public CFormview {
  Q_OBJECT

public:
  CFormviewOption(const COptionTargets& targets, QWidget* parent) : CFormview(parent), m_targets(targets) {}

protected:
  // A row "label edit" in grid; the edit is named name.
  QLineEdit* AddEdit(QGridLayout* grid, int row, const QString& label, const char* name);
  // A check box named name.
  QCheckBox* MakeCheck(const QString& text, const char* name);
  // A colour swatch named name.
  CColorSwatch* MakeSwatch(const char* name);

  COptionTargets m_targets;
};

// One item of the page tree that a layer above the core pages adds: the NC
// product's tool path and tool model pages.
struct COptionPageFactory {
  QString text;  // the item's text
  bool child;    // false: a root item; true: a child of the last root item added before it
  std::function<CFormview*(const COptionTargets&, QWidget* parent)> make;
};

// The NC product's items in tree order ("ツールパス" with its template pages,
// "工具モデル" with its colour and material pages).  The dialog puts them
// between "形状モデル" and "解析", expands their root items, and only in
// Pilvo Nc Viewer.  Filled from MakeNcOptionPages() on first use.
std::vector<COptionPageFactory>& NcOptionPages();
// The NC pages' factories (FormviewOptionNc.cpp).
std::vector<COptionPageFactory> MakeNcOptionPages();
