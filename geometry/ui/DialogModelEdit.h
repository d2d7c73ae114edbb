// The four modeless dialogs that change a picked model in place: "平行移動"
// (translate), "回転移動" (rotate about an axis), "拡大縮小" (uniform scale
// about the origin) and "頂点法線平均化" (vertex normals averaged for smooth
// shading).  None of the edits can be undone.
//
// Each dialog picks one whole model (pick modes 14, 15, 16 and 18), set when
// it opens and whenever it becomes active, and mode 0 when it goes.  Its
// action button reads the values (a value that cannot be read shows the
// number message and stops), runs the dialog's own checks, then needs
// exactly one picked model ("モデルをピックしてください。" otherwise),
// resets the picks and runs the edit under the wait cursor: success redraws
// the view, failure shows "失敗".
#pragma once

#include <QString>
#include <functional>

#include "render/DialogPickDriven.h"

class QGridLayout;
class QLineEdit;
class QPushButton;
class CRenderingObjectModel;

class CDialogModelEdit : public CDialogPickDriven {
  Q_OBJECT

public:
  // The action button: the edit with the dialog's values.
  virtual void OnAction() = 0;

protected:
  // The fields go into Values(), above the action button, "ピックリセット"
  // and "閉じる".
  CDialogModelEdit(CDialogHost* host, QWidget* parent, const QString& caption, int pickMode,
                   const QString& actionText);

  QGridLayout* Values() const { return m_values; }
  // An edit named name showing text, not yet placed.
  QLineEdit* MakeEdit(const char* name, const QString& text);

  // The common flow after the dialog's own checks: the picked model, then
  // RunEdit.
  void EditPickedModel(const std::function<bool(CRenderingObjectModel&)>& edit);
  // Runs edit on object under the wait cursor, with the view's context
  // current (the edit drops display lists); redraws or shows "失敗".
  void RunEdit(CRenderingObjectModel& object, const std::function<bool(CRenderingObjectModel&)>& edit);

private:
  QGridLayout* m_values = nullptr;
};
