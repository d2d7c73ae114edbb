/*
 * Loads a tool library CSV into a sorted name list, shows one tool's settings in the fields on the
 * right, and writes them back before the selection moves, a tool is added, copied, imported,
 * exported or saved, or the dialog closes. m_shown is the tool whose values are in the fields.
 * m_updating mutes the tree's signals while the code itself changes the tree. m_modified records
 * changes not yet saved. exec loads the file once. Create reads the fields, offers to save, builds
 * the holder, shank and tip models, and hands them to the tool model object before accepting.
 */
#include "nc/ui/DialogToolLibrary.h"

#include <unistd.h>

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/base/DialogDataExchange.h"
#include "app/base/DialogHost.h"
#include "app/base/FileFilters.h"
#include "app/base/MessageBox.h"
#include "app/base/WaitCursor.h"
#include "nc/ToolLibrary.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "plugin_interface/TextCodec.h"
#include "render/ManagerRenderingObject.h"

namespace {

// Each %1 is filled through QString::arg: with the file path in native separators for the read and
// save messages, and with the tool's name for the two text checks.
const QString kReadFailed = QStringLiteral("ファイル読み込み失敗\r\n%1");
const QString kSaveFailed = QStringLiteral("ファイル保存失敗\r\n%1");
const QString kSelectTool = QStringLiteral("工具を選択してください");
const QString kNameExists = QStringLiteral("同じ名前が既に存在します。");
const QString kAskSave = QStringLiteral("設定が変更されています。\n保存しますか？");
const QString kAskMovement = QStringLiteral("移動描画が無効になっています。\n移動描画を有効に変更しますか？");
const QString kBuildFailed = QStringLiteral("工具作成に失敗しました");
const QString kNotCp932 =
    QStringLiteral("工具ライブラリに保存できない文字が含まれています（シフトJISにない文字、改行）。\r\n%1");
const QString kTooLong = QStringLiteral("ファイル名が長すぎて工具ライブラリに保存できません。\r\n%1");
// The filter is in the description|pattern|| form that QtFileFilters turns into a Qt name filter
// list, shared by import and export.
const std::wstring kCsvFilter = L"CSV ファイル (*.csv)|*.csv||";

// The tree item of one tool; it owns the tool.
class CToolItem : public QTreeWidgetItem {
public:
  // The item starts editable so that the edit key or EditName can open an editor on its name; only
  // OnItemChanged copies an accepted name into the setting.
  explicit CToolItem(CToolModelSetting setting) : tool(std::move(setting)) {
    setText(0, QString::fromStdWString(tool.toolName));
    setFlags(flags() | Qt::ItemIsEditable);
  }
  // The committed settings: LeaveSelected writes into them and ToolsInTreeOrder copies them, while
  // text(0) can hold a typed name until OnItemChanged accepts or restores it.
  CToolModelSetting tool;
};

QString PathText(const QString& path) { return QDir::toNativeSeparators(path); }

// The side view that explains the dimensions: placement point, Z move,
// effective length, overhang, holder; diameters and the taper.
QPixmap ToolPicture() {
  // The coordinates are placed by hand on a fixed 150 by 190 picture, so changing one shape means
  // checking the dimension lines that point at it.
  QPixmap picture(150, 190);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QFont font = p.font();
  font.setPixelSize(10);
  p.setFont(font);
  // The x of the tool's centreline: the holder spans 25 to 85, the shank 45 to 65, and the tip
  // narrows from 24 wide at the top to a rounded end.
  const int axis = 55;
  // Holder, shank, tip (bottom up is top down on screen).
  p.setBrush(QColor(200, 120, 80));
  p.drawRect(axis - 30, 10, 60, 45);
  p.setBrush(QColor(110, 190, 180));
  p.drawRect(axis - 10, 55, 20, 50);
  p.setBrush(QColor(240, 210, 210));
  QPainterPath tip;
  tip.moveTo(axis - 12, 105);
  tip.lineTo(axis + 12, 105);
  tip.lineTo(axis + 10, 140);
  // The arc's rectangle is centred on (55, 140) with radius 10; starting at angle 0 and sweeping
  // -180 degrees, it runs from (65, 140) through the lowest point (55, 150) to (45, 140), so the
  // tip ends at y 150, where the effective length and Z move lines meet.
  tip.arcTo(axis - 10, 130, 20, 20, 0, -180);
  tip.closeSubpath();
  p.drawPath(tip);
  // The placement point and the dimension lines.
  p.setBrush(Qt::red);
  p.drawEllipse(QPoint(axis, 170), 3, 3);
  p.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
  p.drawLine(axis, 5, axis, 180);
  p.setPen(Qt::black);
  const int x = 100;
  // Draws a vertical measure at x 100 with end ticks and a label 14 pixels high centred on its
  // midpoint; for 150 to 170 the label box spans 153 to 167.
  auto dimension = [&](int top, int bottom, const QString& text) {
    p.drawLine(x, top, x, bottom);
    p.drawLine(x - 3, top, x + 3, top);
    p.drawLine(x - 3, bottom, x + 3, bottom);
    p.drawText(QRect(x + 4, (top + bottom) / 2 - 7, 50, 14), Qt::AlignLeft | Qt::AlignVCenter, text);
  };
  dimension(150, 170, QStringLiteral("Z移動"));
  dimension(105, 150, QStringLiteral("有効長"));
  // The overhang measure runs from the shank's top to the tip's end; its label sits at y 70
  // instead of the midpoint 102, which would crowd the effective length label at 127.
  dimension(55, 150, QString());
  p.drawText(QRect(x + 4, 70, 50, 14), Qt::AlignLeft, QStringLiteral("突き出し"));
  dimension(10, 55, QStringLiteral("ホルダ長"));
  p.drawText(QRect(2, 0, 60, 12), Qt::AlignLeft, QStringLiteral("ホルダ径"));
  p.drawText(QRect(2, 70, 50, 12), Qt::AlignLeft, QStringLiteral("ｼｬﾝｸ径"));
  p.drawText(QRect(2, 110, 50, 12), Qt::AlignLeft, QStringLiteral("工具径"));
  p.drawText(QRect(2, 150, 50, 12), Qt::AlignLeft, QStringLiteral("ｺｰﾅｰR"));
  p.drawText(QRect(axis + 12, 118, 40, 12), Qt::AlignLeft, QStringLiteral("ﾃｰﾊﾟｰ"));
  return picture;
}

bool ReadNumber(QLineEdit* edit, float& value) { return dialogdata::ReadFloat(edit, value); }

// Refuses a text the library file cannot hold; the message names it.
bool FitsLibrary(const CToolModelSetting& tool, QWidget* focus) {
  const EToolTextProblem problem = CheckToolText(tool);
  if (problem == EToolTextProblem::kNone) return true;
  const QString subject = QString::fromStdWString(tool.toolName);
  // Only the record-length problem gets the too-long text; every other problem gets the
  // character-set text.
  ShowMessage(problem == EToolTextProblem::kRecordTooLong ? kTooLong.arg(subject) : kNotCp932.arg(subject),
              QMessageBox::Ok, QMessageBox::Warning);
  if (focus) focus->setFocus();
  return false;
}

}  // namespace

