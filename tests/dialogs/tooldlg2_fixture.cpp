/*
 * Sets up one shared fixture for the tool-window tests: a process-wide CWinApp, a frame holding a
 * CTabView, and a message-box hook that records each box's text and answers with the box's default
 * button. It also holds helpers that turn strings of digits into designs and back. SetUp must run
 * before any helper, since they all go through `view`. TearDown clears the modal hook, detaches
 * the frame from the app and destroys it, then drops the message-box hook and the language pack.
 */
#include "tests/dialogs/tooldlg2_fixture.h"

#include "tests/dialogs/tooldlg_fixture.h"

#include "core/FrameServices.h"
#include "image/ImageView.h"
#include "platform/base/msgbox.h"
#include "platform/wnd/host.h"
#include "settings/AppSettings.h"
#include "tools/dialogshots/DialogShots.h"
#include "view/ViewHooks.h"
#include "tests/common/modal_hook.h"

namespace tool2test {

namespace {
// A function-local static, so one application object is built on first use and lasts for the whole
// run; each test hangs its own frame on it.
CWinApp& TestApp() {
  static CWinApp app("tool dialog tests");
  return app;
}
}  // namespace

// Each string is one row of beads. A '.' removes the bead and a digit sets that colour index. For
// example, {"3.0", "012"} gives a 3 x 2 grid whose bead at column 1, row 0 is absent and whose
// bead at column 0, row 0 has colour 3. The width comes from the first row.
CPattern MakeDesign(const std::vector<std::string>& rows) {
  CPattern p;
  CGridLayout layout;
  layout.width = static_cast<double>(rows.front().size());
  layout.height = static_cast<double>(rows.size());
  // One-by-one beads with no spacer, so the grid has exactly one cell per character.
  layout.beadWidth = layout.beadHeight = 1.0;
  layout.spacer = 0;
  layout.format = kFormatLoom;
  p.CreateGrid(layout, 0);
  p.m_nominalWidth = layout.width;
  p.m_nominalHeight = layout.height;
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      const char ch = rows[r][c];
      if (ch == '.')
        p.SetBeadPresent(static_cast<int>(c), static_cast<int>(r), false);
      else
        p.SetBeadColor(static_cast<int>(c), static_cast<int>(r), ch - '0', true);
    }
  return p;
}

// The inverse of MakeDesign: an absent or missing bead prints '.', and any other bead prints '0'
// plus its colour index. Indices above 9 would print characters that are not digits.
std::vector<std::string> Rows(const CPattern& design) {
  std::vector<std::string> rows;
  for (unsigned r = 0; r < design.GetRowCount(); ++r) {
    std::string row;
    for (unsigned c = 0; c < design.GetColumnCount(); ++c) {
      const CBead* bead = design.GetBeadAt(static_cast<int>(c), static_cast<int>(r));
      row += (!bead || !bead->IsPresent()) ? '.' : static_cast<char>('0' + bead->GetColorIndex(design));
    }
    rows.push_back(row);
  }
  return rows;
}

void Tool2DialogTest::SetUp() {
  pack = std::make_unique<qmtest::LanguagePack>(false);
  InstallViewHooks();  // the previews' thumbnails
  dir = qmtest::MakeTempDir("tooldlg2");
  GetAppSettings().m_viewBackgroundColor = 0x808080;
  // Every box's text goes into `boxes` for Shown to search. Returning the default button means no
  // box waits for a click.
  SetMessageBoxHook([this](const CString& text, const CString&, UINT type) {
    boxes.emplace_back(text.GetString());
    return DefaultMessageBoxButton(type);
  });
  frame = new CFrameWnd();
  ASSERT_TRUE(frame->Create(nullptr, "Tools", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
  // Code that asks the application for its main window finds this frame.
  TestApp().m_pMainWnd = frame;
  view = static_cast<CTabView*>(RUNTIME_CLASS(CTabView)->CreateObject());
  ASSERT_TRUE(
      view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 480), frame, AFX_IDW_PANE_FIRST, nullptr));
  view->OnInitialUpdate();
  frame->ShowWindow(SW_SHOW);
  // Lets the new windows handle their pending messages before the test starts.
  QmPumpMessages(100);
}

void Tool2DialogTest::TearDown() {
  // The main window is reset before the frame is destroyed, so the app never points at a destroyed
  // window.
  qmtest::SetModalHook(nullptr);
  TestApp().m_pMainWnd = nullptr;
  if (frame) frame->DestroyWindow();
  QmPumpMessages(50);
  SetMessageBoxHook({});
  pack.reset();
}

void Tool2DialogTest::PutDesign(const CPattern& design) {
  tooltest::ShowDesign(view, design,
                       tooltest::MakePalette({RGB(220, 30, 30), RGB(30, 200, 30), RGB(30, 30, 220), RGB(230, 220, 20)}),
                       "test.pal", true);
}

POINT Tool2DialogTest::CellPoint(int column, int row) { return tooltest::CellCentre(view, column, row); }

COLORREF Tool2DialogTest::PixelAt(int column, int row) { return tooltest::ViewPixel(view, column, row); }

// A substring match over every recorded box, so a test can look for part of a message whatever
// surrounds it.
bool Tool2DialogTest::Shown(const std::string& part) const {
  for (const auto& b : boxes)
    if (b.find(part) != std::string::npos) return true;
  return false;
}

std::string ShotPath(bool russian, const std::string& name) { return DefaultShotsDir(russian) + "/" + name; }

}  // namespace tool2test
