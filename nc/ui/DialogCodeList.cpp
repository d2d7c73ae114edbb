/*
 * Shows an NC program as a two-column table of line number and text over the tool path's elements,
 * with the drawn range drawStartLine..drawEndLine in the normal colour and other rows greyed, and
 * moves that range by hand, by replay or from context menus. The model reads the elements in
 * place, repaints only the rows a range change touches, and Forget detaches it before the elements
 * can go. Replay runs through Step, which asks StepForward or StepBackward for the next range and
 * applies it with SetRange; a timer repeats Step until it is refused, reaches an end or the user
 * stops. Five picture buttons take fixed enable patterns after each command.
 */
#include "nc/ui/DialogCodeList.h"

#include <QBrush>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "app/base/DialogDataExchange.h"
#include "nc/ui/RenderingObjectToolPath.h"

namespace {

// Button states (step back, replay back, stop, replay forward, step forward).
using States = CDialogRenderingObjectCodeList::ButtonStates;
// kIdle: every button but stop, after a stop or a single step.
constexpr States kIdle{true, true, false, true, true};
// kAllDrawn: as kIdle, but stepping forward is off since the last line is already drawn.
constexpr States kAllDrawn{true, true, false, true, false};
constexpr States kOpened = kAllDrawn;  // a new program shows every line
constexpr States kAtFirstLine{false, false, false, true, true};
// kReplaying: only stop, so no other command runs alongside a replay.
constexpr States kReplaying{false, false, true, false, false};

// ---- the pictures of the replay buttons -------------------------------------

constexpr int kPictureWidth = 16;
// Each replay button is fixed at 16 pixels wider and 12 higher than its picture.
constexpr int kPictureHeight = 15;

// Order matches the replay buttons from left to right and the entries of ButtonStates.
enum class Picture { kStepBackward, kReplayBackward, kStop, kReplayForward, kStepForward };

// Triangles 6 pixels wide and 11 high, bars 2 wide, on the middle row 7;
// a bar stands one pixel apart from its triangle.
void Triangle(QPainter& painter, int left, bool pointsRight) {
  // The tip lies on the side the triangle points to: pointing right at left 5 gives base x 5 and
  // tip x 10.
  const int tip = pointsRight ? left + 5 : left;
  const int base = pointsRight ? left : left + 5;
  painter.drawPolygon(QPolygon({QPoint(base, 2), QPoint(tip, 7), QPoint(base, 12)}));
}

void Bar(QPainter& painter, int left) { painter.drawRect(left, 2, 1, 10); }

QIcon PictureIcon(Picture picture, const QColor& color) {
  QPixmap pixmap(kPictureWidth, kPictureHeight);
  // A transparent background, so only the ink shows on the button face.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  // Pen and brush in one colour, so outlines and fills match.
  painter.setPen(color);
  painter.setBrush(color);
  switch (picture) {
    case Picture::kStepBackward:  // a left-pointing triangle followed by a bar
      Triangle(painter, 3, false);
      Bar(painter, 10);
      break;
    case Picture::kReplayBackward:
      // Each replay picture is a single triangle over columns 5 to 10.
      Triangle(painter, 5, false);
      break;
    case Picture::kStop:  // two vertical bars
      Bar(painter, 5);
      Bar(painter, 9);
      break;
    case Picture::kReplayForward:
      Triangle(painter, 5, true);
      break;
    case Picture::kStepForward:  // a bar followed by a right-pointing triangle
      Bar(painter, 4);
      Triangle(painter, 7, true);
      break;
  }
  return QIcon(pixmap);
}

// A push button that Enter never presses: the code list has no default
// button, so Enter does not close it.
QPushButton* PlainButton(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  // Both flags off, so the button never becomes the one Enter presses.
  button->setDefault(false);
  return button;
}

}  // namespace

// ---- the rows -----------------------------------------------------------------

CCodeListModel::CCodeListModel(const CRenderingObjectToolPath* path, QObject* parent)
    : QAbstractTableModel(parent), m_path(path) {}

int CCodeListModel::rowCount(const QModelIndex& parent) const {
  // A table model has no children, so any valid parent gets 0 rows; after Forget the model is
  // empty.
  return parent.isValid() || !m_path ? 0 : m_path->ElementCount();
}

