// Common frame of the analysis dialogs that compute from picked objects on
// a button press: a read-only result text, "計算", "ピックリセット" and
// "閉じる".
//
// The dialog sets its pick mode when it opens and whenever it becomes the
// active window, and mode 0 when it is destroyed.  A middle click in the view while picks exist
// presses "計算" (the view signals middleClickOk with the pick mode).
#pragma once

#include <QPointer>

#include <set>
#include <string>
#include <vector>

#include "app/ZtDialogModeless.h"
#include "geometry/AnalysisReport.h"
#include "render/RenderingObject.h"

class QPlainTextEdit;
class QPushButton;
class CManagerPickObject;
class CPilvo3DView;
class CRenderingObjectModel;

class CDialogAnalysis : public CZtDialogModeless, public CRenderingObjectWatcher {
  Q_OBJECT

public:
  ~CDialogAnalysis() override;
  // Closing an object the result describes turns the result back into
  // "(未計算)".
  void OnObjectClosing(int32_t id) override;

  // "計算".
  virtual void OnCalculate() = 0;
  // "ピックリセット": the picks go, the view repaints.
  virtual void OnPickReset();

  int PickMode() const { return m_pickMode; }
  // The result exactly as computed (lines joined by "\r\n").
  const std::wstring& ResultText() const { return m_text; }

protected:
  // multiLine: a text box in "ＭＳ ゴシック" 9 pt with a white background
  // (else a one-line result).
  CDialogAnalysis(CPilvo3DView* view, QWidget* parent, const QString& caption, int pickMode, bool multiLine);

  void OnActivated() override;
  // Shows text; a multi-line result box widens to its longest line (as far
  // as the screen allows), so that lines are read without scrolling.
  void SetText(const std::wstring& text);
  // The objects the result just shown describes.
  void Describe(const std::vector<const CRenderingObject*>& objects);
  // Makes the multi-line result box at least wide enough for line.
  void FitResultWidth(const QString& line);
  void Repaint();
  // The view, or null once it is gone.
  CPilvo3DView* View() const { return m_viewAlive ? m_view : nullptr; }

  // The model of the one pick, when exactly one pick is held and it belongs
  // to a model object; the picks are then reset.  Otherwise the message
  // "モデルをピックしてください。" and null.
  static CRenderingObjectModel* TakePickedModel();

private:
  CPilvo3DView* m_view;
  QPointer<QObject> m_viewAlive;
  QPlainTextEdit* m_result;
  const bool m_multiLine;
  const int m_pickMode;
  std::wstring m_text;
  std::set<int32_t> m_described;
};

// The analysis dialogs' request for a model pick: "モデルをピックしてください。".
extern const wchar_t kPickAModel[];
