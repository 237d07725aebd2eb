/*
 * Builds a gtest fixture for the tool dialogs around one shared CWinApp, a frame window and a
 * CTabView child that takes its tools from the fixture's pane. SetUp saves the ANSI code page,
 * switches to the Russian pack, installs a message-box hook that records texts, and builds and
 * shows the windows. TearDown undoes this in reverse: hooks first, then open tool windows, the
 * frame, the language pack and finally the code page. The helpers build palettes and loom grids,
 * send mouse messages to cell centres, and read bead colour indices and view pixels back.
 * SameBeads compares two designs bead by bead.
 */
#include "tests/dialogs/tooldlg_fixture.h"

#include "platform/base/codepage.h"
#include "platform/base/msgbox.h"
#include "settings/AppSettings.h"
#include "tests/common/modal_hook.h"

namespace tooltest {

namespace {
// The function-local static is built on first use and shared by every test in the process. SetUp
// points its main window at each test's frame, and TearDown clears it again.
CWinApp& TestApp() {
  static CWinApp app("tool dialog tests");
  return app;
}
}  // namespace

// Colour i gets the name "C<i>", its index as the fourth constructor argument, and is marked in
// use. For example, {red, blue} gives C0 at index 0 and C1 at index 1, both in use.
CColorSet MakePalette(const std::vector<COLORREF>& colors) {
  CColorSet set;
  for (size_t i = 0; i < colors.size(); ++i) {
    CString name;
    name.Format("C%d", static_cast<int>(i));
    CPaletteColor c(CRgbTriple::FromColorref(colors[i]), name, 0, static_cast<int>(i), 0, 0);
    c.SetInUse(1);
    set.Append(c);
  }
  return set;
}

// With bead width and height of 1 and no spacer, the layout's width and height are whole bead
// counts. CreateGrid fills the grid with the given colour index.
CPattern MakeDesign(int columns, int rows, int color) {
  CPattern p;
  CGridLayout layout;
  layout.width = static_cast<float>(columns);
  layout.height = static_cast<float>(rows);
  layout.beadWidth = layout.beadHeight = 1.0f;
  layout.spacer = 0.0f;
  layout.format = kFormatLoom;
  p.CreateGrid(layout, color);
  return p;
}

void ToolDialogTest::SetUp() {
  // The code page is kept here because UseLanguage changes it. TearDown puts it back last.
  codePage = GetAnsiCodePage();
  UseLanguage(Russian());
  GetAppSettings().m_viewBackgroundColor = 0x808080;
  GetAppSettings().m_advancedImageQuality = 1;
  // Every message box is answered with the default button for its type, so no box waits for input.
  // Its text is recorded until TakeMessages drains it.
  SetMessageBoxHook([this](const CString& text, const CString&, UINT type) {
    messages.emplace_back(text.GetString());
    return DefaultMessageBoxButton(type);
  });
  frame = new CFrameWnd();
  ASSERT_TRUE(frame->Create(nullptr, "Tool dialogs", WS_OVERLAPPEDWINDOW, CRect(0, 0, 640, 520)));
  // Pointing m_pMainWnd at the frame lets code that looks up the application's main window find
  // this test's frame.
  TestApp().m_pMainWnd = frame;
  // The view comes from its runtime class, not a document template. For that reason
  // OnInitialUpdate is called by hand after Create.
  view = static_cast<CTabView*>(RUNTIME_CLASS(CTabView)->CreateObject());
  ASSERT_TRUE(
      view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 480), frame, AFX_IDW_PANE_FIRST, nullptr));
  view->OnInitialUpdate();
  view->SetToolSource(&pane);
  frame->ShowWindow(SW_SHOW);
  // Pumping lets the show and layout messages run before the test body starts.
  QmPumpMessages(100);
}

