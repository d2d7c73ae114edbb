// Common frame of the analysis dialogs that compute from picked objects on
// a button press: a read-only result text, "計算", "ピックリセット" and
// "閉じる".
//
// The dialog sets its pick mode when it opens and whenever it becomes the
// active window, and mode 0 when it is destroyed.  A middle click in the
// view while picks exist presses "計算".
#pragma once

#include <set>
#include <string>
#include <vector>

#include "geometry/AnalysisReport.h"
#include "render/DialogPickDriven.h"
#include "render/RenderingObject.h"

class QPlainTextEdit;
class QPushButton;
class CManagerPickObject;
class CRenderingObjectModel;

class CDialogAnalysis : public CDialogPickDriven, public CRenderingObjectWatcher {
  Q_OBJECT

public:
  // Closing an object the result describes turns the result back into
  // "(未計算)".
  void OnObjectClosing(int32_t id) override;

  // "計算".
  virtual void OnCalculate() = 0;
  // The result exactly as computed (lines joined by "\r\n").
  const std::wstring& ResultText() const { return m_text; }

  // The model of the one pick, when exactly one pick is held and it belongs
  // to a model object; the picks are then reset.  Otherwise the message
  // "モデルをピックしてください。" and null.
  static CRenderingObjectModel* TakePickedModel();

protected:
  // multiLine: a text box in "ＭＳ ゴシック" 9 pt with a white background
  // (else a one-line result).
  CDialogAnalysis(CDialogHost* host, QWidget* parent, const QString& caption, int pickMode, bool multiLine);

  void OnMiddleClickOk() override { OnCalculate(); }
  // Shows text; a multi-line result box widens to its longest line (as far
  // as the screen allows), so that lines are read without scrolling.
  void SetText(const std::wstring& text);
  // The objects the result just shown describes.
  void Describe(const std::vector<const CRenderingObject*>& objects);
  // Makes the multi-line result box at least wide enough for line.
  void FitResultWidth(const QString& line);

private:
  QPlainTextEdit* m_result;
  const bool m_multiLine;
  std::wstring m_text;
  std::set<int32_t> m_described;
};

// The analysis dialogs' request for a model pick: "モデルをピックしてください。".
extern const wchar_t kPickAModel[];
