/*
 * Implements the rendering-object property dialogs and the factory that chooses one by dialog
 * kind. The base class holds the edited object and two view hooks. OnApply runs beforeChange, then
 * the subclass's Apply, and then redraw, but only after Apply succeeds. Each subclass builds its
 * controls in its constructor from the object's current values and appends MakeButtons, directly
 * or through LayOutModePages. In Apply it reads the controls and stops at the first refused one,
 * before it touches the object. ObjectDestroyed and the destructor keep m_object and the object's
 * dialog registry consistent.
 */
#include "render/DialogRenderingObject.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/base/ColorSwatch.h"
#include "app/base/DialogDataExchange.h"
#include "app/base/MessageBox.h"
#include "app/base/SliderEdit.h"
#include "render/FormviewGeometricModelColor.h"
#include "render/ManagerRenderingObject.h"
#include "render/RenderingObject.h"
#include "render/RenderingObjectGeometricModel.h"
#include "render/RenderingObjectModel.h"
#include "view/OGLJText.h"

namespace {

// The first two numbers are the accepted bounds: alpha runs 0..1 and sizes run 0..kLargestSize.
// The class comments put the sliders' spans at 0..100 and 0..10.
constexpr CSliderEdit::Range kAlphaRange{0.0f, 1.0f, 0.01f, 100.0f, 0, 100};
constexpr CSliderEdit::Range kSizeRange{0.0f, CDialogRenderingObjectSize::kLargestSize, 1.0f, 1.0f, 0, 10};

// A label above a control, the dialog's main row.
QVBoxLayout* Column(QWidget* parent, const QString& label, QWidget* control) {
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(label, parent));
  column->addWidget(control);
  return column;
}

}  // namespace

// ---- base ------------------------------------------------------------------

CDialogRenderingObject::CDialogRenderingObject(int dialogKind, CRenderingObject* object, QWidget* parent)
    : CZtDialogModeless(parent), m_object(object), m_dialogKind(dialogKind) {}

CDialogRenderingObject::~CDialogRenderingObject() {
  // Only a live object is told. After ObjectDestroyed m_object is null, so the destructor never
  // reaches an object that is being torn down.
  if (m_object) m_object->RemoveDialog(this);
}

void CDialogRenderingObject::ObjectDestroyed() {
  // Cleared before close, so whenever the destructor runs it skips RemoveDialog.
  m_object = nullptr;
  close();
}

void CDialogRenderingObject::SetViewHooks(std::function<void()> beforeChange, std::function<void()> redraw) {
  m_beforeChange = std::move(beforeChange);
  m_redraw = std::move(redraw);
}

bool CDialogRenderingObject::OnApply() {
  // A dialog whose object is gone refuses silently, and neither hook runs.
  if (!m_object) return false;
  // The hook runs before Apply even when Apply then refuses. In that case the redraw is skipped.
  PrepareChange();
  if (!Apply()) return false;
  Redraw();
  return true;
}

void CDialogRenderingObject::PrepareChange() {
  if (m_beforeChange) m_beforeChange();
}

void CDialogRenderingObject::Redraw() {
  if (m_redraw) m_redraw();
}

