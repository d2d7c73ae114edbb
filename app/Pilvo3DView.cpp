/*
 * The main window's 3D view: it draws the scene from the rendering manager and the object tree,
 * turns mouse, wheel and key input into tracking steps, picks and a context menu, and passes file
 * imports to its import pipeline. Settings are loaded in the constructor and saved in the
 * destructor through ProfileAll, which also covers the rendering, pick and temporary-object
 * managers. Tool dialogs reach the view only through a private host object that exposes redraw,
 * clipping planes and the projection grid. Files named on the command line are imported in stages:
 * once the GL context exists one frame is drawn, and the import runs on a later turn of the event
 * loop.
 */
#include "app/Pilvo3DView.h"

#include <GL/gl.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "app/CommandIds.h"
#include "app/CommandTable.h"
#include "app/DialogRotateSlider.h"
#include "app/DialogViewForm.h"
#include "app/DockablePaneObjectTree.h"
#include "app/MainFrame.h"
#include "app/Pilvo3DApp.h"
#include "app/TreeCtrlRenderingObject.h"
#include "app/base/MessageBox.h"
#include "app/base/SettingsStore.h"
#include "app/base/WaitCursor.h"
#include "app/base/ZtDialogModeless.h"
#include "nc/ui/RenderingObjectToolPath.h"
#include "nc/ui/ToolModelRenderingObject.h"
#include "render/DialogPickObjectDecision.h"
#include "render/DialogRenderingObject.h"
#include "render/ManagerRenderingObject.h"
#include "render/ManagerTemporaryObject.h"
#include "render/RenderingObjectAxis.h"
#include "render/RenderingObjectModel.h"

namespace {

// clang-format off
const wchar_t* const kKeyHelpLines[] = {
    L" F5　　　　 ：回転中心設定\n",   L" F6　　　　 ：描画中心設定\n",   L" F7　　　　 ：描画倍率設定\n",
    L" F8　　　　 ：ビューアジャスト\n", L" F9　　　　 ：要素上任意点ピック\n", L" Alt +(数字)：ビュー状態保存\n",
    L" Ctrl+(数字)：ビュー状態復元\n",  L" 十字キー　 ：回転\n",             L" テンキー　 ：パン\n",
    L" PgUp/PgDn　：ズーム\n",          L" Ctrl+Z　　 ：上面図\n",           L" Alt+Z　　　：下面図\n",
    L" Alt+Y　　  ：正面図\n",          L" Ctrl+Y　　 ：背面図\n",           L" Alt+X　　  ：左面図\n",
    L" Ctrl+X　　 ：右面図\n",
};
// clang-format on

// clang-format off
const wchar_t* const kMouseHelpLines[] = {
    L" 左ボタンドラッグ　：回転\n",           L" 中ボタンドラッグ　：パン\n",
    L" 右ボタンクリック　：コンテキストメニュー\n", L" 右ボタンクリック　：ピック\n",
    L" 左右ボタンドラッグ：パン\n",           L" マウスホイール　　：ズーム\n",
};
// clang-format on

const wchar_t kNoObject[] = L"オブジェクトが存在しません。";

}  // namespace

// Joins the key lines into one text; each line already ends in a newline. The constructor shows it
// in the top left corner.
std::wstring CPilvo3DView::KeyHelpText() {
  std::wstring text;
  for (const wchar_t* line : kKeyHelpLines) text += line;
  return text;
}

// Joins the mouse lines the same way; the constructor shows the result in the top right corner.
std::wstring CPilvo3DView::MouseHelpText() {
  std::wstring text;
  for (const wchar_t* line : kMouseHelpLines) text += line;
  return text;
}