// Column 0 is the line number, column 1 the text.
int CCodeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant CCodeListModel::data(const QModelIndex& index, int role) const {
  // No path, an invalid index or a row beyond the elements gives an empty variant.
  if (!m_path || !index.isValid() || index.row() >= m_path->ElementCount()) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      // Line numbers are 1-based and padded to five characters: row 0 shows "    1".
      if (index.column() == 0) return QString::asprintf("%5d", row + 1);
      // The text is read from the element as UTF-8 each time the view asks; the model stores none
      // of it.
      return QString::fromUtf8(m_path->codes.codes[static_cast<size_t>(row)]->text);
    case Qt::ForegroundRole:
      // Rows outside drawStartLine..drawEndLine, both ends included, take kOutsideRangeColor; rows
      // inside keep the view's default colour.
      if (row < m_path->drawStartLine || row > m_path->drawEndLine) return QBrush(QColor(kOutsideRangeColor));
      return {};
    case Qt::TextAlignmentRole:
      if (index.column() == 0) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    default:
      return {};
  }
}

QVariant CCodeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  // Any section other than 0 reads "コード"; the model has only sections 0 and 1.
  return section == 0 ? QStringLiteral("行") : QStringLiteral("コード");
}

void CCodeListModel::RangeChanged(int oldStart, int oldEnd) {
  const int count = rowCount();
  if (!m_path || count == 0) return;
  // Only rows between the lowest and the highest of the four ends can
  // have changed colour.
  const int low = std::max(0, std::min({oldStart, oldEnd, m_path->drawStartLine, m_path->drawEndLine}));
  const int high =
      std::min(count - 1, std::max({oldStart, oldEnd, m_path->drawStartLine, m_path->drawEndLine}));
  // Empty when all four ends fall below row 0 or beyond the last row.
  if (low > high) return;
  // Both columns of the rows low to high, and only the foreground role.
  emit dataChanged(index(low, 0), index(high, 1), {Qt::ForegroundRole});
}

void CCodeListModel::Forget() {
  // The reset brackets the null-out so the view drops every row before data stops reaching the
  // elements.
  beginResetModel();
  m_path = nullptr;
  endResetModel();
}

// ---- the code list ------------------------------------------------------------

CDialogRenderingObjectCodeList::CDialogRenderingObjectCodeList(CRenderingObjectToolPath* object,
                                                               QWidget* parent)
    : CDialogRenderingObject(kDialogCodeList, object, parent),
      m_timer(new QTimer(this)),
      m_model(new CCodeListModel(object, this)),
      m_list(new QTableView(this)) {
  setWindowTitle(QString::fromStdWString(object->name));
  setSizeGripEnabled(true);

  m_list->setObjectName(QStringLiteral("codeList"));
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setShowGrid(true);
  m_list->setWordWrap(false);
  m_list->setTabKeyNavigation(false);
  m_list->setCornerButtonEnabled(false);
  // Rows of one fixed height: the view then finds a row by arithmetic and
  // never measures the million rows of a long program.
  QHeaderView* rows = m_list->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(QFontMetrics(m_list->font()).height() + 4);
  m_list->setModel(m_model);
  QHeaderView* columns = m_list->horizontalHeader();
  columns->setHighlightSections(false);
  columns->setSectionResizeMode(QHeaderView::Interactive);
  columns->setStretchLastSection(true);
  // "行" is 40 pixels, or as wide as the largest line number needs.
  const QFontMetrics metrics(m_list->font());
  // At least five digits' width: 5,000 lines use "00000", 1,234,567 lines seven zeros.
  const int digits = QString::number(std::max(object->ElementCount(), 99999)).size();
  // The zeros' width plus 12 pixels, never below 40.
  m_list->setColumnWidth(0, std::max(40, metrics.horizontalAdvance(QString(digits, QLatin1Char('0'))) + 12));
  m_list->setColumnWidth(1, 160);
  m_list->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter turns Space into choosing the selected row, as in eventFilter.
  m_list->installEventFilter(this);
  connect(m_list, &QWidget::customContextMenuRequested, this,
          &CDialogRenderingObjectCodeList::ShowContextMenu);
  // A double click chooses a row, which widens the drawn range to it when it lies outside.
  connect(m_list, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { OnRowChosen(index.row()); });

  auto* first = PlainButton(QStringLiteral("先頭行"), "firstLine", this);
  auto* all = PlainButton(QStringLiteral("全描画"), "drawAll", this);
  auto* setting = PlainButton(QStringLiteral("設定..."), "setting", this);
  connect(first, &QPushButton::clicked, this, &CDialogRenderingObjectCodeList::OnFirstLine);
  connect(all, &QPushButton::clicked, this, &CDialogRenderingObjectCodeList::OnDrawAll);
  connect(setting, &QPushButton::clicked, this, &CDialogRenderingObjectCodeList::OnSetting);
  auto* commands = new QHBoxLayout;
  commands->setSpacing(4);
  commands->addWidget(first);
  commands->addWidget(all);
  commands->addWidget(setting);
  commands->addStretch();

  auto* controls = new QVBoxLayout;
  controls->setContentsMargins(6, 6, 6, 4);
  controls->setSpacing(4);
  controls->addLayout(MakeReplayButtons());
  controls->addLayout(commands);
  // The list keeps its top and fills the rest, one pixel in from the
  // left, right and bottom edges.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 0, 1, 1);
  layout->setSpacing(0);
  layout->addLayout(controls);
  layout->addWidget(m_list, 1);

  connect(m_timer, &QTimer::timeout, this, &CDialogRenderingObjectCodeList::OnTimer);
  BuildMenus();
  // The replay buttons exist by now, made while the controls were laid out, which SetButtons
  // needs.
  SetButtons(kOpened);
  const QSize designed = DialogUnits(this, 122, 260);
  // The width is the designed width or the layout's need, whichever is larger; the height is
  // always the designed one.
  resize(std::max(designed.width(), sizeHint().width()), designed.height());
}