QLayout* CDialogRenderingObject::MakeButtons() {
  auto* apply = new QPushButton(QStringLiteral("適用"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  apply->setObjectName(QStringLiteral("apply"));
  close->setObjectName(QStringLiteral("close"));
  // Apply is both default and auto-default, while close is not auto-default. Focusing close
  // therefore does not make it the default, and Enter still applies.
  apply->setDefault(true);
  apply->setAutoDefault(true);
  close->setAutoDefault(false);
  // OnApply's bool result is dropped here, so a refused apply just leaves the dialog open.
  connect(apply, &QPushButton::clicked, this, &CDialogRenderingObject::OnApply);
  connect(close, &QPushButton::clicked, this, &CDialogRenderingObject::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(apply);
  buttons->addWidget(close);
  return buttons;
}

void CDialogRenderingObject::LayOutModePages(QComboBox* mode, QStackedWidget* stack,
                                             CFormview* const (&pages)[4], const char* const (&names)[4],
                                             int current) {
  // Page i must match combo item i, because the combo's index is passed straight to the stack.
  for (int i = 0; i < 4; ++i) {
    pages[i]->setObjectName(QString::fromLatin1(names[i]));
    stack->addWidget(pages[i]);
  }
  // A mode outside 0..3 (a hand-edited store) shows the first page.
  const int shown = current >= 0 && current < 4 ? current : 0;
  // Example: a stored mode of 7 or -1 shows page 0 in both the combo and the stack.
  mode->setCurrentIndex(shown);
  stack->setCurrentIndex(shown);
  // Connected after the initial index is set, so from here on the combo alone decides which page
  // is visible.
  connect(mode, &QComboBox::currentIndexChanged, stack, &QStackedWidget::setCurrentIndex);

  auto* modeRow = new QHBoxLayout;
  modeRow->addWidget(new QLabel(QStringLiteral("モード："), this));
  modeRow->addWidget(mode);
  modeRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(modeRow);
  layout->addWidget(stack);
  layout->addLayout(MakeButtons());
}

CDialogRenderingObject* MakeRenderingObjectDialog(int dialogKind, CRenderingObject* object, QWidget* parent) {
  // The casts decide which kinds are allowed. Face alpha and face colour need a geometric model,
  // model position needs a model, and the others take any object. The code-check and code-list
  // kinds fall to the default and yield null.
  if (!object) return nullptr;
  auto* model = dynamic_cast<CRenderingObjectModel*>(object);
  auto* geometric = dynamic_cast<CRenderingObjectGeometricModel*>(object);
  switch (dialogKind) {
    case kDialogFaceAlpha:
      return geometric ? new CDialogRenderingObjectFaceAlpha(object, parent) : nullptr;
    case kDialogPointSize:
      return new CDialogRenderingObjectPointSize(object, parent);
    case kDialogLineWidth:
      return new CDialogRenderingObjectLineWidth(object, parent);
    case kDialogPointColor:
      return new CDialogRenderingObjectPointColor(object, parent);
    case kDialogLineColor:
      return new CDialogRenderingObjectLineColor(object, parent);
    case kDialogGeometricModelColor:
      return geometric ? new CDialogRenderingObjectGeometricModelColor(geometric, parent) : nullptr;
    case kDialogModelPosition:
      return model ? new CDialogRenderingObjectModelPosition(model, parent) : nullptr;
    case kDialogProperty:
      return new CDialogRenderingObjectProperty(object, parent);
    default:
      return nullptr;
  }
}

// ---- face transparency -----------------------------------------------------

CDialogRenderingObjectFaceAlpha::CDialogRenderingObjectFaceAlpha(CRenderingObject* object, QWidget* parent)
    : CDialogRenderingObject(kDialogFaceAlpha, object, parent) {
  setWindowTitle(QStringLiteral("面の透明度"));
  m_alpha = new CSliderEdit(kAlphaRange, this);
  m_alpha->setObjectName(QStringLiteral("alpha"));
  m_alpha->SetValue(object->faceAlpha);
  auto* legend = new QHBoxLayout;
  legend->addWidget(new QLabel(QStringLiteral("0 透明"), this));
  legend->addStretch();
  legend->addWidget(new QLabel(QStringLiteral("不透明 1"), this));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(Column(this, QStringLiteral("透明度"), m_alpha));
  layout->addLayout(legend);
  layout->addLayout(MakeButtons());
}

bool CDialogRenderingObjectFaceAlpha::Apply() {
  float alpha = 0.0f;
  if (!m_alpha->Read(alpha)) return false;
  m_object->SetFaceAlpha(alpha, false);
  return true;
}

// ---- point size, line width ------------------------------------------------

CDialogRenderingObjectSize::CDialogRenderingObjectSize(int dialogKind, CRenderingObject* object,
                                                       QWidget* parent, const QString& title, float value)
    : CDialogRenderingObject(dialogKind, object, parent) {
  setWindowTitle(title);
  m_size = new CSliderEdit(kSizeRange, this);
  m_size->setObjectName(QStringLiteral("size"));
  m_size->SetValue(value);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(Column(this, title, m_size));
  layout->addLayout(MakeButtons());
}

CDialogRenderingObjectPointSize::CDialogRenderingObjectPointSize(CRenderingObject* object, QWidget* parent)
    : CDialogRenderingObjectSize(kDialogPointSize, object, parent, QStringLiteral("点の大きさ"),
                                 object->pointSize) {}

bool CDialogRenderingObjectPointSize::Apply() {
  float size = 0.0f;
  if (!m_size->Read(size)) return false;
  // Example: with pointSize 3 and 3 read back, no setter is called, yet Apply succeeds and the
  // view is still redrawn.
  if (size != m_object->pointSize) m_object->SetPointSize(size);
  return true;
}

CDialogRenderingObjectLineWidth::CDialogRenderingObjectLineWidth(CRenderingObject* object, QWidget* parent)
    : CDialogRenderingObjectSize(kDialogLineWidth, object, parent, QStringLiteral("線の太さ"),
                                 object->lineWidth) {}

bool CDialogRenderingObjectLineWidth::Apply() {
  float width = 0.0f;
  if (!m_size->Read(width)) return false;
  // Uses the same unchanged-value test as point size, here on lineWidth.
  if (width != m_object->lineWidth) m_object->SetLineWidth(width);
  return true;
}

// ---- point colour, line colour ---------------------------------------------

CDialogRenderingObjectColor::CDialogRenderingObjectColor(int dialogKind, CRenderingObject* object,
                                                         QWidget* parent, const QString& title,
                                                         COLORREF value)
    : CDialogRenderingObject(dialogKind, object, parent) {
  setWindowTitle(title);
  m_color = new CColorSwatchRgb(this);
  m_color->setObjectName(QStringLiteral("color"));
  m_color->SetColor(value);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_color);
  layout->addLayout(MakeButtons());
}

CDialogRenderingObjectPointColor::CDialogRenderingObjectPointColor(CRenderingObject* object, QWidget* parent)
    : CDialogRenderingObjectColor(kDialogPointColor, object, parent, QStringLiteral("点の色"),
                                  object->GetPointColor()) {}

bool CDialogRenderingObjectPointColor::Apply() {
  COLORREF color = 0;
  // A refused swatch reading stops here and leaves the colour unchanged.
  if (!m_color->Read(color)) return false;
  m_object->SetPointColor(color);
  return true;
}

CDialogRenderingObjectLineColor::CDialogRenderingObjectLineColor(CRenderingObject* object, QWidget* parent)
    : CDialogRenderingObjectColor(kDialogLineColor, object, parent, QStringLiteral("線の色"),
                                  object->GetLineColor()) {}

bool CDialogRenderingObjectLineColor::Apply() {
  COLORREF color = 0;
  if (!m_color->Read(color)) return false;
  m_object->SetLineColor(color);
  return true;
}

// ---- face colour -----------------------------------------------------------

CDialogRenderingObjectGeometricModelColor::CDialogRenderingObjectGeometricModelColor(
    CRenderingObjectGeometricModel* object, QWidget* parent)
    : CDialogRenderingObject(kDialogGeometricModelColor, object, parent) {
  setWindowTitle(QStringLiteral("面の色"));
  m_mode = new QComboBox(this);
  m_mode->setObjectName(QStringLiteral("mode"));
  m_mode->addItems(
      {QStringLiteral("単色"), QStringLiteral("物質的"), QStringLiteral("勾配別"), QStringLiteral("面積別")});
  m_stack = new QStackedWidget(this);
  m_stack->setFrameShape(QFrame::StyledPanel);
  // The pages are parented to the stack and all edit the same object. The draft and area pages
  // share one class and are told apart by kDraft and kArea.
  m_pages[0] = new CFormviewGeometricModelSingleColor(object, m_stack);
  m_pages[1] = new CFormviewGeometricModelMaterial(object, m_stack);
  m_pages[2] = new CFormviewGeometricModelBands(CFormviewGeometricModelBands::kDraft, object, m_stack);
  m_pages[3] = new CFormviewGeometricModelBands(CFormviewGeometricModelBands::kArea, object, m_stack);
  const char* const names[4] = {"singleColorPage", "materialPage", "draftPage", "areaPage"};
  LayOutModePages(m_mode, m_stack, m_pages, names, object->faceColorMode);
  // Each page's targetChanged signal redraws the view directly, outside the OnApply path, so no
  // beforeChange hook runs for it.
  for (CFormview* page : m_pages)
    connect(page, &CFormview::targetChanged, this, &CDialogRenderingObjectGeometricModelColor::Redraw);
}

CRenderingObjectGeometricModel* CDialogRenderingObjectGeometricModelColor::Model() const {
  // The static cast holds because the constructor only accepts a geometric model.
  return static_cast<CRenderingObjectGeometricModel*>(m_object);
}

bool CDialogRenderingObjectGeometricModelColor::Apply() {
  // Every page is read before anything changes, so a refused field leaves
  // the object as it was.
  for (CFormview* page : m_pages)
    if (!page->Validate()) {
      // Example: if the draft page refuses, the stack shows page 2 and the combo is set to 2, so
      // the refusing field is in view. The chosen mode is not stored.
      m_stack->setCurrentWidget(page);
      m_mode->setCurrentIndex(m_stack->currentIndex());
      return false;
    }
  // The mode is stored before the pages commit. Every page commits, not only the visible one, so
  // the settings of hidden modes are kept as well.
  Model()->SetFaceColorMode(m_mode->currentIndex());
  for (CFormview* page : m_pages) page->Commit();
  return true;
}

// ---- model position --------------------------------------------------------

CDialogRenderingObjectModelPosition::CDialogRenderingObjectModelPosition(CRenderingObjectModel* object,
                                                                         QWidget* parent)
    : CDialogRenderingObject(kDialogModelPosition, object, parent) {
  setWindowTitle(QStringLiteral("モデル位置"));
  auto* grid = new QGridLayout;
  const char* const axes[3] = {"X", "Y", "Z"};
  const char* const names[3] = {"x", "y", "z"};
  // An object without a model shows zeros, and Apply then refuses it.
  const TZtVector3<float> offset = object->model ? object->model->offset : TZtVector3<float>{0, 0, 0};
  const float values[3] = {offset.x, offset.y, offset.z};
  for (int i = 0; i < 3; ++i) {
    m_offset[i] = new QLineEdit(dialogdata::FormatFloat(values[i]), this);
    m_offset[i]->setObjectName(QString::fromLatin1(names[i]));
    grid->addWidget(new QLabel(QString::fromLatin1(axes[i]), this), i, 0);
    grid->addWidget(m_offset[i], i, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(MakeButtons());
}

bool CDialogRenderingObjectModelPosition::Apply() {
  // The static cast rests on the factory building this dialog only for a CRenderingObjectModel.
  auto* object = static_cast<CRenderingObjectModel*>(m_object);
  // Returns false without any message, unlike a refused field.
  if (!object->model) return false;
  // Coordinates beyond this are no position in a machine's space and would
  // overflow the view's arithmetic.
  constexpr float kFar = 1e9f;
  float values[3] = {};
  for (int i = 0; i < 3; ++i)
    if (!dialogdata::ReadFloatInRange(m_offset[i], -kFar, kFar, values[i])) return false;
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  // Without a manager the question is skipped and the offset is set directly.
  if (manager && !manager->movementRendering) {
    const QMessageBox::StandardButton answer =
        ShowMessage(QStringLiteral("移動描画が無効になっています。\n移動描画を有効に変更しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
    if (answer == QMessageBox::Cancel) return false;
    // No leaves moving display off but still stores the offset. Only Cancel keeps the old offset.
    if (answer == QMessageBox::Yes) manager->movementRendering = true;
  }
  // The offset is applied at draw time: no display list changes.
  object->model->offset = {values[0], values[1], values[2]};
  return true;
}

// ---- property --------------------------------------------------------------

CDialogRenderingObjectProperty::CDialogRenderingObjectProperty(CRenderingObject* object, QWidget* parent)
    : CDialogRenderingObject(kDialogProperty, object, parent) {
  setWindowTitle(QString::fromStdWString(object->name));
  setSizeGripEnabled(true);
  m_text = new QPlainTextEdit(this);
  m_text->setObjectName(QStringLiteral("information"));
  m_text->setReadOnly(true);
  m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(ResolveFontFamily(QStringLiteral("ＭＳ ゴシック")));
  font.setPointSize(9);
  m_text->setFont(font);
  // Tab stops of 16 dialog units: four average characters of the dialog's font.
  m_text->setTabStopDistance(4.0 * QFontMetrics(this->font()).averageCharWidth());
  QString text = QString::fromStdWString(object->GetInformationText());
  // Windows line ends collapse to a single newline before the text is shown.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_text->setPlainText(text);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(m_text);
  // Only the initial size; the size grip lets the user resize the window afterwards.
  resize(420, 200);
}

void CDialogRenderingObjectProperty::showEvent(QShowEvent* event) {
  CDialogRenderingObject::showEvent(event);
  // Each time the window is shown, the cursor returns to the start of the text and the view
  // scrolls there.
  QTextCursor start = m_text->textCursor();
  start.movePosition(QTextCursor::Start);
  m_text->setTextCursor(start);
  m_text->ensureCursorVisible();
}