namespace {

// The view as its tool dialogs see it.
class CViewDialogHost final : public CDialogHost {
public:
  explicit CViewDialogHost(CPilvo3DView* view) : CDialogHost(view), m_view(view) {}
  void Redraw() override { m_view->update(); }
  // Builds the settings from the view's three fields on every call, so a dialog sees the current
  // values rather than those from when it opened.
  CProjectionAreaSettings ProjectionAreaSettings() const override {
    CProjectionAreaSettings settings;
    settings.specifiedGridSize = m_view->projectionGridSizeGiven;
    settings.divisionCount = m_view->projectionDivisionCount;
    settings.gridSize = m_view->projectionGridSize;
    return settings;
  }
  bool MakeDrawingCurrent() override { return m_view->MakeDrawingCurrent(); }
  // Only kCrossSection sets the cross-section flag; every other group value sets the user clipping
  // flag.
  void SetClippingActive(ClipGroup group, bool active) override {
    (group == ClipGroup::kCrossSection ? m_view->clipping.crossSectionActive
                                       : m_view->clipping.userClippingActive) = active;
  }
  // An index outside 0..kPlaneCount-1 is ignored, so a dialog can never write outside the plane
  // arrays.
  void SetClipPlane(int index, bool set, const CZtClipPlane& plane) override {
    if (!ValidPlane(index)) return;
    m_view->clipping.clipPlaneSet[index] = set;
    m_view->clipping.clipPlanes[index] = plane;
  }
  void SetClipPlaneSet(int index, bool set) override {
    if (ValidPlane(index)) m_view->clipping.clipPlaneSet[index] = set;
  }
  // For a valid index the plane is copied out even when it is not set; the return value tells
  // whether it is set. A bad index leaves the plane untouched and returns false.
  bool GetClipPlane(int index, CZtClipPlane& plane) const override {
    if (!ValidPlane(index)) return false;
    plane = m_view->clipping.clipPlanes[index];
    return m_view->clipping.clipPlaneSet[index];
  }
  bool LoadPartModel(const std::wstring& path, std::unique_ptr<CZtModel>& model) override {
    return m_view->Pipeline().LoadPartModel(path, model);
  }
  std::wstring ModelFilterText() const override { return m_view->Pipeline().ModelFilterText(); }

private:
  static bool ValidPlane(int index) { return index >= 0 && index < COpenGLClipPlanes::kPlaneCount; }

  CPilvo3DView* m_view;
};

}  // namespace

// The order matters: the pipeline callbacks are bound before plugins are discovered, the NC checks
// are built from those plugins, and only then are the settings loaded.
CPilvo3DView::CPilvo3DView(QWidget* parent)
    : COpenGLUtilView(parent), m_dialogHost(new CViewDialogHost(this)) {
  setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  m_decisionDialog = new CDialogPickObjectDecision(this);
  // Commands from the view-form dialog go through the frame once AttachFrame has run, so the
  // frame's action handling applies; before that they go straight to the view's OnCommand.
  m_viewFormDialog = new CDialogViewForm(this, [this](int id) {
    if (m_frame)
      m_frame->TriggerCommand(id);
    else
      OnCommand(id);
  });
  m_rotateSliderDialog = new CDialogRotateSlider(this);
  if (CPilvo3DManagerPickObject* picks = PickManager()) picks->SetHost(this);

  m_pipeline.afterImport = [this](bool refit) { AfterImport(refit); };
  m_pipeline.makeDrawingCurrent = [this] { return MakeContextCurrent(); };
  // Must come before InstallNcChecks, which builds the checks from the discovered plugins' NC
  // check list.
  m_pipeline.DiscoverPlugins();
  // The checks join the template before the settings load, so that their
  // stored reference values are read.
  InstallNcChecks();
  // Loads the view's, the pipeline's and the three managers' settings.
  ProfileAll(false);

  // Corner texts: key help, mouse help and the program version in the bottom right.
  SetSystemText(COGLJTextField::TFP_LEFTTOP, KeyHelpText().c_str());
  SetSystemText(COGLJTextField::TFP_RIGHTTOP, MouseHelpText().c_str());
  SetSystemText(COGLJTextField::TFP_RIGHTBOTTOM, CPilvo3DApp::VersionText().toStdWString().c_str());
}

// Saves all settings first, then resets the pick mode to 0. It detaches from the pick manager only
// if it is still the host, so a view registered later keeps its own registration. Plugins are
// unloaded last, after the dialogs that may use them.
CPilvo3DView::~CPilvo3DView() {
  ProfileAll(true);
  if (CPilvo3DManagerPickObject* picks = PickManager()) {
    picks->SetPickMode(0);
    if (picks->GetHost() == this) picks->SetHost(nullptr);
  }
  // std::exchange nulls each map entry as its dialog is deleted.
  for (auto& [id, dialog] : m_dialogs) delete std::exchange(dialog, nullptr);
  m_pipeline.UnloadPlugins();
}

// Sets the frame as owner of import progress, wires its drop, recent-file and redraw signals to
// this view, and pushes the current recent-file list at once; later changes arrive through the
// pipeline callback.
void CPilvo3DView::AttachFrame(CMainFrame* frame) {
  m_frame = frame;
  CImportPipeline::SetProgressOwner(frame);
  connect(frame, &CMainFrame::filesDropped, this, &CPilvo3DView::ImportDroppedFiles);
  connect(frame, &CMainFrame::recentFileChosen, this,
          [this](int index) { m_pipeline.ImportRecentFile(index); });
  connect(frame, &CMainFrame::viewRedrawRequested, this, qOverload<>(&CPilvo3DView::update));
  m_pipeline.recentFilesChanged = [frame](const QStringList& files) { frame->SetRecentFiles(files); };
  // Opens the code list for the tool path in the tree pane; nothing happens when the frame has no
  // tree pane.
  m_pipeline.showCodeList = [frame](CRenderingObjectToolPath* toolPath) {
    if (CDockablePaneObjectTree* pane = frame->ObjectTreePane())
      pane->OpenObjectDialog(cmd::kTreeCodeList, toolPath);
  };
  frame->SetRecentFiles(m_pipeline.RecentFiles());
}

