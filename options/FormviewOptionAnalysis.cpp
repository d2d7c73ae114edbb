/*
 * The "解析" page picks how the projected area is rasterised: two radio buttons choose between a
 * division count and a grid size, and each has its own edit. Load fills both edits from the
 * targets. Validate reads both edits into floats within the class limits, and Commit writes the
 * choice and both values back. Both values are read and kept whichever button is checked, so
 * switching buttons never loses the other one.
 */
#include "options/FormviewOptionAnalysis.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/base/DialogDataExchange.h"

CFormviewOptionAnalysis::CFormviewOptionAnalysis(const COptionTargets& targets, QWidget* parent)
    : CFormviewOption(targets, parent) {
  auto* box = new QGroupBox(QStringLiteral("投影面積計算"), this);
  m_byCount = new QRadioButton(QStringLiteral("グリッド分割数："), box);
  m_bySize = new QRadioButton(QStringLiteral("グリッドサイズ："), box);
  m_byCount->setObjectName(QStringLiteral("byDivisionCount"));
  m_bySize->setObjectName(QStringLiteral("byGridSize"));
  m_count = new QLineEdit(box);
  m_size = new QLineEdit(box);
  m_count->setObjectName(QStringLiteral("divisionCount"));
  m_size->setObjectName(QStringLiteral("gridSize"));
  auto* grid = new QGridLayout(box);
  grid->addWidget(m_byCount, 0, 0);
  grid->addWidget(m_count, 0, 1);
  grid->addWidget(m_bySize, 1, 0);
  grid->addWidget(m_size, 1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box);
  layout->addStretch();
  // Filled from the targets as soon as the widgets exist; a null target leaves its edit as
  // created.
  Load();
}

void CFormviewOptionAnalysis::Load() {
  // A null flag counts as false, so the division-count button is checked.
  const bool bySize = m_targets.projectionGridSizeGiven && *m_targets.projectionGridSizeGiven;
  m_bySize->setChecked(bySize);
  m_byCount->setChecked(!bySize);
  if (m_targets.projectionDivisionCount)
    m_count->setText(QString::number(*m_targets.projectionDivisionCount));
  if (m_targets.projectionGridSize)
    m_size->setText(dialogdata::FormatFloat(static_cast<float>(*m_targets.projectionGridSize)));
}

// Both edits are read whichever button is checked, so a value out of range in the unused field
// also makes Validate fail.
bool CFormviewOptionAnalysis::Validate() {
  return dialogdata::ReadFloatInRange(m_count, kFewestDivisions, kMostDivisions, m_readCount) &&
         dialogdata::ReadFloatInRange(m_size, kFinestGrid, kCoarsestGrid, m_readSize);
}

void CFormviewOptionAnalysis::Commit() {
  if (m_targets.projectionGridSizeGiven) *m_targets.projectionGridSizeGiven = m_bySize->isChecked();
  // The count is read as a float and rounded to the nearest integer, halves away from zero: 2.5
  // becomes 3.
  if (m_targets.projectionDivisionCount)
    *m_targets.projectionDivisionCount = static_cast<int32_t>(std::lround(m_readCount));
  // The size is shown in single precision: an untouched text keeps the
  // double the view holds.
  double* size = m_targets.projectionGridSize;
  // Example: the view holds 0.1 as a double and the edit shows the float 0.1f; reading it back
  // gives 0.1f, which equals static_cast<float>(0.1), so the double 0.1 stays and is not replaced
  // by 0.100000001490116.
  if (size && static_cast<float>(*size) != m_readSize) *size = m_readSize;
}
