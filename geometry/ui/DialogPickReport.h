// Common frame of the two modeless dialogs that turn the current picks into
// a text: a mode combo box whose entry i selects pick mode firstPickMode + i,
// a read-only result text, "ピックリセット" and "閉じる".
//
// The dialog sets its pick mode when it is created, when the user selects an
// entry and whenever it becomes the active window; it sets mode 0 when it is
// destroyed.  After every pick change in one of its modes the dialog host
// signals picksChanged and the dialog recomputes its report from the picks
// (Report).
// A report replaces the temporary display objects with its annotation.
#pragma once

#include <QStringList>
#include <set>
#include <string>

#include "geometry/Measurement.h"
#include "render/DialogPickDriven.h"
#include "render/RenderingObject.h"

class QComboBox;
class QPlainTextEdit;
class CManagerPickObject;
class CPickObject;

class CDialogPickReport : public CDialogPickDriven, public CRenderingObjectWatcher {
  Q_OBJECT

public:
  // Closing an object the report describes clears the report.
  void OnObjectClosing(int32_t id) override;

  int ModeIndex() const { return m_index; }
  int PickMode() const override { return m_firstPickMode + m_index; }
  // The "ピックリセット" button: clears the text and the picks.
  void OnPickReset() override;

protected:
  CDialogPickReport(CDialogHost* host, QWidget* parent, const QString& caption, const QString& label,
                    const QStringList& entries, int firstPickMode);

  // Recomputes the report of pick mode mode (one of this dialog's modes)
  // from the current picks.
  virtual void Report(int mode) = 0;

  // With a number of picks other than count: clears the temporary objects
  // and the text, repaints and returns false.
  bool HasPickCount(const CManagerPickObject& picks, size_t count);
  // A successful result: its text, its annotation in place of the temporary
  // objects.  A failed one: "計算失敗" and no annotation.
  void ShowResult(const measurement::Result& result);

  // The facet corners of pick; false when its object has none for it.
  static bool GetFacet(const CPickObject& pick, TZtVector3<float> corners[3]);

private:
  void SetText(const std::wstring& text);
  void SelectMode(int index);
  void OnPicksChanged(int mode);

  QComboBox* m_mode = nullptr;
  QPlainTextEdit* m_result = nullptr;
  const int m_firstPickMode;
  const int m_modeCount;
  int m_index = 0;
  std::set<int32_t> m_described;
};
