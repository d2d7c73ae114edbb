/*
 * Provides the cross-section dialog: three fields for the plane normal (default 0,0,1), a check
 * box that inverts the visible side, and the base's reset and close buttons. UpdatePlane runs on
 * every field edit, every check-box click and every host pick change in kPickMode. It sets the
 * host's plane 0 through the single pick's point and then redraws. The constructor switches on
 * clipping for the cross-section group and the destructor switches it off. OnPickReset unsets
 * plane 0 before the base's own reset.
 */
#include "app/DialogCrossSection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/base/DialogDataExchange.h"
#include "geometry/ClipPlane.h"
#include "render/ManagerPickObject.h"

namespace {

constexpr int kPlane = 0;  // the view's plane of the cross section

}  // namespace

CDialogCrossSection::CDialogCrossSection(CDialogHost* host, QWidget* parent)
    : CDialogPickDriven(host, parent, kPickMode) {
  setWindowTitle(QStringLiteral("断面表示"));
  const char* const names[3] = {"normalX", "normalY", "normalZ"};
  const char* const labels[3] = {"X :", "Y :", "Z :"};
  // The default normal is along +Z.
  const float defaults[3] = {0.0f, 0.0f, 1.0f};
  auto* normal = new QGridLayout;
  normal->addWidget(new QLabel(QStringLiteral("面法線ベクトル"), this), 0, 0, 1, 2);
  for (int i = 0; i < 3; ++i) {
    m_normal[i] = new QLineEdit(dialogdata::FormatFloat(defaults[i]), this);
    m_normal[i]->setObjectName(QString::fromLatin1(names[i]));
    normal->addWidget(new QLabel(QString::fromLatin1(labels[i]), this), i + 1, 0);
    normal->addWidget(m_normal[i], i + 1, 1);
  }
  m_invertVisible = new QCheckBox(QStringLiteral("可視領域反転"), this);
  m_invertVisible->setObjectName(QStringLiteral("invertVisible"));
  const auto [reset, close] = MakePickButtons();
  // Without auto-default, pressing Return in a normal field cannot press reset or close.
  reset->setAutoDefault(false);
  close->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(normal);
  layout->addWidget(m_invertVisible);
  layout->addLayout(buttons);

  for (QLineEdit* edit : m_normal)
    connect(edit, &QLineEdit::textChanged, this, &CDialogCrossSection::UpdatePlane);
  // clicked fires only on user clicks, not on setChecked from code.
  connect(m_invertVisible, &QCheckBox::clicked, this, &CDialogCrossSection::UpdatePlane);
  if (host) {
    // The host reports pick changes for every mode; only this dialog's mode moves the plane.
    connect(host, &CDialogHost::picksChanged, this, [this](int mode) {
      if (mode == kPickMode) UpdatePlane();
    });
    // Clipping for this group stays on for the dialog's whole lifetime; the destructor switches it
    // off.
    host->SetClippingActive(CDialogHost::ClipGroup::kCrossSection, true);
  }
  // The dialog that has just opened is the one the user works with.
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->SetPickMode(kPickMode);
  Redraw();
}

CDialogCrossSection::~CDialogCrossSection() {
  if (CDialogHost* host = Host()) host->SetClippingActive(CDialogHost::ClipGroup::kCrossSection, false);
  // The base sets pick mode 0 and redraws.
}

// If any field does not parse, it returns before redrawing. Without exactly one pick that gives a
// point, the plane keeps its previous placement, but the view still redraws.
void CDialogCrossSection::UpdatePlane() {
  float n[3] = {};
  for (int i = 0; i < 3; ++i)
    if (!dialogdata::ParseFloat(m_normal[i], n[i])) return;
  const CManagerPickObject* picks = CManagerPickObject::GetInstance();
  TZtVector3<float> point;
  if (Host() && picks && picks->picks.size() == 1 && picks->picks.front()->GetPoint(point))
    Host()->SetClipPlane(kPlane, true,
                         CrossSectionClipPlane({n[0], n[1], n[2]}, point, m_invertVisible->isChecked()));
  Redraw();
}

void CDialogCrossSection::OnPickReset() {
  // Unsets plane 0 so the cut disappears, then lets the base do its own reset.
  if (CDialogHost* host = Host()) host->SetClipPlaneSet(kPlane, false);
  CDialogPickDriven::OnPickReset();
}
