/*
 * Shared frame of the model-editing dialogs. The constructor builds the value grid and the
 * buttons, then sets the pick mode. Subclasses fill Values() with MakeEdit fields. Their OnAction
 * either calls EditPickedModel, which takes the single picked model, or takes the model itself and
 * calls RunEdit.
 */
#include "geometry/ui/DialogModelEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/base/MessageBox.h"
#include "app/base/WaitCursor.h"
#include "geometry/ui/DialogAnalysis.h"
#include "render/ManagerPickObject.h"
#include "render/RenderingObjectModel.h"

CDialogModelEdit::CDialogModelEdit(CDialogHost* host, QWidget* parent, const QString& caption, int pickMode,
                                   const QString& actionText)
    : CDialogPickDriven(host, parent, pickMode) {
  setWindowTitle(caption);
  m_values = new QGridLayout;
  auto* action = new QPushButton(actionText, this);
  action->setObjectName(QStringLiteral("action"));
  // The action is the default button, so Enter runs it; the pick buttons are kept from becoming
  // default on focus.
  action->setDefault(true);
  connect(action, &QPushButton::clicked, this, [this] { OnAction(); });
  const auto [reset, close] = MakePickButtons();
  reset->setAutoDefault(false);
  close->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(action);
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(m_values);
  layout->addLayout(buttons);
  // The dialog that has just opened is the one the user works with.
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->SetPickMode(pickMode);
}

// The edit is parented to the dialog, so Qt deletes it along with the dialog.
QLineEdit* CDialogModelEdit::MakeEdit(const char* name, const QString& text) {
  auto* edit = new QLineEdit(text, this);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

void CDialogModelEdit::EditPickedModel(const std::function<bool(CRenderingObjectModel&)>& edit) {
  if (CRenderingObjectModel* object = CDialogAnalysis::TakePickedModel()) RunEdit(*object, edit);
}

void CDialogModelEdit::RunEdit(CRenderingObjectModel& object,
                               const std::function<bool(CRenderingObjectModel&)>& edit) {
  bool done = false;
  {
    // The enclosing block ends the wait cursor before the redraw and the failure message.
    CWaitCursor wait;
    if (Host()) Host()->MakeDrawingCurrent();
    done = edit(object);
  }
  // The picks were reset: the view shows that either way.
  Redraw();
  if (!done) ShowMessage(QStringLiteral("失敗"));
}