// May be null; every caller in this file checks it.
CTreeCtrlRenderingObject* CPilvo3DView::Tree() const { return CTreeCtrlRenderingObject::OfScene(); }

// Null when no pick manager exists or when it is not the Pilvo3D kind.
CPilvo3DManagerPickObject* CPilvo3DView::PickManager() const {
  return dynamic_cast<CPilvo3DManagerPickObject*>(CManagerPickObject::GetInstance());
}

// Returns null for an unknown id or for a command without a dialog, and OnCommand then falls
// through to RunCommand. Indexing the map creates a null slot on first use.
CZtDialogModeless* CPilvo3DView::OpenDialog(int id) {
  const CCommand* command = FindCommand(id);
  if (!command || !command->dialog) return nullptr;
  // Entries of a std::map stay where they are, so the dialog can clear its own.
  return CZtDialogModeless::Open(m_dialogs[id], [this, command] { return command->dialog(*this); });
}

// Uses find, which does not insert, so a lookup never adds empty slots. It returns null for a
// dialog never opened or already cleared.
CZtDialogModeless* CPilvo3DView::DialogOf(int id) const {
  const auto found = m_dialogs.find(id);
  return found == m_dialogs.end() ? nullptr : found->second;
}

// ---- settings ---------------------------------------------------------------

void CPilvo3DView::Profile(bool save) {
  // Each value is read into a local and kept only when it is in range; on save the locals carry
  // the current values out unchanged.
  COpenGLUtilView::Profile(save);
  m_pipeline.Profile(save);
  CProfileSection profile(save, QStringLiteral("Pilvo3DView"));
  profile.Bool(QStringLiteral("CalcProjectionTerritorySpecifiedGridSize"), projectionGridSizeGiven);
  int32_t divisions = projectionDivisionCount;
  profile.Int(QStringLiteral("CalcProjectionTerritoryDivisionCount"), divisions);
  // For example, a stored division count of 1 or 0 is dropped and the current count stays.
  if (divisions >= 2) projectionDivisionCount = divisions;
  double gridSize = projectionGridSize;
  profile.Double(QStringLiteral("CalcProjectionTerritoryGridSize"), gridSize);
  if (gridSize > 0.0) projectionGridSize = gridSize;
  for (int button = 0; button < 3; ++button) {
    int32_t mode = trackingModeOfButton[button];
    profile.Int(QStringLiteral("TrackingMode_MouseButton[%1]").arg(button), mode);
    // A mode the view does not know is not trusted.
    if (mode >= kTrackNone && mode <= kTrackZoom) trackingModeOfButton[button] = mode;
  }
  // Corner 0 hides the sub axis; DrawSubAxis draws only for corners 1 to 4.
  int32_t corner = subAxisPosition;
  profile.Int(QStringLiteral("SubAxisPos"), corner);
  if (corner >= 0 && corner <= 4) subAxisPosition = corner;
}

// Does nothing when the rendering manager is absent or its default tool path is not a
// CRenderingObjectToolPath.
void CPilvo3DView::InstallNcChecks() {
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  auto* toolPathDefault =
      manager ? dynamic_cast<CRenderingObjectToolPath*>(manager->toolPathDefault.get()) : nullptr;
  if (toolPathDefault) toolPathDefault->checks = MakeNcCheckItems(m_pipeline.Plugins().ncCheckPlugins);
}

// The settings store is synced only when saving.
void CPilvo3DView::ProfileAll(bool save) {
  Profile(save);
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance()) manager->Profile(save);
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->Profile(save);
  if (CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance()) temporary->Profile(save);
  if (save) settingsstore::Sync();
}

// ---- drawing ----------------------------------------------------------------

void CPilvo3DView::initializeGL() {
  COpenGLUtilView::initializeGL();
  // A command-line import posted before the context existed returned early, so it is posted again
  // now that GL is ready.
  if (m_commandLineStage == 1) QTimer::singleShot(0, this, &CPilvo3DView::HandleCommandLineImport);
}

