/*
 * Sets up live dialog tests: a frame holding a real tab view with the view hooks installed,
 * palettes and loom grids with chosen contents, and a helper that hands both to the view. It also
 * reads window text and state, treating a null handle as hidden and disabled. It checks a dialog's
 * layout, and its shown sheet page, as test failures, then saves a picture of it.
 */
#include "tests/dialogs/adjust_fixture.h"

#include "core/FrameServices.h"
#include "core/RgbTriple.h"
#include "tools/dialogshots/DialogShots.h"
#include "view/TabView.h"
#include "view/ViewHooks.h"

namespace adjusttest {

CViewFrame::CViewFrame() {
  frame_ = new CFrameWnd();
  EXPECT_TRUE(frame_->Create(nullptr, "Design", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600)));
  view_ = static_cast<CTabView*>(RUNTIME_CLASS(CTabView)->CreateObject());
  EXPECT_TRUE(view_->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 560), frame_, AFX_IDW_PANE_FIRST,
                            nullptr));
  view_->OnInitialUpdate();
  InstallViewHooks();
}

// Only the frame is destroyed here; the view is its child.
CViewFrame::~CViewFrame() {
  frame_->DestroyWindow();
}

CColorSet MakeCountedPalette(const std::vector<unsigned>& counts) {
  CColorSet palette;
  for (size_t i = 0; i < counts.size(); ++i) {
    CString name;
    name.Format("C%u", static_cast<unsigned>(i + 1));
    // Parsed as 20 + (37*i) % 220, so v stays in 20..239. For example, i=1 gives 57, coloured (57,
    // 198, 28), and i=6 gives 22.
    const BYTE v = static_cast<BYTE>(20 + 37 * i % 220);
    CPaletteColor c(CRgbTriple(v, static_cast<BYTE>(255 - v), static_cast<BYTE>(v / 2)), name, counts[i],
                    static_cast<int>(i + 1), 1000, 100);
    c.SetInUse(1);
    palette.Append(c);
  }
  palette.SetLoaded(true);
  return palette;
}

CPattern MakeGridDesign(int columns, int rows, int colours) {
  CPattern d;
  CGridLayout layout;
  layout.width = 0.1f * columns;
  layout.height = 0.1f * rows;
  layout.beadWidth = 0.1f;
  layout.beadHeight = 0.1f;
  layout.spacer = 0.0f;
  layout.format = kFormatLoom;
  d.CreateGrid(layout, 0);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) d.SetBeadColor(c, r, (c + r) % colours, true);
  // The filled design starts unmodified, so tests can detect later changes.
  d.SetModified(false);
  return d;
}

// The palette goes in first. Bead colours are cached from the view's own colour set, then usage is
// counted before the view is told of the change.
void PutDesign(CTabView* view, const CPattern& design, const CColorSet& palette, const CString& palettePath) {
  view->SetColorSet(palette, palettePath);
  *view->GetPattern() = design;
  view->GetPattern()->CacheBeadColors(*view->GetColorSet());
  view->CountUsedColors();
  view->OnPatternChanged(false);
}

CString Text(HWND window) {
  // Text longer than the 512-character buffer comes back cut.
  char buffer[512] = {};
  GetWindowText(window, buffer, sizeof buffer);
  return CString(buffer);
}

bool Shown(HWND window) { return window && IsWindowVisible(window) != FALSE; }
bool Enabled(HWND window) { return window && IsWindowEnabled(window) != FALSE; }

void CheckAndShoot(HWND dialog, bool russian, const std::string& name) {
  // A sheet: its tab control and the shown page lie over each other by
  // design; the page's own controls are checked inside the page.
  const HWND page = reinterpret_cast<HWND>(::SendMessage(dialog, PSM_GETCURRENTPAGEHWND, 0, 0));
  for (const DialogLayoutProblem& p : CheckDialogLayout(dialog)) {
    // With a page shown, problems of the tab control and of control 0 are skipped, since the page
    // and tabs overlap.
    if (page && (p.control == static_cast<int>(AFX_IDC_TAB_CONTROL) || p.control == 0)) continue;
    ADD_FAILURE() << name << ": " << DescribeProblem(p);
  }
  if (page)
    for (const DialogLayoutProblem& p : CheckDialogLayout(page)) ADD_FAILURE() << name << " page: " << DescribeProblem(p);
  EXPECT_TRUE(SaveDialogShot(dialog, DefaultShotsDir(russian) + "/" + name + ".png"));
}

}  // namespace adjusttest