CDialogRenderingObjectCodeList::~CDialogRenderingObjectCodeList() = default;

CRenderingObjectToolPath* CDialogRenderingObjectCodeList::ToolPath() const {
  return static_cast<CRenderingObjectToolPath*>(m_object);
}

QLayout* CDialogRenderingObjectCodeList::MakeReplayButtons() {
  struct Entry {
    Picture picture;
    const char16_t* tip;
    const char* name;
    void (CDialogRenderingObjectCodeList::*command)();
  };
  // Entries in button order: m_buttons[k] must match ButtonStates[k], which SetButtons and
  // EnabledButtons index alike.
  const Entry entries[kReplayButtonCount] = {
      {Picture::kStepBackward, u"手動逆送り", "stepBackward",
       &CDialogRenderingObjectCodeList::OnStepBackward},
      {Picture::kReplayBackward, u"自動逆送り", "replayBackward",
       &CDialogRenderingObjectCodeList::OnReplayBackward},
      {Picture::kStop, u"停止", "stop", &CDialogRenderingObjectCodeList::OnStop},
      {Picture::kReplayForward, u"自動順送り", "replayForward",
       &CDialogRenderingObjectCodeList::OnReplayForward},
      {Picture::kStepForward, u"手動順送り", "stepForward", &CDialogRenderingObjectCodeList::OnStepForward},
  };
  // The icons take the palette's button text colour once, when the buttons are made.
  const QColor ink = palette().color(QPalette::ButtonText);
  auto* row = new QHBoxLayout;
  row->setSpacing(2);
  for (int k = 0; k < kReplayButtonCount; ++k) {
    QPushButton* button = PlainButton(QString(), entries[k].name, this);
    button->setIcon(PictureIcon(entries[k].picture, ink));
    button->setIconSize(QSize(kPictureWidth, kPictureHeight));
    button->setToolTip(QString::fromUtf16(entries[k].tip));
    // The button shows no text, so the tooltip doubles as its accessible name.
    button->setAccessibleName(button->toolTip());
    button->setFixedSize(kPictureWidth + 16, kPictureHeight + 12);
    connect(button, &QPushButton::clicked, this, entries[k].command);
    m_buttons[static_cast<size_t>(k)] = button;
    row->addWidget(button);
  }
  row->addStretch();
  return row;
}

void CDialogRenderingObjectCodeList::BuildMenus() {
  struct Command {
    const char16_t* text;
    void (CDialogRenderingObjectCodeList::*run)();
  };
  const Command makeStart{u"この行を描画開始行にする", &CDialogRenderingObjectCodeList::OnMakeStartLine};
  const Command makeEnd{u"この行を描画終了行にする", &CDialogRenderingObjectCodeList::OnMakeEndLine};
  const Command onlyThis{u"この行以外を非描画", &CDialogRenderingObjectCodeList::OnDrawOnlyThisLine};
  const Command all{u"すべての行を描画", &CDialogRenderingObjectCodeList::OnDrawAllLines};
  const auto make = [this](ContextMenuKind kind, const char16_t* title,
                           std::initializer_list<Command> commands) {
    auto* menu = new QMenu(QString::fromUtf16(title), this);
    for (const Command& command : commands)
      connect(menu->addAction(QString::fromUtf16(command.text)), &QAction::triggered, this, command.run);
    // One menu per kind, each with the dialog as parent.
    m_menus[kind] = menu;
  };
  // With no row selected, only drawing everything applies.
  make(kMenuOutside, u"[アイテム外]", {all});
  make(kMenuInside, u"[描画行]", {makeStart, makeEnd, onlyThis, all});
  // A row before the range can become the start but not the end, and a row after it the end but
  // not the start.
  make(kMenuBefore, u"[前方非描画行]", {makeStart, onlyThis, all});
  make(kMenuAfter, u"[後方非描画行]", {makeEnd, onlyThis, all});
}