// Name 0 is loaded first, so hits on the main axis carry 0 as their first name. ResolveHitObject
// relies on this. The axis and tool model are drawn before clipping is enabled, and every plane is
// disabled after the tree so that later drawing is unclipped.
void CPilvo3DView::DrawScene(int mode) {
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (!manager) return;
  glLoadName(0);
  manager->mainAxis->Render(mode, false);
  // The tool model is drawn only while its dialog is open, never clipped.
  if (manager->toolModel && DialogOf(cmd::kToolModel)) manager->toolModel->Render(mode);
  clipping.Enable();
  if (CTreeCtrlRenderingObject* tree = Tree()) tree->DrawAll(mode);
  COpenGLClipPlanes::DisableAll();
}

// The pass order is scene, temporary objects, picks, then labels, temporary texts, scales and the
// sub axis on top.
void CPilvo3DView::RenderScene() {
  CManagerTemporaryObject* temporary = CManagerTemporaryObject::GetInstance();
  DrawScene(kRenderDraw);
  if (temporary) temporary->Render();
  if (CManagerPickObject* picks = CManagerPickObject::GetInstance()) picks->RenderPicks();
  // Texts after all geometry: nothing drawn later in the scene covers them.
  DrawScene(kRenderLabel);
  if (temporary) temporary->RenderTexts();
  DrawScales();
  DrawSubAxis();
}

// Only the scene is drawn for selection; temporary objects, picks, scales and the sub axis cannot
// be hit.
void CPilvo3DView::RenderForPick() { DrawScene(kRenderSelect); }

// Places a small axis in a corner, in pixel units around the view centre. For example, with
// w=1000, h=720, length 50 and font size 12, d=67, giving left −433, right 433, top 293 and bottom
// −305. Corner 1 is top left, 2 bottom left, 3 top right and 4 bottom right; entry 0 is unused.
void CPilvo3DView::DrawSubAxis() {
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (!manager || subAxisPosition < 1 || subAxisPosition > 4 || viewWidth <= 0 || viewHeight <= 0) return;
  CRenderingObjectAxis* axis = manager->subAxis;
  const float w = static_cast<float>(viewWidth), h = static_cast<float>(viewHeight);
  const float length = axis->length;
  const float d = axis->fontSize + length + 5.0f;
  const float left = d - w / 2, right = w / 2 - d, top = h / 2 - d, bottom = length + 5.0f - h / 2;
  const float cornerX[5] = {0, left, left, right, right};
  const float cornerY[5] = {0, top, bottom, top, bottom};

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The depth range from nearPlane to nearPlane+2·length+10 encloses the axis placed at depth
  // nearPlane+length+5, with length+5 to spare on each side.
  glOrtho(-w / 2, w / 2, -h / 2, h / 2, nearPlane, nearPlane + 2 * length + 10);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(cornerX[subAxisPosition], cornerY[subAxisPosition], -(length + nearPlane + 5.0f));
  // The view's rotation without its translation.
  float rotation[16];
  // objectXform is an OpenGL column-major matrix, so elements 12 to 14 hold the translation;
  // zeroing them keeps only the rotation.
  std::memcpy(rotation, objectXform, sizeof rotation);
  rotation[12] = rotation[13] = rotation[14] = 0.0f;
  glMultMatrixf(rotation);
  // Depth test and lighting are turned off so the axis draws over the scene; the attribute push
  // and pop restores them.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  axis->RenderPoints(kRenderDraw);
  axis->RenderLines(kRenderDraw);
  axis->RenderFaces(kRenderDraw, false);
  axis->RenderLabels(kRenderDraw);
  glPopAttrib();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
}

// ---- picking ----------------------------------------------------------------

void CPilvo3DView::ProcessHits(std::vector<CPickInformation> hits, int x, int y) {
  if (CPilvo3DManagerPickObject* picks = PickManager())
    picks->ProcessHits(std::move(hits), x, y, pickRegionSize);
}

// Returns null when there are no names. A hit whose first name is 0 and second is kKindAxis is the
// main axis; otherwise the first name is looked up as a tree object id.
CRenderingObject* CPilvo3DView::ResolveHitObject(const CPickInformation& hit) {
  if (hit.nameCount == 0) return nullptr;
  CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance();
  if (manager && hit.names[0] == 0 && hit.nameCount >= 2 && hit.names[1] == static_cast<uint32_t>(kKindAxis))
    return manager->mainAxis;
  CTreeCtrlRenderingObject* tree = Tree();
  return tree ? tree->FindObjectById(static_cast<int>(hit.names[0])) : nullptr;
}

