// "工具ライブラリ": the tools of the library file, their dimensions and part
// files, import and export of other libraries, and "作成", which builds the
// selected tool and hands it to the view's tool model.
//
// The library file is "<program>.csv" beside the program.  When that folder
// cannot be written, saving goes to the user's data folder
// (~/.local/share/Quandel/<program>.csv), which is read first from then on.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "nc/ToolModelSetting.h"

class CDialogHost;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// Where the tool library is read from and saved to.
struct ToolLibraryPaths {
  QString read;
  QString save;
};
// beside: the file beside the program; user: the one in the user's data
// folder.  The user's file is read first when it exists and is then also
// where saving goes; otherwise saving goes beside the program when that
// folder is writable, else to the user's file.
ToolLibraryPaths ChooseToolLibraryPaths(const QString& beside, const QString& user, bool userExists,
                                        bool besideFolderWritable);
// The paths of this program.
ToolLibraryPaths ToolLibraryPathsOfProgram();

class CDialogToolLibrary : public QDialog {
  Q_OBJECT

public:
  // currentName: the tool to select (case-insensitive), empty for none.
  CDialogToolLibrary(CDialogHost* host, const std::wstring& currentName, QWidget* parent);

  // Reads the library; false (after its message) when it cannot be read:
  // then the dialog is not to be shown.
  bool Load();
  // Load, then the modal loop.  Accepted only through "作成".
  int exec() override;

  // The name the tools end up under: name itself, or "name(2)", "name(3)"
  // ... until no other tool has it (letter case ignored).
  QString UniqueName(const QString& name, const QTreeWidgetItem* except = nullptr) const;

  bool IsModified() const { return m_modified; }
  QTreeWidget* Tree() const { return m_tree; }
  const QString& LibraryPath() const { return m_paths.read; }

  void OnNewTool();
  void OnCopy();
  void OnDelete();
  void OnRename();
  void OnImport();
  void OnExport();
  bool OnSave();
  void OnCreate();
  void reject() override;  // "閉じる" and Escape

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  struct PartFields {
    QRadioButton* byFile;
    QRadioButton* byDiameter;
    QLineEdit* file;
    QPushButton* browse;
    QLineEdit* diameter;
  };
  QWidget* MakePartGroup(const QString& title, PartFields& fields, QLineEdit** extra1, const QString& label1,
                         QLineEdit** extra2, const QString& label2);
  QTreeWidgetItem* AddTool(CToolModelSetting tool);
  CToolModelSetting* ToolOf(QTreeWidgetItem* item) const;
  std::vector<CToolModelSetting> ToolsInTreeOrder() const;
  // Stores the fields into the selected tool; false when a field fails.
  bool LeaveSelected();
  void ShowSelected();
  void ApplyEnabling();
  void OnSelectionChanged();
  void OnItemChanged(QTreeWidgetItem* item, int column);
  bool AskToSave();  // false: stay in the dialog
  QTreeWidgetItem* Selected() const;
  void Select(QTreeWidgetItem* item);
  void EditName(QTreeWidgetItem* item);
  void Browse(QLineEdit* target);

  CDialogHost* m_host;
  std::wstring m_currentName;
  ToolLibraryPaths m_paths;
  bool m_modified = false;
  bool m_loaded = false;
  QTreeWidget* m_tree;
  QTreeWidgetItem* m_shown = nullptr;  // the tool whose values the fields show
  bool m_updating = false;
  PartFields m_holder{}, m_shank{}, m_tip{};
  QLineEdit* m_holderLength = nullptr;
  QLineEdit* m_cornerR = nullptr;
  QLineEdit* m_taper = nullptr;
  QLineEdit* m_overhang;
  QLineEdit* m_effective;
  QLineEdit* m_zMove;
};