int CDialogRenderingObjectCodeList::SelectedRow() const {
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  // Single selection: the first selected row is the only one, or -1 with none.
  return selected.isEmpty() ? -1 : selected.first().row();
}

QMenu* CDialogRenderingObjectCodeList::ChooseContextMenu() const {
  const int row = SelectedRow();
  const CRenderingObjectToolPath* path = ToolPath();
  // No selection or no path gives the outside menu; otherwise the selected row against the drawn
  // range picks before, after or inside.
  if (row < 0 || !path) return m_menus[kMenuOutside];
  if (row < path->drawStartLine) return m_menus[kMenuBefore];
  if (row > path->drawEndLine) return m_menus[kMenuAfter];
  return m_menus[kMenuInside];
}

void CDialogRenderingObjectCodeList::ShowContextMenu(const QPoint& pos) {
  // A click beside the rows leaves no row selected.
  if (!m_list->indexAt(pos).isValid()) m_list->clearSelection();
  ChooseContextMenu()->exec(m_list->viewport()->mapToGlobal(pos));
}

bool CDialogRenderingObjectCodeList::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_list && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
    // Space chooses the selected row like a double click.
    if (const int row = SelectedRow(); row >= 0) OnRowChosen(row);
    // Space is eaten even with no row selected, so the list never sees it.
    return true;
  }
  return CDialogRenderingObject::eventFilter(watched, event);
}

void CDialogRenderingObjectCodeList::closeEvent(QCloseEvent* event) {
  // The timer stops first so no tick runs Step on a dialog being closed.
  m_timer->stop();
  // Closed because the object goes: its elements may be gone already.
  if (!m_object) m_model->Forget();
  CDialogRenderingObject::closeEvent(event);
}

void CDialogRenderingObjectCodeList::reject() {
  // Escape or Cancel ends a replay; the buttons stay as they are.
  m_timer->stop();
  m_replayState = kStopped;
  CDialogRenderingObject::reject();
}

CDialogRenderingObjectCodeList::ButtonStates CDialogRenderingObjectCodeList::EnabledButtons() const {
  ButtonStates states{};
  // Reads back the enabled flags in ButtonStates order.
  for (size_t k = 0; k < states.size(); ++k) states[k] = m_buttons[k]->isEnabled();
  return states;
}

void CDialogRenderingObjectCodeList::SetButtons(const ButtonStates& states) {
  for (size_t k = 0; k < states.size(); ++k) m_buttons[k]->setEnabled(states[k]);
}

// ---- replay -------------------------------------------------------------------

void CDialogRenderingObjectCodeList::StopReplay() {
  // With nothing to stop the buttons stay untouched, so a state such as kAllDrawn survives;
  // callers that need kIdle set it themselves.
  if (m_replayState == kStopped && !m_timer->isActive()) return;
  m_timer->stop();
  m_replayState = kStopped;
  SetButtons(kIdle);
}

void CDialogRenderingObjectCodeList::StartReplay(int state) {
  // The direction is stored before the timer starts, so the first tick knows it.
  m_replayState = state;
  // A Qt timer never queues its ticks: one that falls due during a long
  // step fires once, after the events that waited.
  m_timer->start(ReplayTimerPeriod(m_settings.updateInterval));
  SetButtons(kReplaying);
}

void CDialogRenderingObjectCodeList::OnTimer() {
  if (m_replayState == kStopped) {
    m_timer->stop();
    return;
  }
  // Each tick is one step in the stored direction; Step stops the replay itself when a step is
  // refused or reaches an end.
  Step(m_replayState == kReplayingForward);
}

