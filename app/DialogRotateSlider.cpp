/*
 * Provides the rotation slider: four auto-repeating arrow buttons around a painted turn symbol,
 * and a step field that defaults to 10 degrees. Each arrow calls OnHorizontalStep or
 * OnVerticalStep with +1 or -1. These read the step within [kMinStep, kMaxStep], turn the view
 * about its centre around the y or x axis, then repaint. With no view, or a step that fails to
 * read, nothing turns.
 */
#include "app/DialogRotateSlider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Pilvo3DView.h"
#include "app/base/DialogDataExchange.h"

namespace {

constexpr float kDefaultStep = 10.0f;  // degrees, as far as one arrow key turns

// Two curved arrows around a dot: the turn about the rotation centre.
class CTurnPicture : public QWidget {
public:
  explicit CTurnPicture(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour(60, 90, 150);
    p.setPen(QPen(colour, 2.0));
    // Angles are in sixteenths of a degree. Each arc starts at 200 or 110 degrees and spans 140,
    // one in a wide ellipse and one in a tall one.
    p.drawArc(QRectF(6, 14, 36, 20), 200 * 16, 140 * 16);
    p.drawArc(QRectF(14, 6, 20, 36), 110 * 16, 140 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The dot sits at the centre of the fixed 48 by 48 widget.
    p.drawEllipse(QPointF(24, 24), 3.0, 3.0);
  }
};

QToolButton* ArrowButton(QWidget* parent, Qt::ArrowType arrow, const char* name) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoRepeat(true);  // held down, it keeps turning
  return button;
}

}  // namespace

// As a Qt::Tool window whose parent is the view, it floats above the view; setModal(false) leaves
// the view usable.
CDialogRotateSlider::CDialogRotateSlider(CPilvo3DView* view) : QDialog(view, Qt::Tool), m_view(view) {
  setWindowTitle(QStringLiteral("回転スライダー"));
  setModal(false);

  QToolButton* left = ArrowButton(this, Qt::LeftArrow, "left");
  QToolButton* right = ArrowButton(this, Qt::RightArrow, "right");
  QToolButton* up = ArrowButton(this, Qt::UpArrow, "up");
  QToolButton* down = ArrowButton(this, Qt::DownArrow, "down");
  // With a step of 10, left gives -10 degrees about y and right gives +10.
  connect(left, &QToolButton::clicked, this, [this] { OnHorizontalStep(+1); });
  connect(right, &QToolButton::clicked, this, [this] { OnHorizontalStep(-1); });
  // Up gives -10 degrees about x and down gives +10, for a step of 10.
  connect(up, &QToolButton::clicked, this, [this] { OnVerticalStep(-1); });
  connect(down, &QToolButton::clicked, this, [this] { OnVerticalStep(+1); });

  m_step = new QLineEdit(dialogdata::FormatFloat(kDefaultStep), this);
  m_step->setObjectName(QStringLiteral("step"));

  auto* arrows = new QGridLayout;
  arrows->addWidget(up, 0, 1);
  arrows->addWidget(left, 1, 0);
  arrows->addWidget(new CTurnPicture(this), 1, 1, Qt::AlignCenter);
  arrows->addWidget(right, 1, 2);
  arrows->addWidget(down, 2, 1);
  auto* step = new QHBoxLayout;
  step->addWidget(m_step);
  step->addWidget(new QLabel(QStringLiteral("度づつ"), this));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(arrows);
  layout->addLayout(step);
}

bool CDialogRotateSlider::ReadStep(float& step) {
  // Only values inside [kMinStep, kMaxStep] are accepted.
  return dialogdata::ReadFloatInRange(m_step, kMinStep, kMaxStep, step);
}

void CDialogRotateSlider::OnHorizontalStep(int delta) {
  float step = 0.0f;
  if (!m_view || !ReadStep(step)) return;
  // Example: left (delta +1) with step 10 turns -10 degrees about (0,1,0).
  m_view->RotateAboutCenter(-static_cast<float>(delta) * step, 0.0f, 1.0f, 0.0f);
  m_view->update();
}

void CDialogRotateSlider::OnVerticalStep(int delta) {
  float step = 0.0f;
  if (!m_view || !ReadStep(step)) return;
  m_view->RotateAboutCenter(static_cast<float>(delta) * step, 1.0f, 0.0f, 0.0f);
  m_view->update();
}
