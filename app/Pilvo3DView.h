// The program's one view: the last class of the OpenGL view chain.  It adds
// the view's settings, the commands of the menus and keys, the mapping of
// mouse buttons to tracking, the help texts, scene fitting and the order in
// which a frame is drawn; it also carries the import and export pipeline and
// resolves picks.
#pragma once

#include <QPointer>
#include <QUrl>
#include <map>
#include <memory>
#include <string>

#include "app/CommandTarget.h"
#include "app/ImportPipeline.h"
#include "app/base/DialogHost.h"
#include "render/ManagerPickObject.h"
#include "view/OpenGLClipPlanes.h"
#include "view/OpenGLUtilView.h"

class CMainFrame;
class CDialogPickObjectDecision;
class CDialogRotateSlider;
class CDialogViewForm;
class CZtDialogModeless;
class CRenderingObjectModel;
class CTreeCtrlRenderingObject;

class CPilvo3DView : public COpenGLUtilView, public CCommandTarget, public CPickHost {
  Q_OBJECT

public:
  explicit CPilvo3DView(QWidget* parent = nullptr);
  ~CPilvo3DView() override;

  // Connects the frame's drops, recent files and redraw requests.
  void AttachFrame(CMainFrame* frame);

  // The view's section "Pilvo3DView" and the sections of the managers.
  void Profile(bool save) override;
  void ProfileAll(bool save);
  // One check item per NC check plug-in in the tool path template.
  void InstallNcChecks();

  // The commands whose row in the command table gives the view an action
  // or a modeless dialog.
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CCommandState& state) override;

  // Imports the files of line (after the program path) once the view can
  // draw: the first time the view is ready it only repaints.
  void PostCommandLineImport(const std::wstring& line);

  // Scene fitting.
  bool FitZoom();
  void CenterOnScene();
  void FitFarPlane();
  // F8: fit zoom and centre; without objects a message.
  void ViewAdjust();
  void CloseAll();
  // One of the six standard views (0 top, bottom, front, back, left, 5 right).
  void ShowStandardView(int which);
  // The view state saved in slot 0..9, if any.
  void ShowViewState(int slot);
  // Whether a pick may take any point on an element (F9), switched.
  void TogglePickPointOnElement();
  bool PicksPointOnElement() const;
  // 1 flat, 2 smooth shading of the geometric models.
  void SetShading(int mode);
  // The view image as the 24-bit bottom-up bitmap put on the clipboard.
  QByteArray CaptureBitmap();
  void Capture();
  // image as that bitmap: a 40-byte header, then 24-bit rows bottom first,
  // each padded to 4 bytes.
  static QByteArray BitmapOf(const QImage& image);

  // Key and mouse help shown in the top corners.
  static std::wstring KeyHelpText();
  static std::wstring MouseHelpText();

  CImportPipeline& Pipeline() { return m_pipeline; }
  CTreeCtrlRenderingObject* Tree() const;
  CDialogPickObjectDecision* DecisionDialog() const { return m_decisionDialog; }
  CDialogViewForm* ViewFormDialog() const { return m_viewFormDialog; }
  CDialogRotateSlider* RotateSliderDialog() const { return m_rotateSliderDialog; }

  // CPickHost
  CRenderingObject* ResolveHitObject(const CPickInformation& hit) override;
  CRenderingObject* FindModelOfChild(CRenderingObject* child) override;
  void ShowDecisionDialog() override;
  void HideDecisionDialog() override;
  void PicksChanged(int mode, const CPickObject* changed) override;

  // Settings of this view.
  bool projectionGridSizeGiven = false;
  int32_t projectionDivisionCount = 1000;
  double projectionGridSize = 0.1;
  int32_t trackingModeOfButton[3] = {kTrackRotate, kTrackPan, kTrackNone};  // left, middle, right
  int32_t subAxisPosition = 3;                                              // 0 none, 1..4 the corners
  bool moved = false;
  // The cross sections' planes, applied to the tree's objects only.
  COpenGLClipPlanes clipping;

  // Brings the modeless dialog of command id to the front, or makes it from
  // the command's row; null when the command has no dialog.
  CZtDialogModeless* OpenDialog(int id);
  // The open modeless dialog of command id, or null.
  CZtDialogModeless* DialogOf(int id) const;
  template <typename Dialog>
  Dialog* DialogOf(int id) const {
    return dynamic_cast<Dialog*>(DialogOf(id));
  }

  // What the tool dialogs see of the view: its redraw, its news of picks
  // and of the middle button, the analyses' settings.
  CDialogHost* DialogHost() const { return m_dialogHost; }
  // The view's OpenGL context made current; false before it exists.
  bool MakeDrawingCurrent() { return MakeContextCurrent(); }

protected:
  void RenderScene() override;
  void RenderForPick() override;
  void ProcessHits(std::vector<CPickInformation> hits, int x, int y) override;
  void initializeGL() override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  // The scene walk: 1 draw, 2 pick, 4 labels; the main axis, the tool model,
  // the tree.
  void DrawScene(int mode);
  void DrawSubAxis();
  void MiddleButtonDown(int x, int y);
  void StartButtonTracking(int mode, int x, int y);
  void StepTracking(int mode, int fromX, int fromY, int toX, int toY);
  void AfterImport(bool refit);
  void HandleCommandLineImport();
  void ImportDroppedFiles(const QList<QUrl>& files);
  void ShowContextMenu(const QPoint& globalPosition);
  QPoint DevicePosition(const QPointF& logical) const;
  CPilvo3DManagerPickObject* PickManager() const;

  CImportPipeline m_pipeline;
  CDialogHost* m_dialogHost = nullptr;  // child object
  CMainFrame* m_frame = nullptr;
  CDialogPickObjectDecision* m_decisionDialog = nullptr;  // child, shown and hidden
  CDialogViewForm* m_viewFormDialog = nullptr;            // child, shown and hidden
  CDialogRotateSlider* m_rotateSliderDialog = nullptr;    // child, shown and hidden
  // The open modeless dialogs by command id, at most one each; a dialog
  // clears its entry when it goes.
  std::map<int, CZtDialogModeless*> m_dialogs;
  std::wstring m_commandLine;
  int m_commandLineStage = 0;  // 0 none, 1 posted, 2 ready (repainted once), 3 done
};