// An existing user copy wins for reading and saving. Otherwise the file beside the program is
// read, and saved there only if its folder is writable. Example: no user file and a read-only
// program folder give read beside, save user; after the first save the user file exists, so the
// next run reads and saves the user copy.
ToolLibraryPaths ChooseToolLibraryPaths(const QString& beside, const QString& user, bool userExists,
                                        bool besideFolderWritable) {
  if (userExists) return {user, user};
  return {beside, besideFolderWritable ? beside : user};
}

// Both paths use the program's base name with .csv; a program named app gives app.csv beside it
// and app.csv in a subfolder of the generic data location.
ToolLibraryPaths ToolLibraryPathsOfProgram() {
  const QFileInfo program(QCoreApplication::applicationFilePath());
  const QString name = program.completeBaseName() + QStringLiteral(".csv");
  const QString beside = program.absolutePath() + QLatin1Char('/') + name;
  const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  const QString user = data + QStringLiteral("/Quandel/") + name;
  // Writability is tested on the folder, not the file, with the path in the local 8-bit encoding
  // that access expects.
  const bool writable = access(QFile::encodeName(program.absolutePath()).constData(), W_OK) == 0;
  return ChooseToolLibraryPaths(beside, user, QFileInfo(user).isFile(), writable);
}

// The paths are fixed here, but the tree stays empty until exec calls Load.
CDialogToolLibrary::CDialogToolLibrary(CDialogHost* host, const std::wstring& currentName, QWidget* parent)
    : QDialog(parent), m_host(host), m_currentName(currentName), m_paths(ToolLibraryPathsOfProgram()) {
  setWindowTitle(QStringLiteral("工具ライブラリ"));

  m_tree = new QTreeWidget(this);
  m_tree->setObjectName(QStringLiteral("tools"));
  m_tree->setHeaderHidden(true);
  m_tree->setRootIsDecorated(false);
  // With sorting on, the list shows tools by name whatever the file order, and ToolsInTreeOrder
  // saves them in that sorted order.
  m_tree->setSortingEnabled(true);
  m_tree->sortByColumn(0, Qt::AscendingOrder);
  // Only the edit key opens a name editor; a double click is taken by OnCreate through the
  // connection below.
  m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  // Auto-default is off so that Enter reaches only the default create button.
  auto button = [this](const char* name, const QString& text, void (CDialogToolLibrary::*slot)()) {
    auto* made = new QPushButton(text, this);
    made->setObjectName(QLatin1String(name));
    made->setAutoDefault(false);
    connect(made, &QPushButton::clicked, this, slot);
    return made;
  };
  auto* left = new QGridLayout;
  left->addWidget(m_tree, 0, 0, 1, 2);
  left->addWidget(button("newTool", QStringLiteral("新規工具"), &CDialogToolLibrary::OnNewTool), 1, 0);
  left->addWidget(button("delete", QStringLiteral("削除"), &CDialogToolLibrary::OnDelete), 1, 1);
  left->addWidget(button("copy", QStringLiteral("コピー"), &CDialogToolLibrary::OnCopy), 2, 0);
  left->addWidget(button("rename", QStringLiteral("名前の変更"), &CDialogToolLibrary::OnRename), 2, 1);
  left->addWidget(button("import", QStringLiteral("インポート..."), &CDialogToolLibrary::OnImport), 3, 0);
  left->addWidget(button("export", QStringLiteral("エクスポート..."), &CDialogToolLibrary::OnExport), 3, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(MakePartGroup(QStringLiteral("ホルダモデル"), m_holder, &m_holderLength,
                                 QStringLiteral("ホルダ長："), nullptr, QString()));
  right->addWidget(
      MakePartGroup(QStringLiteral("シャンクモデル"), m_shank, nullptr, QString(), nullptr, QString()));
  right->addWidget(MakePartGroup(QStringLiteral("工具先端モデル"), m_tip, &m_cornerR,
                                 QStringLiteral("ｺｰﾅｰR："), &m_taper, QStringLiteral("ﾃｰﾊﾟｰ角[度]：")));
  auto* lengths = new QGridLayout;
  auto* picture = new QLabel(this);
  picture->setPixmap(ToolPicture());
  lengths->addWidget(picture, 0, 0, 4, 1);
  auto lengthEdit = [&](int row, const char* name, const QString& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    lengths->addWidget(new QLabel(label, this), row, 1);
    lengths->addWidget(edit, row, 2);
    return edit;
  };
  m_overhang = lengthEdit(0, "overhangLength", QStringLiteral("突き出し："));
  m_effective = lengthEdit(1, "effectiveLength", QStringLiteral("有効長："));
  m_zMove = lengthEdit(2, "zMove", QStringLiteral("Z移動："));
  right->addLayout(lengths);

  auto* create = new QPushButton(QStringLiteral("作成"), this);
  create->setObjectName(QStringLiteral("create"));
  create->setDefault(true);
  connect(create, &QPushButton::clicked, this, &CDialogToolLibrary::OnCreate);
  auto* save = new QPushButton(QStringLiteral("保存"), this);
  save->setObjectName(QStringLiteral("save"));
  save->setAutoDefault(false);
  // OnSave reports its own failures, so the lambda drops its result.
  connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  close->setObjectName(QStringLiteral("close"));
  close->setAutoDefault(false);
  // Both this button and Escape end in the overridden reject, which asks to save.
  connect(close, &QPushButton::clicked, this, &CDialogToolLibrary::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(create);
  buttons->addWidget(save);
  buttons->addWidget(close);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addLayout(buttons);

  connect(m_tree, &QTreeWidget::currentItemChanged, this, &CDialogToolLibrary::OnSelectionChanged);
  connect(m_tree, &QTreeWidget::itemChanged, this, &CDialogToolLibrary::OnItemChanged);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnCreate(); });
  // With no tool shown, ApplyEnabling disables every field.
  ApplyEnabling();
}

