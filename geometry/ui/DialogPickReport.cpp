/*
 * Shared frame of the dialogs that report on picks as they change. The host's picksChanged signal
 * reaches Report for the modes this dialog covers. The subclass checks the count with HasPickCount
 * and shows a measurement::Result with ShowResult, which writes the text, replaces the temporary
 * annotation and records the described object ids. A mode change, a pick reset or the closing of a
 * described object clears the result.
 */
#include "geometry/ui/DialogPickReport.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/DisplayObject.h"
#include "render/ManagerPickObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObject.h"
#include "render/RenderingObjectModel.h"
#include "view/OGLJText.h"

namespace {

constexpr wchar_t kResultFontName[] = L"ＭＳ ゴシック";
constexpr int kResultFontPoints = 9;
// Room for the widest report line and the longest report.
constexpr int kResultColumns = 46;
constexpr int kResultLines = 13;

CManagerPickObject* Picks() { return CManagerPickObject::GetInstance(); }

// A null annotation only clears; otherwise each annotation point and polyline becomes a temporary
// display object.
void ReplaceTemporaryObjects(const measurement::Annotation* annotation) {
  CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
  if (!temporary) return;
  temporary->Clear();
  if (!annotation) return;
  for (const TZtVector3<float>& point : annotation->points) temporary->Add(CDisplayObject::MakePoint(point));
  for (const std::vector<TZtVector3<float>>& polyline : annotation->polylines)
    temporary->Add(CDisplayObject::MakePolyline(polyline));
}

}  // namespace

CDialogPickReport::CDialogPickReport(CDialogHost* host, QWidget* parent, const QString& caption,
                                     const QString& label, const QStringList& entries, int firstPickMode)
    : CDialogPickDriven(host, parent, firstPickMode),
      m_firstPickMode(firstPickMode),
      m_modeCount(static_cast<int>(entries.size())) {
  setWindowTitle(caption);
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("mode"));
  m_mode->addItems(entries);
  m_result = new QPlainTextEdit(this);
  m_result->setObjectName(QStringLiteral("result"));
  m_result->setReadOnly(true);
  m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(ResolveFontFamily(QString::fromWCharArray(kResultFontName)));
  font.setPointSize(kResultFontPoints);
  m_result->setFont(font);
  const QFontMetrics metrics(font);
  // For example, an 'x' 6 pixels wide and a 12-pixel line spacing give a minimum of 276 by 156
  // pixels.
  m_result->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('x')) * kResultColumns,
                           metrics.lineSpacing() * kResultLines);

  const auto [reset, close] = MakePickButtons();
  reset->setAutoDefault(false);
  close->setAutoDefault(false);

  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(new QLabel(label, this));
  modeRow->addWidget(m_mode, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(modeRow);
  layout->addWidget(m_result, 1);
  layout->addLayout(buttons);

  connect(m_mode, &QComboBox::currentIndexChanged, this, &CDialogPickReport::SelectMode);
  // Without a host, the picksChanged connection is skipped and Report is never reached from pick
  // changes.
  if (host) connect(host, &CDialogHost::picksChanged, this, &CDialogPickReport::OnPicksChanged);
  // Applies the first entry from the start.
  SelectMode(0);
}

void CDialogPickReport::SelectMode(int index) {
  // An index of -1, as an emptied combo box reports, is ignored.
  if (index < 0 || index >= m_modeCount) return;
  m_index = index;
  ApplyPickMode();
  // The previous report belonged to the other mode.
  m_result->clear();
}

void CDialogPickReport::OnPickReset() {
  m_result->clear();
  CDialogPickDriven::OnPickReset();
}

void CDialogPickReport::OnPicksChanged(int mode) {
  // With a first mode of 21 and seven entries, modes 21 to 27 are reported.
  if (mode >= m_firstPickMode && mode < m_firstPickMode + m_modeCount) Report(mode);
}

bool CDialogPickReport::HasPickCount(const CManagerPickObject& picks, size_t count) {
  // Any other count clears the annotation and the text and redraws, so a partial pick shows
  // nothing.
  if (picks.picks.size() == count) return true;
  ReplaceTemporaryObjects(nullptr);
  m_result->clear();
  Redraw();
  return false;
}

void CDialogPickReport::ShowResult(const measurement::Result& result) {
  // A failed result clears the annotation and shows the failure text. Ids are collected from every
  // pick either way, but the picked objects are marked as described in the view only on success.
  ReplaceTemporaryObjects(result.ok ? &result.annotation : nullptr);
  SetText(result.ok ? result.text : std::wstring(kCalculationFailed));
  // The report and its annotation describe the picked objects.
  m_described.clear();
  if (CManagerPickObject* picks = Picks())
    for (const CPickObject* pick : picks->picks) {
      const std::set<int32_t> ids = DescribedIds(pick->renderingObject);
      m_described.insert(ids.begin(), ids.end());
      if (result.ok) CManagerTemporaryObject::GetInstance()->Describe(pick->renderingObject);
    }
  Redraw();
}

void CDialogPickReport::OnObjectClosing(int32_t id) {
  // Only the closing of an object the shown report describes clears it.
  if (!m_described.count(id)) return;
  m_described.clear();
  m_result->clear();
}

void CDialogPickReport::SetText(const std::wstring& text) {
  // The reports separate lines with "\r\n"; the text widget wants '\n'.
  QString shown = QString::fromStdWString(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_result->setPlainText(shown);
}

// False when the pick has no rendering object or that object yields no facet.
bool CDialogPickReport::GetFacet(const CPickObject& pick, TZtVector3<float> corners[3]) {
  return pick.renderingObject && pick.renderingObject->GetPickedFacet(pick.information, corners);
}