CRenderingObject* CPilvo3DView::FindModelOfChild(CRenderingObject* child) {
  CTreeCtrlRenderingObject* tree = Tree();
  return tree ? tree->FindModelOfChild(child) : nullptr;
}

void CPilvo3DView::ShowDecisionDialog() {
  if (!m_decisionDialog) return;
  m_decisionDialog->show();
  m_decisionDialog->raise();
}

void CPilvo3DView::HideDecisionDialog() {
  if (m_decisionDialog) m_decisionDialog->hide();
}

// In pick mode 1 the picked object's tree item becomes the only selection. When at least four
// names exist, the fourth is the element index the code list is given. The signal is emitted for
// every mode.
void CPilvo3DView::PicksChanged(int mode, const CPickObject* changed) {
  if (mode == 1 && changed && changed->renderingObject) {
    CRenderingObject* object = changed->renderingObject;
    if (CTreeCtrlRenderingObject* tree = Tree())
      if (QTreeWidgetItem* item = tree->FindItem(object)) tree->SelectOnly(item);
    // A picked move shows its line in the tool path's open code list.
    const CPickInformation& hit = changed->information;
    if (hit.nameCount >= 4 && object->GetKind() == kKindToolPath)
      if (CDialogRenderingObject* codeList = object->FindDialog(kDialogCodeList))
        codeList->OnElementPicked(static_cast<int>(hit.names[3]));
  }
  emit m_dialogHost->picksChanged(mode);
}

// ---- fitting and commands ------------------------------------------------------

bool CPilvo3DView::FitZoom() {
  CTreeCtrlRenderingObject* tree = Tree();
  TZtVector3<float> min, max;
  if (!tree || !tree->GetSceneExtents(min, max)) return false;
  const double size = (ToDouble(max) - ToDouble(min)).Length();
  if (size > 0.0) {
    double zoom = std::min(viewWidth, viewHeight) / size;
    if (zoom > 1.0) zoom = std::floor(zoom);
    MakeContextCurrent();
    SetRenderingRate(static_cast<float>(zoom));
  }
  return true;
}

// Moves the drawing centre to the middle of the scene box, converted into view space.
void CPilvo3DView::CenterOnScene() {
  CTreeCtrlRenderingObject* tree = Tree();
  TZtVector3<float> min, max;
  if (!tree || !tree->GetSceneExtents(min, max)) return;
  MakeContextCurrent();
  SetRenderingCenter(ToViewSpace((min + max) * 0.5f));
}

// The far plane is nearPlane plus ten times the box diagonal; for example, near 1 and diagonal 200
// give 2001.
void CPilvo3DView::FitFarPlane() {
  CTreeCtrlRenderingObject* tree = Tree();
  TZtVector3<float> min, max;
  if (!tree || !tree->GetSceneExtents(min, max)) return;
  const double size = (ToDouble(max) - ToDouble(min)).Length();
  if (size <= 0.0) return;
  farPlane = static_cast<float>(nearPlane + 10.0 * size);
  // Without a context the next initialisation sets the matrices up.
  if (!MakeContextCurrent()) return;
  RebuildProjection();
  SetupModelView();
}

// The zoom, centre and rotation centre move only when the pipeline asks for a refit, but the far
// plane is refitted after every import to cover the scene as it now is.
void CPilvo3DView::AfterImport(bool refit) {
  CTreeCtrlRenderingObject* tree = Tree();
  TZtVector3<float> min, max;
  if (refit && tree && tree->GetSceneExtents(min, max)) {
    FitZoom();
    CenterOnScene();
    rotationCenter = (min + max) * 0.5f;
  }
  FitFarPlane();
  update();
}

// FitZoom and CenterOnScene do nothing without extents, so with an empty scene only the message
// appears.
void CPilvo3DView::ViewAdjust() {
  FitZoom();
  CenterOnScene();
  CTreeCtrlRenderingObject* tree = Tree();
  TZtVector3<float> min, max;
  if (!tree || !tree->GetSceneExtents(min, max)) {
    ShowMessage(std::wstring(kNoObject));
    return;
  }
  rotationCenter = (min + max) * 0.5f;
  FitFarPlane();
  update();
}

// The rotation and drawing centres return to the origin after the objects are deleted.
void CPilvo3DView::CloseAll() {
  CWaitCursor wait;
  // The objects free their display lists in the view's context.
  const bool haveContext = MakeContextCurrent();
  if (CTreeCtrlRenderingObject* tree = Tree()) tree->DeleteAll();
  rotationCenter = {0.0f, 0.0f, 0.0f};
  renderingCenter = ToViewSpace({0.0f, 0.0f, 0.0f});
  if (haveContext) SetupModelView();
  update();
}

