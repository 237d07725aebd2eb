/*
 * Builds, for each view test, a frame window holding a CTabView, then drives it with mouse
 * messages aimed at bead centres and reads bead colours back. SetUp fixes the language pack and
 * app settings first, creates the frame and makes it the app's main window, creates and
 * initialises the view, gives it the tool pane and installs status and alert hooks that record
 * into the fixture. TearDown removes those hooks and the popup-menu hook before the frame goes,
 * since the recording lambdas capture the fixture. Every pointer helper maps a (column, row) cell
 * to its image centre through CellPoint.
 */
#include "tests/view/view_fixture.h"

#include "settings/AppSettings.h"

namespace viewtest {

namespace {
// A function-local static, so the single CWinApp is built on first use and lives for the whole
// test run; each SetUp points its main window at that test's frame.
CWinApp& TestApp() {
  static CWinApp app("view tests");
  return app;
}
}  // namespace

BEGIN_MESSAGE_MAP(CViewTestFrame, CFrameWnd)
ON_COMMAND(32000, OnNew)
ON_COMMAND(32001, OnOpen)
END_MESSAGE_MAP()

void ViewTest::SetUp() {
  pack = std::make_unique<qmtest::LanguagePack>(false);
  // The settings are written before the frame and view are created, so every test starts from the
  // same background, image quality and right-click choice.
  GetAppSettings().m_viewBackgroundColor = 0x808080;
  GetAppSettings().m_advancedImageQuality = 1;
  GetAppSettings().m_rightClickAction = 1;
  frame = new CViewTestFrame();
  ASSERT_TRUE(frame->Create(nullptr, "View", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 520)));
  TestApp().m_pMainWnd = frame;
  view = static_cast<CTabView*>(RUNTIME_CLASS(CTabView)->CreateObject());
  ASSERT_TRUE(
      view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 480), frame, AFX_IDW_PANE_FIRST, nullptr));
  view->OnInitialUpdate();
  view->SetToolSource(&pane);
  // Status texts go to statusTexts, and alerts go to alerts paired with their kind; both lambdas
  // capture this, which is why TearDown clears the hooks first.
  SetViewStatusHooks([this](const CString& t) { statusTexts.push_back(t.GetString()); },
                     [this](const CString& t, int kind) { alerts.emplace_back(t.GetString(), kind); });
  frame->ShowWindow(SW_SHOW);
  QmPumpMessages(200);
}

void ViewTest::TearDown() {
  SetViewStatusHooks(nullptr, nullptr);
  QmSetPopupMenuHook(nullptr);
  TestApp().m_pMainWnd = nullptr;
  // DestroyWindow also takes down the child view; the pump afterwards lets the destroy messages
  // run before the language pack is released.
  if (frame) frame->DestroyWindow();
  QmPumpMessages(50);
  pack.reset();
}

// Installs a design as a test's starting point: the history is cleared so Undo only covers the
// test's own edits, and the repaint is forced and pumped so pixel checks see the new design.
void ViewTest::PutDesign(CPattern design) {
  *view->GetPattern() = design;
  view->ClearEditHistory();
  view->SetColorSet(MakePalette({RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200)}), "test.pal");
  view->SetZoomMode(1);
  view->OnPatternChanged(false);
  view->Invalidate(TRUE);
  view->UpdateWindow();
  QmPumpMessages(200);
}

POINT ViewTest::CellPoint(int column, int row) {
  POINT centre{0, 0};
  SIZE size;
  // MapCellToImage takes the row before the column; the centre is placed against the picture's
  // current drawn rectangle, and the returned size is not used.
  view->GetPattern()->MapCellToImage(row, column, view->GetPatternView()->GetDrawnRect(), centre, size, false);
  return centre;
}

void ViewTest::Press(int column, int row, UINT flags) {
  QmSendMouse(Hwnd(), WM_LBUTTONDOWN, CellPoint(column, row), flags);
}
void ViewTest::Move(int column, int row, UINT flags) {
  QmSendMouse(Hwnd(), WM_MOUSEMOVE, CellPoint(column, row), flags);
}
void ViewTest::Release(int column, int row, UINT flags) {
  QmSendMouse(Hwnd(), WM_LBUTTONUP, CellPoint(column, row), flags);
}
void ViewTest::Drag(int c0, int r0, int c1, int r1) {
  Press(c0, r0);
  // A first move at the starting cell comes before the move to the far cell, so the view sees
  // motion from the press point before the jump.
  Move(c0, r0);
  Move(c1, r1);
  Release(c1, r1);
}
void ViewTest::RightClick(int column, int row, UINT flags) {
  // MK_RBUTTON is added only to the button-down message; the up message carries the caller's flags
  // alone.
  QmSendMouse(Hwnd(), WM_RBUTTONDOWN, CellPoint(column, row), flags | MK_RBUTTON);
  QmSendMouse(Hwnd(), WM_RBUTTONUP, CellPoint(column, row), flags);
  QmPumpMessages(100);
}

int ViewTest::At(int column, int row) {
  const CBead* bead = view->GetPattern()->GetBeadAt(column, row);
  // -2 marks a bead that is missing or not present, kept apart from the colour index that
  // GetColorIndex returns.
  if (!bead || !bead->IsPresent()) return -2;
  return bead->GetColorIndex(*view->GetPattern());
}

}  // namespace viewtest