bool CDialogRenderingObjectCodeList::Step(bool forwards) {
  CRenderingObjectToolPath* path = ToolPath();
  if (!path) {
    StopReplay();
    return false;
  }
  // The step reads the elements through a program view and starts from the current end line.
  const CCodeListProgramOfCodes program(path->codes);
  const CodeListStep step = forwards ? StepForward(program, m_settings, path->drawEndLine)
                                     : StepBackward(program, m_settings, path->drawEndLine);
  if (step.refused) {
    StopReplay();
    return false;
  }
  // With a trail the step picks the start too; without one the start stays and only the end moves.
  SetRange(step.trail ? step.startLine : path->drawStartLine, step.endLine);
  ScrollToRow(step.endLine);
  if (step.reachedEnd) {
    StopReplay();
    // Set after StopReplay's kIdle, so the end reached decides: forward turns stepping forward
    // off, backward leaves only the forward buttons.
    SetButtons(forwards ? kAllDrawn : kAtFirstLine);
  }
  // Tells the caller whether a replay may keep going.
  return step.Continues();
}

void CDialogRenderingObjectCodeList::SetRange(int start, int end) {
  CRenderingObjectToolPath* path = ToolPath();
  if (!path) return;
  const int oldStart = path->drawStartLine, oldEnd = path->drawEndLine;
  // No change, no work: nothing is prepared, repainted or redrawn.
  if (start == oldStart && end == oldEnd) return;
  // PrepareChange comes before the range changes.
  PrepareChange();
  path->SetDrawStartLine(start);
  path->SetDrawEndLine(end);
  // The model gets the old ends so it repaints the union of old and new range.
  m_model->RangeChanged(oldStart, oldEnd);
  Redraw();
}

void CDialogRenderingObjectCodeList::ScrollToRow(int row) {
  // Rows out of range, such as -1 on an empty program, are ignored.
  if (row >= 0 && row < m_model->rowCount()) m_list->scrollTo(m_model->index(row, 0));
}

void CDialogRenderingObjectCodeList::OnStepForward() {
  StopReplay();
  // StopReplay may return without touching the buttons, so kIdle is set here; Step may still
  // replace it at an end.
  SetButtons(kIdle);
  Step(true);
}

void CDialogRenderingObjectCodeList::OnStepBackward() {
  StopReplay();
  SetButtons(kIdle);
  Step(false);
}

void CDialogRenderingObjectCodeList::OnReplayForward() {
  StopReplay();
  CRenderingObjectToolPath* path = ToolPath();
  if (!path) return;
  // From the last line the replay starts over.
  if (path->drawEndLine == path->ElementCount() - 1) SetRange(path->drawStartLine, 0);
  // The timer starts only when the first step allows more.
  if (Step(true)) StartReplay(kReplayingForward);
}

void CDialogRenderingObjectCodeList::OnReplayBackward() {
  StopReplay();
  // As forward, without a restart: the first step decides whether a replay runs.
  if (Step(false)) StartReplay(kReplayingBackward);
}

void CDialogRenderingObjectCodeList::OnStop() {
  StopReplay();
  SetButtons(kIdle);
}

void CDialogRenderingObjectCodeList::OnFirstLine() {
  StopReplay();
  // Range 0..0: only the first line is drawn.
  SetRange(0, 0);
  ScrollToRow(0);
  SetButtons(kAtFirstLine);
}

void CDialogRenderingObjectCodeList::OnDrawAll() {
  OnDrawAllLines();
  // rowCount - 1 is -1 on an empty program, which ScrollToRow ignores.
  ScrollToRow(m_model->rowCount() - 1);
}

void CDialogRenderingObjectCodeList::OnDrawAllLines() {
  StopReplay();
  // Range 0..count - 1; with no elements that is 0..-1.
  if (CRenderingObjectToolPath* path = ToolPath()) SetRange(0, path->ElementCount() - 1);
  // kAllDrawn is set even without a path.
  SetButtons(kAllDrawn);
}

void CDialogRenderingObjectCodeList::OnSetting() {
  StopReplay();
  // The replay stops first, since the timer would keep stepping while the modal dialog runs its
  // own event loop.
  CDialogRenderingObjectCodeListSetting dialog(m_settings, this);
  // The settings are replaced only on OK.
  if (dialog.exec() == QDialog::Accepted) m_settings = dialog.Settings();
}

void CDialogRenderingObjectCodeList::OnMakeStartLine() {
  StopReplay();
  const CRenderingObjectToolPath* path = ToolPath();
  const int row = SelectedRow();
  // The start moves to the selected row and the end stays; the buttons stay as StopReplay left
  // them.
  if (path && row >= 0) SetRange(row, path->drawEndLine);
}