void ToolDialogTest::TearDown() {
  // Both hooks are cleared before any window closes. Closing can raise boxes or dialogs, and the
  // message hook's lambda captures this.
  qmtest::SetModalHook(nullptr);
  SetMessageBoxHook({});
  // Tool windows still open go first, as when the program closes.
  for (int slot = 0; slot < CTabView::kToolSlotCount; ++slot) {
    // The null check on view covers a SetUp that failed before the view was created. Slots with no
    // window, or with a window already gone, are skipped.
    CWnd* window = view ? view->GetToolWindow(static_cast<CTabView::ToolSlot>(slot)) : nullptr;
    if (window && window->GetSafeHwnd()) window->DestroyWindow();
  }
  // The main-window pointer is cleared before the frame is destroyed, so the app never holds a
  // pointer to a dead frame.
  TestApp().m_pMainWnd = nullptr;
  if (frame) frame->DestroyWindow();
  QmPumpMessages(50);
  // The pack is released while its own code page is still active. Only after that is the saved
  // code page restored.
  pack.reset();
  SetAnsiCodePage(codePage);
}

void ToolDialogTest::UseLanguage(bool russian) {
  // Window texts are taken in the pack's code page.
  SetAnsiCodePage(russian ? 1251 : 1252);
  // The reset runs before make_unique, so the old pack is destroyed before the new one is built.
  // Two packs are never alive at once.
  pack.reset();
  pack = std::make_unique<qmtest::LanguagePack>(russian);
}

void ToolDialogTest::PutDesign(const CPattern& design, const std::vector<COLORREF>& colors) {
  ShowDesign(view, design, MakePalette(colors), "test.pal");
}

POINT ToolDialogTest::CellPoint(int column, int row) { return CellCentre(view, column, row); }

// Mouse messages go straight to the view's window at the centre of the given cell, carrying the
// caller's key and button flags.
void ToolDialogTest::Press(int column, int row, UINT flags) {
  QmSendMouse(view->GetSafeHwnd(), WM_LBUTTONDOWN, CellPoint(column, row), flags);
}
void ToolDialogTest::Move(int column, int row, UINT flags) {
  QmSendMouse(view->GetSafeHwnd(), WM_MOUSEMOVE, CellPoint(column, row), flags);
}
void ToolDialogTest::Release(int column, int row, UINT flags) {
  QmSendMouse(view->GetSafeHwnd(), WM_LBUTTONUP, CellPoint(column, row), flags);
}
// A drag is a press, one move on the start cell, one move on the end cell, then a release there.
// No cells in between get a move.
void ToolDialogTest::Drag(int c0, int r0, int c1, int r1) {
  Press(c0, r0);
  Move(c0, r0);
  Move(c1, r1);
  Release(c1, r1);
}

// Returns -2 when there is no bead or it is not present, so such a cell is told apart from a real
// colour index.
int ToolDialogTest::At(int column, int row) {
  const CBead* bead = view->GetPattern()->GetBeadAt(column, row);
  if (!bead || !bead->IsPresent()) return -2;
  return bead->GetColorIndex(*view->GetPattern());
}

// Pending paint messages are pumped first, so the pixel read reflects the latest state of the
// view.
COLORREF ToolDialogTest::PixelAt(int column, int row) {
  QmPumpMessages(50);
  return ViewPixel(view, column, row);
}

// The swap leaves messages empty, so each call returns only the texts recorded since the call
// before it.
std::vector<std::string> ToolDialogTest::TakeMessages() {
  std::vector<std::string> out;
  out.swap(messages);
  return out;
}

::testing::AssertionResult SameBeads(const CPattern& a, const CPattern& b) {
  // Grid sizes are checked first, and a mismatch fails with a message such as "grid 3x2 vs 4x2".
  if (a.GetColumnCount() != b.GetColumnCount() || a.GetRowCount() != b.GetRowCount())
    return ::testing::AssertionFailure() << "grid " << a.GetColumnCount() << "x" << a.GetRowCount() << " vs "
                                         << b.GetColumnCount() << "x" << b.GetRowCount();
  const auto& x = a.GetBeadArray();
  const auto& y = b.GetBeadArray();
  // Walks a's bead array and compares presence and colour index at each position, each index taken
  // against its own pattern. The first index that differs is reported.
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].m_present != y[i].m_present || x[i].GetColorIndex(a) != y[i].GetColorIndex(b))
      return ::testing::AssertionFailure() << "bead " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tooltest
