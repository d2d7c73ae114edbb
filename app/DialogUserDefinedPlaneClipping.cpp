/*
 * Provides the equation-clipping dialog: a tab widget with one page for each view plane 1..5. Each
 * page is a CFormviewUserDefinedPlaneClipping that loads its stored plane from the host and writes
 * it back on every edit. A page's Apply parses a, b, c and d, builds the plane with UserClipPlane,
 * stores it in the host with its enabled flag, then redraws. OnSpin steps d by one with the
 * field's signals blocked and then applies once. The dialog switches on clipping for the
 * user-plane group while it exists and switches it off in its destructor.
 */
#include "app/DialogUserDefinedPlaneClipping.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/base/DialogDataExchange.h"
#include "geometry/ClipPlane.h"

namespace {

// Like a spin box's arrows: small and fixed in size, so two stack beside the d field, and
// auto-repeating while held.
QToolButton* SpinArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRepeat(true);
  button->setFixedSize(18, 12);
  return button;
}

}  // namespace

CFormviewUserDefinedPlaneClipping::CFormviewUserDefinedPlaneClipping(CDialogHost* host, int planeIndex,
                                                                     QWidget* parent)
    : QWidget(parent), m_host(host), m_planeIndex(planeIndex) {
  CZtClipPlane stored{};
  // When there is no host, or the host has no such plane, 有効 starts unchecked and the fields show
  // the values of the value-initialised plane.
  const bool set = host && host->GetClipPlane(planeIndex, stored);
  // Converts the stored plane back into the a, b, c, d form the fields show.
  const CUserClipPlaneValues values = UserClipPlaneValuesOf(stored);

  m_enabled = new QCheckBox(QStringLiteral("有効"), this);
  m_enabled->setObjectName(QStringLiteral("enabled"));
  m_enabled->setChecked(set);
  m_invertVisible = new QCheckBox(QStringLiteral("可視領域反転"), this);
  m_invertVisible->setObjectName(QStringLiteral("invertVisible"));
  m_invertVisible->setChecked(values.invertVisible);

  // Indices 0..3 are a..d; OnSpin relies on index 3 being d.
  const char* const names[4] = {"a", "b", "c", "d"};
  const float shown[4] = {values.a, values.b, values.c, values.d};
  const char* const after[3] = {"X +", "Y +", "Z ="};
  auto* equation = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    m_coefficients[i] = new QLineEdit(dialogdata::FormatFloat(shown[i]), this);
    m_coefficients[i]->setObjectName(QString::fromLatin1(names[i]));
    equation->addWidget(m_coefficients[i]);
    // Labels follow a, b and c so the row reads "a X + b Y + c Z = d".
    if (i < 3) equation->addWidget(new QLabel(QString::fromLatin1(after[i]), this));
  }
  QToolButton* up = SpinArrow(this, Qt::UpArrow, "dUp");
  QToolButton* down = SpinArrow(this, Qt::DownArrow, "dDown");
  auto* spin = new QVBoxLayout;
  spin->setSpacing(0);
  spin->addWidget(up);
  spin->addWidget(down);
  equation->addLayout(spin);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_enabled);
  layout->addWidget(new QLabel(QStringLiteral("クリッピング平面の方程式"), this));
  layout->addLayout(equation);
  layout->addWidget(m_invertVisible);
  layout->addStretch();

  // Connected after the page shows the stored plane: filling it applies nothing.
  for (QLineEdit* edit : m_coefficients)
    connect(edit, &QLineEdit::textChanged, this, &CFormviewUserDefinedPlaneClipping::Apply);
  connect(m_enabled, &QCheckBox::clicked, this, &CFormviewUserDefinedPlaneClipping::Apply);
  connect(m_invertVisible, &QCheckBox::clicked, this, &CFormviewUserDefinedPlaneClipping::Apply);
  // An up-down control counts down on its up arrow.
  connect(up, &QToolButton::clicked, this, [this] { OnSpin(-1); });
  connect(down, &QToolButton::clicked, this, [this] { OnSpin(+1); });
}

void CFormviewUserDefinedPlaneClipping::Apply() {
  CUserClipPlaneValues values;
  float* fields[4] = {&values.a, &values.b, &values.c, &values.d};
  for (int i = 0; i < 4; ++i)
    if (!dialogdata::ParseFloat(m_coefficients[i], *fields[i])) return;
  values.invertVisible = m_invertVisible->isChecked();
  // m_host is a QPointer and turns null if the host is destroyed.
  if (!m_host) return;
  // The plane is stored even when 有効 is unchecked; the flag alone decides whether it clips.
  m_host->SetClipPlane(m_planeIndex, m_enabled->isChecked(), UserClipPlane(values));
  m_host->Redraw();
}

void CFormviewUserDefinedPlaneClipping::OnSpin(int delta) {
  float d = 0.0f;
  // Example: d = 2.5 becomes 1.5 with down (+1) and 3.5 with up (-1); an unparsable d does
  // nothing.
  if (!dialogdata::ParseFloat(m_coefficients[3], d)) return;
  {
    const QSignalBlocker quiet(m_coefficients[3]);  // one apply, below
    m_coefficients[3]->setText(dialogdata::FormatFloat(d - static_cast<float>(delta)));
  }
  // The blocked textChanged means this call is the only apply for the step.
  Apply();
}

CDialogUserDefinedPlaneClipping::CDialogUserDefinedPlaneClipping(CDialogHost* host, QWidget* parent)
    : CDialogPickDriven(host, parent, kNoPickMode) {
  setWindowTitle(QStringLiteral("断面表示"));
  m_tabs = new QTabWidget(this);
  m_tabs->setObjectName(QStringLiteral("planes"));
  // Tab index 0..4 holds plane 1..5; Page() subtracts one to match.
  for (int plane = 1; plane <= kPageCount; ++plane)
    m_tabs->addTab(new CFormviewUserDefinedPlaneClipping(host, plane, m_tabs), QString::number(plane));
  m_tabs->setCurrentIndex(0);

  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addLayout(buttons);

  // Clipping for this group stays on for the dialog's lifetime; the destructor switches it off.
  if (host) host->SetClippingActive(CDialogHost::ClipGroup::kUserPlanes, true);
  Redraw();
}

CDialogUserDefinedPlaneClipping::~CDialogUserDefinedPlaneClipping() {
  if (CDialogHost* host = Host()) host->SetClippingActive(CDialogHost::ClipGroup::kUserPlanes, false);
  // The base redraws.
}

CFormviewUserDefinedPlaneClipping* CDialogUserDefinedPlaneClipping::Page(int planeIndex) const {
  // An out-of-range plane gives a null widget, so the result is null.
  return qobject_cast<CFormviewUserDefinedPlaneClipping*>(m_tabs->widget(planeIndex - 1));
}