QByteArray CPilvo3DView::CaptureBitmap() { return BitmapOf(grabFramebuffer()); }

// Builds a 40-byte little-endian bitmap info header with 24-bit pixels followed by the rows. The
// fields left at zero include compression, meaning uncompressed. A positive height means the rows
// are stored bottom-up.
QByteArray CPilvo3DView::BitmapOf(const QImage& image) {
  const QImage frame = image.convertToFormat(QImage::Format_RGB888);
  const int w = frame.width(), h = frame.height();
  const int roundedWidth = (w + 3) / 4 * 4;
  // For example, a width of 5 gives 15 bytes per row, padded to 16.
  const int stride = (w * 3 + 3) / 4 * 4;  // rows as read with 4-byte pack alignment
  const int imageSize = h * 3 * roundedWidth;
  QByteArray bitmap(40 + imageSize, '\0');
  auto* header = reinterpret_cast<uint8_t*>(bitmap.data());
  const auto put32 = [header](int offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) header[offset + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(w));
  put32(8, static_cast<uint32_t>(h));
  header[12] = 1;   // planes
  header[14] = 24;  // bits per pixel
  put32(20, static_cast<uint32_t>(imageSize));
  uint8_t* pixels = header + 40;
  for (int row = 0; row < h; ++row) {
    // Source rows are read from the bottom, and each pixel's RGB is written as BGR.
    const uchar* source = frame.constScanLine(h - 1 - row);  // bottom row first
    uint8_t* target = pixels + static_cast<size_t>(row) * stride;
    for (int x = 0; x < w; ++x) {
      target[3 * x + 0] = source[3 * x + 2];  // blue, green, red
      target[3 * x + 1] = source[3 * x + 1];
      target[3 * x + 2] = source[3 * x + 0];
    }
  }
  return bitmap;
}

// The clipboard gets the image both as Qt image data and as image/bmp made from the same grab.
void CPilvo3DView::Capture() {
  // One frame for both forms: every repaint draws new frame statistics.
  const QImage frame = grabFramebuffer().convertToFormat(QImage::Format_RGB888);
  auto* data = new QMimeData;
  data->setImageData(frame);
  data->setData(QStringLiteral("image/bmp"), BitmapOf(frame));
  QGuiApplication::clipboard()->setMimeData(data);
}

void CPilvo3DView::ShowStandardView(int which) {
  MakeContextCurrent();
  ApplyViewDirection(which);
  update();
}

void CPilvo3DView::ShowViewState(int slot) {
  MakeContextCurrent();
  RestoreViewState(slot);
  update();
}

// The pick mode is set to 0 and back to its previous value, so the current mode is entered again
// with the new flag.
void CPilvo3DView::TogglePickPointOnElement() {
  if (CPilvo3DManagerPickObject* picks = PickManager()) {
    picks->enablePickPointOnElement = !picks->enablePickPointOnElement;
    const int previous = picks->SetPickMode(0);
    picks->SetPickMode(previous);
  }
  update();
}

bool CPilvo3DView::PicksPointOnElement() const {
  const CPilvo3DManagerPickObject* picks = PickManager();
  return picks && picks->enablePickPointOnElement;
}

void CPilvo3DView::SetShading(int mode) {
  if (CManagerRenderingObject* manager = CManagerRenderingObject::GetInstance()) {
    MakeContextCurrent();
    manager->SetShadingMode(mode);
  }
  update();
}

// A command with a dialog only opens its dialog; all other commands go to the command table.
bool CPilvo3DView::OnCommand(int id) {
  if (OpenDialog(id)) return true;
  return RunCommand(*this, id);
}

// Commands with a dialog are always enabled.
bool CPilvo3DView::OnUpdateCommand(int id, CCommandState& state) {
  const CCommand* command = FindCommand(id);
  if (command && command->dialog) {
    state.enabled = true;
    return true;
  }
  return CommandStateOf(*this, id, state);
}

// ---- command line and drops ------------------------------------------------------

void CPilvo3DView::PostCommandLineImport(const std::wstring& line) {
  m_commandLine = line;
  m_commandLineStage = 1;
  QTimer::singleShot(0, this, &CPilvo3DView::HandleCommandLineImport);
}

