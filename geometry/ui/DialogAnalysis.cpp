/*
 * A pick-driven dialog that shows an analysis result as read-only text, with a calculate button
 * and the pick buttons. SetText replaces the text and empties the set of object ids it describes,
 * so Describe must come after it. OnObjectClosing then puts back the not-calculated text when one
 * of those objects closes. In multi-line mode each new text can widen the result box to its
 * longest line, capped at the screen width. TakePickedModel hands over the single picked model and
 * clears the picks.
 */
#include "geometry/ui/DialogAnalysis.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/base/MessageBox.h"
#include "render/ManagerPickObject.h"
#include "render/RenderingObjectModel.h"
#include "view/OGLJText.h"

// TakePickedModel shows this whenever the picks are not exactly one model object with a model.
const wchar_t kPickAModel[] = L"モデルをピックしてください。";

CDialogAnalysis::CDialogAnalysis(CDialogHost* host, QWidget* parent, const QString& caption, int pickMode,
                                 bool multiLine)
    : CDialogPickDriven(host, parent, pickMode), m_multiLine(multiLine) {
  setWindowTitle(caption);
  m_result = new QPlainTextEdit(this);
  m_result->setObjectName(QStringLiteral("result"));
  m_result->setReadOnly(true);
  m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Multi-line results get a resizable monospace box. A single line gets a box one text line plus
  // 12 pixels high, with no vertical scroll bar.
  if (multiLine) {
    QFont font(ResolveFontFamily(QString::fromWCharArray(kDefaultFontName)));
    font.setPointSize(9);
    font.setStyleHint(QFont::Monospace);
    m_result->setFont(font);
    m_result->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));
    m_result->setMinimumSize(420, 160);
    setSizeGripEnabled(true);
  } else {
    m_result->setFixedHeight(m_result->fontMetrics().height() + 12);
    m_result->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }

  auto* calculate = new QPushButton(QStringLiteral("計算"), this);
  calculate->setObjectName(QStringLiteral("calculate"));
  calculate->setDefault(true);
  connect(calculate, &QPushButton::clicked, this, &CDialogAnalysis::OnCalculate);
  const auto [reset, close] = MakePickButtons();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(calculate);
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_result);
  layout->addLayout(buttons);
  // SetText empties m_described, so the opening text describes no object.
  SetText(kNotCalculated);
  // A dialog that has just opened is the one the user works with; its
  // activation sets the mode again.
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->SetPickMode(pickMode);
}

// Replaces the described ids with the union of DescribedIds over the objects. Call it after
// SetText, because SetText empties the set again.
void CDialogAnalysis::Describe(const std::vector<const CRenderingObject*>& objects) {
  m_described.clear();
  for (const CRenderingObject* object : objects) {
    const std::set<int32_t> ids = DescribedIds(object);
    m_described.insert(ids.begin(), ids.end());
  }
}

// A closing object that is not in the set leaves the shown result as it is.
void CDialogAnalysis::OnObjectClosing(int32_t id) {
  if (!m_described.count(id)) return;
  SetText(kNotCalculated);
}

void CDialogAnalysis::SetText(const std::wstring& text) {
  m_described.clear();  // a new text describes what its caller says next
  m_text = text;
  QString shown = QString::fromStdWString(text);
  // Each line measured below then ends without a stray carriage return.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_result->setPlainText(shown);
  if (m_multiLine) {
    QString longest;
    const QFontMetrics metrics(m_result->font());
    // Among lines of equal width the first is kept, and an empty text leaves longest empty.
    for (const QString& line : shown.split(QLatin1Char('\n')))
      if (metrics.horizontalAdvance(line) > metrics.horizontalAdvance(longest)) longest = line;
    FitResultWidth(longest);
  }
}

void CDialogAnalysis::FitResultWidth(const QString& line) {
  if (!m_multiLine) return;
  // The text, the document's margins and the cursor, the frame, and room
  // for a vertical scroll bar.
  const int margins = 2 * static_cast<int>(std::ceil(m_result->document()->documentMargin())) + 2;
  const int scrollBar = m_result->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_result);
  int wanted = QFontMetrics(m_result->font()).horizontalAdvance(line) + margins + 2 * m_result->frameWidth() +
               scrollBar;
  if (const QScreen* on = screen()) {
    const QMargins around = layout() ? layout()->contentsMargins() : QMargins();
    wanted = std::min(wanted, on->availableGeometry().width() - around.left() - around.right());
  }
  // The minimum width only grows, so a shorter text never narrows the box.
  if (wanted <= m_result->minimumWidth()) return;
  m_result->setMinimumWidth(wanted);
  // Grow now rather than at the next layout pass, so that a dialog pushed
  // past the screen's edge is brought back at once.
  if (layout()) layout()->activate();
  KeepOnScreen();
}

CRenderingObjectModel* CDialogAnalysis::TakePickedModel() {
  CManagerPickObject* picks = CManagerPickObject::GetInstance();
  // One pick is required: no picks or several picks give null and the message.
  CRenderingObject* object = picks && picks->picks.size() == 1 ? picks->picks[0]->renderingObject : nullptr;
  if (!object || object->GetKind() != kKindModel || !static_cast<CRenderingObjectModel*>(object)->model) {
    ShowMessage(std::wstring(kPickAModel));
    return nullptr;
  }
  // The picks are cleared only on success; a refusal leaves them as they were.
  picks->ResetPicks();
  return static_cast<CRenderingObjectModel*>(object);
}