void CDialogRenderingObjectCodeList::OnMakeEndLine() {
  StopReplay();
  const CRenderingObjectToolPath* path = ToolPath();
  const int row = SelectedRow();
  if (!path || row < 0) return;
  // The end moves to the selected row and the start stays.
  SetRange(path->drawStartLine, row);
  SetButtons(kIdle);
}

void CDialogRenderingObjectCodeList::OnDrawOnlyThisLine() {
  StopReplay();
  const int row = SelectedRow();
  if (!ToolPath() || row < 0) return;
  // Start and end both at the row: only that line is drawn.
  SetRange(row, row);
  SetButtons(kIdle);
}

void CDialogRenderingObjectCodeList::OnRowChosen(int row) {
  const CRenderingObjectToolPath* path = ToolPath();
  if (!path || row < 0 || row >= path->ElementCount()) return;
  // E.g. range 10..20: row 5 gives 5..20, row 30 gives 10..30, row 15 changes nothing.
  if (row < path->drawStartLine)
    SetRange(row, path->drawEndLine);
  else if (row > path->drawEndLine)
    SetRange(path->drawStartLine, row);
}

void CDialogRenderingObjectCodeList::OnElementPicked(int index) {
  // Indices outside the table are ignored; only selection and scroll change, never the drawn
  // range.
  if (index < 0 || index >= m_model->rowCount()) return;
  m_list->selectRow(index);
  ScrollToRow(index);
}

// ---- settings -----------------------------------------------------------------

CDialogRenderingObjectCodeListSetting::CDialogRenderingObjectCodeListSetting(
    const CodeListReplaySettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings) {
  setWindowTitle(QStringLiteral("コードリスト設定"));
  // The interval in seconds with up to 15 significant digits.
  m_interval = new QLineEdit(QString::number(settings.updateInterval, 'g', 15), this);
  m_stepCount = new QLineEdit(QString::number(settings.stepCount), this);
  m_stepUnit = new QComboBox(this);
  m_trailCount = new QLineEdit(QString::number(settings.trailCount), this);
  m_interval->setObjectName(QStringLiteral("updateInterval"));
  m_stepCount->setObjectName(QStringLiteral("stepCount"));
  m_stepUnit->setObjectName(QStringLiteral("stepUnit"));
  m_trailCount->setObjectName(QStringLiteral("trailCount"));
  m_stepUnit->addItems(
      {QStringLiteral("行"), QStringLiteral("非切削-切削区間"), QStringLiteral("切削-非切削区間")});
  // An index outside the three units falls back to the first, "行".
  m_stepUnit->setCurrentIndex(settings.stepUnit >= 0 && settings.stepUnit < 3 ? settings.stepUnit : 0);
  // Each number field is as wide as ten zeros plus 12 pixels.
  const int numberWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000000000")) + 12;
  for (QLineEdit* edit : {m_interval, m_stepCount, m_trailCount}) {
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(numberWidth);
  }

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->addWidget(new QLabel(QStringLiteral("更新間隔："), this), 0, 0);
  grid->addWidget(m_interval, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("[秒]"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("更新単位："), this), 1, 0);
  grid->addWidget(m_stepCount, 1, 1);
  grid->addWidget(m_stepUnit, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("描画要素数："), this), 2, 0);
  grid->addWidget(m_trailCount, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral("[更新単位]"), this), 2, 2);
  grid->setColumnStretch(3, 1);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  ok->setObjectName(QStringLiteral("ok"));
  cancel->setObjectName(QStringLiteral("cancel"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CDialogRenderingObjectCodeListSetting::accept);
  connect(cancel, &QPushButton::clicked, this, &CDialogRenderingObjectCodeListSetting::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDialogRenderingObjectCodeListSetting::accept() {
  // Reads go into a copy, so a bad field leaves m_settings as it was and the dialog stays open.
  CodeListReplaySettings read = m_settings;
  if (!dialogdata::ReadDouble(m_interval, read.updateInterval) ||
      !dialogdata::ReadUnsigned(m_stepCount, read.stepCount) ||
      !dialogdata::ReadUnsigned(m_trailCount, read.trailCount))
    return;
  // The unit is the combo index, 0 to 2 in the order the items were added.
  read.stepUnit = m_stepUnit->currentIndex();
  m_settings = read;
  QDialog::accept();
}