QWidget* CDialogToolLibrary::MakePartGroup(const QString& title, PartFields& fields, QLineEdit** extra1,
                                           const QString& label1, QLineEdit** extra2, const QString& label2) {
  auto* group = new QGroupBox(title, this);
  auto* grid = new QGridLayout(group);
  auto* choice = new QButtonGroup(group);
  fields.byFile = new QRadioButton(QStringLiteral("ﾌｧｲﾙ名："), group);
  fields.byDiameter = new QRadioButton(QStringLiteral("径："), group);
  choice->addButton(fields.byFile);
  choice->addButton(fields.byDiameter);
  fields.file = new QLineEdit(group);
  fields.browse = new QPushButton(QStringLiteral("..."), group);
  fields.browse->setAutoDefault(false);
  // Four dots' width plus 12 pixels, enough for the three-dot label.
  fields.browse->setFixedWidth(fields.browse->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
  fields.diameter = new QLineEdit(group);
  grid->addWidget(fields.byFile, 0, 0);
  grid->addWidget(fields.file, 0, 1, 1, 3);
  grid->addWidget(fields.browse, 0, 4);
  grid->addWidget(fields.byDiameter, 1, 0);
  grid->addWidget(fields.diameter, 1, 1);
  int column = 2;
  // The first extra field sits on row 1 beside the diameter, the second on row 2 under it; for the
  // tip the corner R goes beside the diameter and the taper below.
  for (auto [edit, label] : {std::pair{extra1, label1}, std::pair{extra2, label2}}) {
    if (!edit) continue;
    *edit = new QLineEdit(group);
    grid->addWidget(new QLabel(label, group), column == 2 ? 1 : 2, column == 2 ? 2 : 0);
    grid->addWidget(*edit, column == 2 ? 1 : 2, column == 2 ? 3 : 1);
    column += 2;
  }
  // Relies on each title ending in the same three-character word; another title would change the
  // object name.
  const QString part = title.left(title.size() - 3);  // "ホルダ", "シャンク", "工具先端"
  group->setObjectName(part);
  // toggled fires on both check and uncheck, so this one connection covers switching either way.
  connect(fields.byFile, &QRadioButton::toggled, this, &CDialogToolLibrary::ApplyEnabling);
  QLineEdit* target = fields.file;
  connect(fields.browse, &QPushButton::clicked, this, [this, target] { Browse(target); });
  return group;
}

// On a read failure the message is shown and exec returns Rejected without opening the dialog.
bool CDialogToolLibrary::Load() {
  std::vector<CToolModelSetting> tools;
  if (!ReadToolLibrary(m_paths.read.toStdWString(), tools)) {
    ShowMessage(kReadFailed.arg(PathText(m_paths.read)), QMessageBox::Ok, QMessageBox::Warning);
    return false;
  }
  for (CToolModelSetting& tool : tools) AddTool(std::move(tool));
  m_modified = false;
  // The first row in sorted order is the fallback. The tool named m_currentName, compared
  // case-insensitively, is chosen instead when present; AddTool keeps names unique, so at most one
  // row matches.
  QTreeWidgetItem* chosen = m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
  const QString current = QString::fromStdWString(m_currentName);
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
    if (!current.isEmpty() && m_tree->topLevelItem(i)->text(0).compare(current, Qt::CaseInsensitive) == 0)
      chosen = m_tree->topLevelItem(i);
  Select(chosen);
  m_loaded = true;
  return true;
}

// m_loaded keeps a second exec from adding the file's tools again.
int CDialogToolLibrary::exec() {
  if (!m_loaded && !Load()) return QDialog::Rejected;
  return QDialog::exec();
}

// Names compare case-insensitively, and except is skipped so an item never clashes with itself.
// Example: with Drill and drill(2) present, DRILL becomes DRILL(3).
QString CDialogToolLibrary::UniqueName(const QString& name, const QTreeWidgetItem* except) const {
  auto taken = [&](const QString& candidate) {
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = m_tree->topLevelItem(i);
      if (item != except && item->text(0).compare(candidate, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
  };
  if (!taken(name)) return name;
  for (int n = 2;; ++n) {
    const QString candidate = QStringLiteral("%1(%2)").arg(name).arg(n);
    if (!taken(candidate)) return candidate;
  }
}

QTreeWidgetItem* CDialogToolLibrary::AddTool(CToolModelSetting tool) {
  // A duplicate name in a file or an import is renamed here without asking, and m_updating mutes
  // the signals the tree sends while the item is inserted.
  tool.toolName = UniqueName(QString::fromStdWString(tool.toolName)).toStdWString();
  m_updating = true;
  auto* item = new CToolItem(std::move(tool));
  m_tree->addTopLevelItem(item);
  m_updating = false;
  return item;
}

CToolModelSetting* CDialogToolLibrary::ToolOf(QTreeWidgetItem* item) const {
  auto* tool = dynamic_cast<CToolItem*>(item);
  return tool ? &tool->tool : nullptr;
}

std::vector<CToolModelSetting> CDialogToolLibrary::ToolsInTreeOrder() const {
  std::vector<CToolModelSetting> tools;
  // ToolOf is dereferenced unchecked because every top-level item is made by AddTool as a
  // CToolItem.
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i) tools.push_back(*ToolOf(m_tree->topLevelItem(i)));
  return tools;
}

// This is m_shown, not the tree's current item; the two differ while a refused selection change is
// being undone.
QTreeWidgetItem* CDialogToolLibrary::Selected() const { return m_shown; }

// The tree's signal is muted so OnSelectionChanged does not run LeaveSelected on the old item;
// callers leave it first or, as OnDelete does, drop it.
void CDialogToolLibrary::Select(QTreeWidgetItem* item) {
  m_updating = true;
  m_tree->setCurrentItem(item);
  m_updating = false;
  m_shown = item;
  ShowSelected();
}

// Works on a copy, so a field that does not read or a text the file cannot hold leaves the stored
// tool untouched; m_modified is set only when something differs.
bool CDialogToolLibrary::LeaveSelected() {
  CToolModelSetting* tool = ToolOf(m_shown);
  if (!tool) return true;
  CToolModelSetting edited = *tool;
  const std::pair<QLineEdit*, float*> numbers[] = {{m_holder.diameter, &edited.holderDiameter},
                                                   {m_holderLength, &edited.holderLength},
                                                   {m_shank.diameter, &edited.shankDiameter},
                                                   {m_tip.diameter, &edited.toolDiameter},
                                                   {m_cornerR, &edited.cornerR},
                                                   {m_taper, &edited.taperAngle},
                                                   {m_overhang, &edited.overhangLength},
                                                   {m_effective, &edited.effectiveLength},
                                                   {m_zMove, &edited.zMove}};
  for (const auto& [edit, value] : numbers)
    if (edit->isEnabled() && !ReadNumber(edit, *value)) return false;
  edited.holderIsFile = m_holder.byFile->isChecked() ? 1 : 0;
  edited.shankIsFile = m_shank.byFile->isChecked() ? 1 : 0;
  edited.toolIsFile = m_tip.byFile->isChecked() ? 1 : 0;
  edited.holderFileName = m_holder.file->text().toStdWString();
  edited.shankFileName = m_shank.file->text().toStdWString();
  edited.toolFileName = m_tip.file->text().toStdWString();
  if (!FitsLibrary(edited, m_tip.file)) return false;
  if (edited != *tool) {
    *tool = edited;
    m_modified = true;
  }
  return true;
}

// With no tool shown, a default-constructed setting fills the fields. Checking a radio button may
// call ApplyEnabling through toggled; the call at the end covers the case where no button changed.
void CDialogToolLibrary::ShowSelected() {
  const CToolModelSetting* tool = ToolOf(m_shown);
  const CToolModelSetting none;
  const CToolModelSetting& t = tool ? *tool : none;
  auto put = [](QLineEdit* edit, float value) { edit->setText(dialogdata::FormatFloat(value)); };
  put(m_holder.diameter, t.holderDiameter);
  put(m_holderLength, t.holderLength);
  put(m_shank.diameter, t.shankDiameter);
  put(m_tip.diameter, t.toolDiameter);
  put(m_cornerR, t.cornerR);
  put(m_taper, t.taperAngle);
  put(m_overhang, t.overhangLength);
  put(m_effective, t.effectiveLength);
  put(m_zMove, t.zMove);
  m_holder.file->setText(QString::fromStdWString(t.holderFileName));
  m_shank.file->setText(QString::fromStdWString(t.shankFileName));
  m_tip.file->setText(QString::fromStdWString(t.toolFileName));
  (t.holderIsFile ? m_holder.byFile : m_holder.byDiameter)->setChecked(true);
  (t.shankIsFile ? m_shank.byFile : m_shank.byDiameter)->setChecked(true);
  (t.toolIsFile ? m_tip.byFile : m_tip.byDiameter)->setChecked(true);
  ApplyEnabling();
}

// The file field and browse button follow the file choice, the diameter field follows the other
// choice, and nothing is enabled while no tool is shown.
void CDialogToolLibrary::ApplyEnabling() {
  const bool any = m_shown != nullptr;
  for (PartFields* part : {&m_holder, &m_shank, &m_tip}) {
    const bool byFile = part->byFile->isChecked();
    part->byFile->setEnabled(any);
    part->byDiameter->setEnabled(any);
    part->file->setEnabled(any && byFile);
    part->browse->setEnabled(any && byFile);
    part->diameter->setEnabled(any && !byFile);
  }
  // Corner R and taper follow the tip's choice and the holder length the holder's; the shank has
  // no extra field.
  m_cornerR->setEnabled(any && !m_tip.byFile->isChecked());
  m_taper->setEnabled(any && !m_tip.byFile->isChecked());
  m_holderLength->setEnabled(any && !m_holder.byFile->isChecked());
  for (QLineEdit* edit : {m_overhang, m_effective, m_zMove}) edit->setEnabled(any);
}

// Runs for user changes only; when the shown tool's fields do not read, the tree is put back on
// that tool after this signal returns, with the signal muted, and m_shown and the fields stay as
// they were.
void CDialogToolLibrary::OnSelectionChanged() {
  if (m_updating) return;
  QTreeWidgetItem* next = m_tree->currentItem();
  if (next == m_shown) return;
  if (!LeaveSelected()) {
    // A field that does not read keeps the tool selected.
    QTimer::singleShot(0, this, [this, shown = m_shown] {
      m_updating = true;
      m_tree->setCurrentItem(shown);
      m_updating = false;
    });
    return;
  }
  m_shown = next;
  ShowSelected();
}

void CDialogToolLibrary::EditName(QTreeWidgetItem* item) {
  if (!item) return;
  m_tree->scrollToItem(item);
  m_tree->editItem(item, 0);
}

// Runs for every change of an item's data, so the m_updating guard also drops the changes the code
// makes itself. An empty or unchanged name just restores the committed text.
void CDialogToolLibrary::OnItemChanged(QTreeWidgetItem* item, int) {
  CToolModelSetting* tool = ToolOf(item);
  if (m_updating || !tool) return;
  const QString typed = item->text(0);
  const QString before = QString::fromStdWString(tool->toolName);
  auto restore = [&] {
    m_updating = true;
    item->setText(0, before);
    m_updating = false;
  };
  if (typed.isEmpty() || typed == before) {
    restore();
    return;
  }
  CToolModelSetting renamed = *tool;
  renamed.toolName = typed.toStdWString();
  // The item itself is excluded, so changing only the case of its own name, drill to Drill, is
  // accepted.
  if (UniqueName(typed, item) != typed) {
    restore();
    ShowMessage(kNameExists, QMessageBox::Ok, QMessageBox::Warning);
    // The editor is reopened after this signal returns, so the user can type another name.
    QTimer::singleShot(0, this, [this, item] { EditName(item); });
    return;
  }
  if (!FitsLibrary(renamed, nullptr)) {
    restore();
    QTimer::singleShot(0, this, [this, item] { EditName(item); });
    return;
  }
  tool->toolName = renamed.toolName;
  m_modified = true;
  // The new name can move the item, so the list is sorted again and the item scrolled back into
  // view.
  m_tree->sortItems(0, Qt::AscendingOrder);
  m_tree->scrollToItem(item);
}

// The name NewTool becomes NewTool(2) and onward when taken; the fields were left before Select,
// which does not leave them itself.
void CDialogToolLibrary::OnNewTool() {
  if (!LeaveSelected()) return;
  CToolModelSetting tool;
  tool.toolName = L"NewTool";
  QTreeWidgetItem* item = AddTool(std::move(tool));
  m_modified = true;
  Select(item);
  EditName(item);
}

// The fields are left first so the copy carries edits not yet stored; AddTool gives the copy a
// numbered name.
void CDialogToolLibrary::OnCopy() {
  if (!m_shown) {
    ShowMessage(kSelectTool);
    return;
  }
  if (!LeaveSelected()) return;
  QTreeWidgetItem* item = AddTool(*ToolOf(m_shown));
  m_modified = true;
  Select(item);
  EditName(item);
}

// m_shown is cleared before the delete so nothing reads the freed item; the tree's current-item
// signal is muted, the deleted tool's unread field edits are dropped, and whatever row the tree
// makes current, or none, is shown.
void CDialogToolLibrary::OnDelete() {
  if (!m_shown) {
    ShowMessage(kSelectTool);
    return;
  }
  QTreeWidgetItem* gone = m_shown;
  m_shown = nullptr;
  m_updating = true;
  delete gone;
  m_updating = false;
  m_modified = true;
  Select(m_tree->currentItem());
}

void CDialogToolLibrary::OnRename() {
  if (!m_shown) {
    ShowMessage(kSelectTool);
    return;
  }
  EditName(m_shown);
}

// Imported tools are added with unique names and the last one selected; a file with no tools
// changes nothing.
void CDialogToolLibrary::OnImport() {
  if (!LeaveSelected()) return;
  const QString path =
      QFileDialog::getOpenFileName(this, QString(), QString(), QtFileFilters(kCsvFilter).join(";;"));
  if (path.isEmpty()) return;
  std::vector<CToolModelSetting> tools;
  if (!ReadToolLibrary(path.toStdWString(), tools)) {
    ShowMessage(kReadFailed.arg(PathText(path)), QMessageBox::Ok, QMessageBox::Warning);
    return;
  }
  QTreeWidgetItem* last = nullptr;
  for (CToolModelSetting& tool : tools) last = AddTool(std::move(tool));
  if (!last) return;
  m_modified = true;
  Select(last);
}

// Writes every tool to the chosen file but leaves m_modified alone, since the library file itself
// is not written.
void CDialogToolLibrary::OnExport() {
  if (!LeaveSelected()) return;
  QFileDialog dialog(this);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(QtFileFilters(kCsvFilter));
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  if (!WriteToolLibrary(path.toStdWString(), ToolsInTreeOrder()))
    ShowMessage(kSaveFailed.arg(PathText(path)), QMessageBox::Ok, QMessageBox::Warning);
}

bool CDialogToolLibrary::OnSave() {
  if (!LeaveSelected()) return false;
  // The save folder is created only when it differs from the read path, as when a user copy is
  // written for the first time.
  if (m_paths.save != m_paths.read) QDir().mkpath(QFileInfo(m_paths.save).absolutePath());
  if (!WriteToolLibrary(m_paths.save.toStdWString(), ToolsInTreeOrder())) {
    ShowMessage(kSaveFailed.arg(PathText(m_paths.save)), QMessageBox::Ok, QMessageBox::Warning);
    return false;
  }
  m_modified = false;
  return true;
}

// True means go on: No goes on without saving, Yes goes on only when the save works, and Cancel
// stops.
bool CDialogToolLibrary::AskToSave() {
  if (!m_modified) return true;
  const auto answer =
      ShowMessage(kAskSave, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question);
  if (answer == QMessageBox::Cancel) return false;
  return answer != QMessageBox::Yes || OnSave();
}

// The fields are stored and saving is offered before building; a missing manager or tool model
// ends silently. Without movement drawing, No builds without turning it on and Cancel stops.
void CDialogToolLibrary::OnCreate() {
  if (!m_shown) {
    ShowMessage(kSelectTool);
    return;
  }
  if (!LeaveSelected() || !AskToSave()) return;
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  CToolModelRenderingObject* toolModel = ToolModelObject();
  if (!manager || !toolModel) return;
  if (!manager->movementRendering) {
    const auto answer = ShowMessage(kAskMovement, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                    QMessageBox::Question);
    if (answer == QMessageBox::Cancel) return;
    if (answer == QMessageBox::Yes) manager->movementRendering = true;
  }
  const CToolModelSetting& tool = *ToolOf(m_shown);
  ToolPartObjects tip, shank, holder;
  bool built;
  {
    // The wait cursor is shown only while the models are built.
    CWaitCursor wait;
    CDialogHost* host = m_host;
    // An empty file name means no model for that part and counts as success; without a host any
    // named file fails.
    const ToolPartLoader load = [host](const std::wstring& path, std::unique_ptr<CZtModel>& model) {
      if (path.empty()) {
        model.reset();
        return true;
      }
      return host && host->LoadPartModel(path, model);
    };
    built = toolModel->BuildToolModels(tool, load, tip, shank, holder);
  }
  if (!built) {
    ShowMessage(kBuildFailed, QMessageBox::Ok, QMessageBox::Warning);
    return;
  }
  TZtVector3<float> tipAt, shankAt, holderAt;
  // The part offsets come from the tool's dimensions; the built parts are moved into the tool
  // model with them.
  CToolModelRenderingObject::PartOffsets(tool, tipAt, shankAt, holderAt);
  toolModel->SetTool(tool.toolName, std::move(tip), std::move(shank), std::move(holder), tipAt, shankAt,
                     holderAt);
  accept();
}

// Closing is refused while a field does not read or when the save question is cancelled or the
// save fails.
void CDialogToolLibrary::reject() {
  if (!LeaveSelected() || !AskToSave()) return;
  QDialog::reject();
}

// The filter comes from the host or falls back to all files; the dialog starts at the field's text
// and the chosen path is stored with native separators.
void CDialogToolLibrary::Browse(QLineEdit* target) {
  const std::wstring filter =
      m_host ? m_host->ModelFilterText() : std::wstring(L"すべてのファイル (*.*)|*.*||");
  const QString path =
      QFileDialog::getOpenFileName(this, QString(), target->text(), QtFileFilters(filter).join(";;"));
  if (!path.isEmpty()) target->setText(QDir::toNativeSeparators(path));
}

void CDialogToolLibrary::keyPressEvent(QKeyEvent* event) {
  // Enter and Escape while a name is edited belong to the name editor.
  const QWidget* focus = focusWidget();
  // Focus on a descendant of the tree other than the tree itself means its name editor is open.
  const bool editingName = focus && focus != m_tree && m_tree->isAncestorOf(focus);
  // Returning keeps these keys from QDialog, which would press the create button or call reject
  // while a name is typed.
  if (editingName &&
      (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape))
    return;
  // Delete and F2 act only when the list itself has focus, so they still work normally in the
  // number and file fields.
  if (m_tree->hasFocus() && event->key() == Qt::Key_Delete) {
    OnDelete();
    return;
  }
  if (m_tree->hasFocus() && event->key() == Qt::Key_F2) {
    OnRename();
    return;
  }
  QDialog::keyPressEvent(event);
}