// Both the timer and initializeGL may post this handler; stage 3 makes the import run only once.
void CPilvo3DView::HandleCommandLineImport() {
  if (m_commandLineStage == 0 || m_commandLineStage == 3) return;
  if (!IsOpenGLInitialized()) return;  // initializeGL posts it again
  if (m_commandLineStage == 1) {
    // Ready: draw once so that the window shows before the import starts.
    m_commandLineStage = 2;
    update();
    QTimer::singleShot(0, this, &CPilvo3DView::HandleCommandLineImport);
    return;
  }
  m_commandLineStage = 3;
  std::vector<std::wstring> arguments = SplitCommandLine(m_commandLine);
  // The first argument is the program, so it is removed.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  m_pipeline.ImportFiles(arguments, CImportPipeline::kDispatchAutomatic);
}

void CPilvo3DView::ImportDroppedFiles(const QList<QUrl>& files) {
  std::vector<std::wstring> paths;
  for (const QUrl& url : files) paths.push_back(WidePathOfUrl(url));
  m_pipeline.ImportFiles(paths, CImportPipeline::kDispatchAutomatic);
}

void CPilvo3DView::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only local files are kept. The drop is accepted even when none remain, and the import then gets
// an empty list.
void CPilvo3DView::dropEvent(QDropEvent* event) {
  QList<QUrl> files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url;
  event->acceptProposedAction();
  ImportDroppedFiles(files);
}

// ---- mouse and keys -----------------------------------------------------------------

QPoint CPilvo3DView::DevicePosition(const QPointF& logical) const {
  return {ToDevicePixels(logical.x()), ToDevicePixels(logical.y())};
}

// Any tracking already running ends first, so two buttons never track at once.
void CPilvo3DView::StartButtonTracking(int mode, int x, int y) {
  EndTracking();
  BeginTracking(mode, x, y);
}

// Handles the middle button or left and right pressed together. A visible decision dialog takes
// the click as its decision; in pick modes 12, 13 and 41 to 44 with picks present, OK is signalled
// on a queued call after this event. Tracking then starts with the second button's mode.
void CPilvo3DView::MiddleButtonDown(int x, int y) {
  moved = true;
  EndTracking();
  CPilvo3DManagerPickObject* picks = PickManager();
  if (m_decisionDialog && m_decisionDialog->isVisible()) {
    m_decisionDialog->Decide();
  } else if (picks && !picks->picks.empty()) {
    // The modes whose dialog takes a middle click as its OK.
    const int mode = picks->GetPickMode();
    if (mode == 12 || mode == 13 || (mode >= 41 && mode <= 44))
      QMetaObject::invokeMethod(
          m_dialogHost, [host = m_dialogHost, mode] { emit host->middleClickOk(mode); },
          Qt::QueuedConnection);
  }
  StartButtonTracking(trackingModeOfButton[1], x, y);
}

// The moved flag is cleared only by a right press and set by every other press, drag or wheel
// step. A right release with moved still false counts as a click.
void CPilvo3DView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = DevicePosition(event->position());
  switch (event->button()) {
    case Qt::LeftButton:
      moved = true;
      if (event->buttons() & Qt::RightButton)
        MiddleButtonDown(p.x(), p.y());
      else
        StartButtonTracking(trackingModeOfButton[0], p.x(), p.y());
      break;
    case Qt::MiddleButton:
      MiddleButtonDown(p.x(), p.y());
      break;
    case Qt::RightButton:
      moved = false;
      if (event->buttons() & Qt::LeftButton)
        MiddleButtonDown(p.x(), p.y());
      else
        StartButtonTracking(trackingModeOfButton[2], p.x(), p.y());
      break;
    default:
      break;
  }
  event->accept();
}

void CPilvo3DView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = DevicePosition(event->position());
  if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
    moved = true;
    EndTracking();
  } else if (event->button() == Qt::RightButton) {
    EndTracking();
    if (!moved) {
      // A click picks what lies under it.  The scene draws for selection
      // only what the pick mask asks for, so in pick mode 0, or over nothing
      // pickable, there is no hit and the context menu opens instead.
      if (Pick(p.x(), p.y()) > 0)
        update();
      else
        ShowContextMenu(event->globalPosition().toPoint());
    }
  }
  event->accept();
}

void CPilvo3DView::mouseMoveEvent(QMouseEvent* event) {
  if (trackingMode != kTrackNone) {
    moved = true;
    const QPoint p = DevicePosition(event->position());
    MakeContextCurrent();
    Track(p.x(), p.y());
  }
  event->accept();
}

// Picks in mode 1, the mode PicksChanged turns into a tree selection, then restores the previous
// pick mode whether or not anything was hit.
void CPilvo3DView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  CPilvo3DManagerPickObject* picks = PickManager();
  if (!picks) return;
  const QPoint p = DevicePosition(event->position());
  const int previous = picks->SetPickMode(1);
  if (Pick(p.x(), p.y()) > 0) {
    update();
    if (CTreeCtrlRenderingObject* tree = Tree()) tree->viewport()->update();
  }
  picks->SetPickMode(previous);
}

