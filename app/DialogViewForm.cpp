/*
 * A small non-modal tool window for turning the view. A box picture sits in the middle cell of a
 * three-by-three grid, and six buttons surround it. Each button sends one fixed view command
 * through the callback given at construction. The callback is the only link to the view, and a
 * click made with no callback set does nothing.
 */
#include "app/DialogViewForm.h"

#include <QGridLayout>
#include <QPainter>
#include <QPushButton>

#include "app/CommandIds.h"

namespace {

// A box seen from the front, above and the right; the six buttons sit
// around it on the side of the face they show.
class CBoxPicture : public QWidget {
public:
  // Fixed at 72 by 72 pixels, the size the hard-coded polygon corners below are drawn for.
  explicit CBoxPicture(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 90, 150), 1.5));
    const QPointF front[4] = {{12, 28}, {46, 28}, {46, 62}, {12, 62}};
    const QPointF top[4] = {{12, 28}, {26, 12}, {60, 12}, {46, 28}};
    const QPointF side[4] = {{46, 28}, {60, 12}, {60, 46}, {46, 62}};
    p.setBrush(QColor(150, 175, 215));
    p.drawPolygon(front, 4);
    p.setBrush(QColor(195, 210, 235));
    p.drawPolygon(top, 4);
    p.setBrush(QColor(120, 145, 190));
    p.drawPolygon(side, 4);
  }
};

}  // namespace

CDialogViewForm::CDialogViewForm(QWidget* view, std::function<void(int)> sendCommand)
    : QDialog(view, Qt::Tool), m_sendCommand(std::move(sendCommand)) {
  setWindowTitle(QStringLiteral("面図"));
  setModal(false);
  struct Button {
    const char* text;
    const char* name;
    int id;
    int row, column;
  };
  // Row and column put each button on the side of the picture whose face it names; the picture
  // itself takes cell 1,1.
  static const Button buttons[] = {
      {"上面図", "top", cmd::kViewTop, 0, 1},     {"下面図", "bottom", cmd::kViewBottom, 2, 1},
      {"正面図", "front", cmd::kViewFront, 2, 0}, {"背面図", "back", cmd::kViewBack, 0, 2},
      {"左側面図", "left", cmd::kViewLeft, 1, 0}, {"右側面図", "right", cmd::kViewRight, 1, 2},
  };
  auto* layout = new QGridLayout(this);
  layout->addWidget(new CBoxPicture(this), 1, 1, Qt::AlignCenter);
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QString::fromLatin1(b.name));
    // Without this a focused button would become the dialog's default, and Return would press it.
    button->setAutoDefault(false);
    const int id = b.id;
    connect(button, &QPushButton::clicked, this, [this, id] {
      if (m_sendCommand) m_sendCommand(id);
    });
    layout->addWidget(button, b.row, b.column);
  }
}