// Runs one synthetic drag from one point to another, so the keys and the wheel reuse the tracking
// arithmetic.
void CPilvo3DView::StepTracking(int mode, int fromX, int fromY, int toX, int toY) {
  MakeContextCurrent();
  BeginTracking(mode, fromX, fromY);
  Track(toX, toY);
  EndTracking();
}

// With the decision dialog visible, each 120-unit wheel notch steps the candidate once, opposite
// to the wheel's sign. Otherwise a notch of +120 becomes a zoom drag from (x, y) to (x−40, y−40).
void CPilvo3DView::wheelEvent(QWheelEvent* event) {
  moved = true;
  const int delta = event->angleDelta().y();
  const QPoint p = DevicePosition(event->position());
  CPilvo3DManagerPickObject* picks = PickManager();
  if (m_decisionDialog && m_decisionDialog->isVisible() && picks) {
    picks->StepCandidate(-delta / 120);
    m_decisionDialog->raise();
    update();
  } else {
    StepTracking(kTrackZoom, p.x(), p.y(), p.x() - delta / 3, p.y() - delta / 3);
  }
  // The track view's own wheel step follows.
  COpenGLUtilView::wheelEvent(event);
}

// Keypad digits pan one pixel from the view centre; for example, keypad 8 drags from (cx, cy) to
// (cx, cy−1). PageUp and PageDown are ten-pixel zoom drags, and the arrows call RotateAboutCenter
// with 10 or −10 around the y or x axis. Digits without the keypad modifier fall through to the
// base class.
void CPilvo3DView::keyPressEvent(QKeyEvent* event) {
  const int cx = viewWidth / 2, cy = viewHeight / 2;
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  struct Pan {
    int key, dx, dy;
  } static const pans[] = {{Qt::Key_1, -1, 1}, {Qt::Key_2, 0, 1},   {Qt::Key_3, 1, 1},  {Qt::Key_4, -1, 0},
                           {Qt::Key_6, 1, 0},  {Qt::Key_7, -1, -1}, {Qt::Key_8, 0, -1}, {Qt::Key_9, 1, -1}};
  const int key = event->key();
  if (keypad) {
    for (const Pan& pan : pans)
      if (key == pan.key) {
        StepTracking(kTrackPan, cx, cy, cx + pan.dx, cy + pan.dy);
        return;
      }
  }
  switch (key) {
    case Qt::Key_PageUp:
      StepTracking(kTrackZoom, cx, cy, cx - 10, cy - 10);
      return;
    case Qt::Key_PageDown:
      StepTracking(kTrackZoom, cx, cy, cx + 10, cy + 10);
      return;
    case Qt::Key_Left:
      MakeContextCurrent();
      RotateAboutCenter(-10, 0, 1, 0);
      update();
      return;
    case Qt::Key_Right:
      MakeContextCurrent();
      RotateAboutCenter(10, 0, 1, 0);
      update();
      return;
    case Qt::Key_Up:
      MakeContextCurrent();
      RotateAboutCenter(-10, 1, 0, 0);
      update();
      return;
    case Qt::Key_Down:
      MakeContextCurrent();
      RotateAboutCenter(10, 1, 0, 0);
      update();
      return;
    default:
      COpenGLUtilView::keyPressEvent(event);
  }
}

// Accepted without a menu so that it does not open twice; the menu is shown from the right
// button's release.
void CPilvo3DView::contextMenuEvent(QContextMenuEvent* event) {
  // The right button's release decides (it may be a pick or a drag).
  event->accept();
}

// Each command's enabled state comes from the view's own update handler, or from the frame's
// action when the view does not handle it. The chosen command goes through the frame when one is
// attached.
void CPilvo3DView::ShowContextMenu(const QPoint& globalPosition) {
  QMenu menu(this);
  for (const int id : {cmd::kRotationCenter, cmd::kRenderingCenter, cmd::kRenderingRate, cmd::kViewAdjust}) {
    QAction* action = menu.addAction(FindCommand(id)->Text());
    action->setData(id);
    CCommandState state;
    if (!OnUpdateCommand(id, state) && m_frame)
      state.enabled = m_frame->FindAction(id) && m_frame->FindAction(id)->isEnabled();
    action->setEnabled(state.enabled);
  }
  if (QAction* chosen = menu.exec(globalPosition)) {
    const int id = chosen->data().toInt();
    if (m_frame)
      m_frame->TriggerCommand(id);
    else
      OnCommand(id);
  }
}
