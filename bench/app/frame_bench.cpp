// The editing commands in the real program: the application object and its
// main frame started headless (offscreen), the status bar's progress live as
// a user has it, a design of side x side beads (300 and 1,000) in 40 colours
// (patches of 25 x 25 beads, one bead in a hundred a stray) in the frame's
// view. Each benchmark times one window or command from the user's action
// to the view painted; "undo_ms" is Edit > Undo of the step it left.
//
// Budgets: at 1,000 x 1,000 every command under 1 s, the fill, a partial-
// design removal and every Undo under 100 ms; at 300 x 300 all under 100 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "app/AboutDlg.h"
#include "app/App.h"
#include "app/MainFrm.h"
#include "bench/app/bench_environment.h"
#include "core/Registry.h"
#include "design/Pattern.h"
#include "dialogs/AddRemoveBlock.h"
#include "dialogs/AddTextDlg.h"
#include "dialogs/AdjustSheet.h"
#include "dialogs/ChangePaletteDlg.h"
#include "dialogs/EditColorGroup.h"
#include "dialogs/InsertRemoveColRowDlg.h"
#include "dialogs/SeparatedBeadsDlg.h"
#include "lang/ids/shell.h"
#include "lang/ids/tooldlg.h"
#include "lang/ids/wholedesign.h"
#include "palette/ColorSet.h"
#include "platform/base/msgbox.h"
#include "platform/wnd.h"
#include "platform/wnd/controls.h"
#include "platform/wnd/host.h"
#include "platform/wnd/widgetapp.h"
#include "view/CtrlPane.h"
#include "view/TabView.h"

namespace fs = std::filesystem;

namespace {

constexpr int kColours = 40;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

CColorSet MakePalette() {
  CColorSet palette;
  std::mt19937 rng(7);
  for (int i = 0; i < kColours; ++i) {
    CString name;
    name.Format("Colour %d", i);
    palette.Append(CPaletteColor(CRgbTriple(BYTE(rng()), BYTE(rng()), BYTE(rng())), name, 0, i, 0, 0));
  }
  palette.CheckAll();
  return palette;
}

CPattern MakeDesign(int side, bool plain) {
  CPattern design;
  CGridLayout layout;
  layout.width = layout.height = side * 0.1f;
  layout.beadWidth = layout.beadHeight = 0.1f;
  layout.format = kFormatLoom;
  design.CreateGrid(layout, 0);
  // A plain design: one colour but for a bead of another in a corner.
  design.SetBeadColorIndex(side - 1, side - 1, 1);
  if (plain) return design;
  std::mt19937 rng(31);
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      int color = ((row / 25) * 7 + (column / 25) * 3) % kColours;
      if (rng() % 100 == 0) color = static_cast<int>(rng() % kColours);
      design.SetBeadColorIndex(column, row, color);
    }
  return design;
}

// The real application, started once per benchmark run.
class Program {
 public:
  Program() {
    Environment();
    app_ = new CApp;
    app_->SetCommandLine("");
    if (!app_->InitInstance()) {
      delete app_;
      app_ = nullptr;
      return;
    }
    if (CAboutDlg* splash = CAboutDlg::GetLiveSplash()) splash->DestroyWindow();
    QmPumpMessages(200);
  }
  ~Program() {
    QmSetModalHook(nullptr);
    if (!app_) return;
    if (app_->m_pMainWnd && app_->m_pMainWnd->m_hWnd) {
      View()->GetPattern()->SetModified(false);
      app_->m_pMainWnd->DestroyWindow();
    }
    QmPumpMessages(200);
    app_->ExitInstance();
    delete app_;
  }
  bool Started() const { return app_ != nullptr; }
  CMainFrame* Frame() const { return app_->GetMainFrame(); }
  CTabView* View() const { return app_->GetTabView(); }

  // A fresh design in the view, as opened: no history, fitted, painted.
  void Show(int side, bool plain = false) {
    CTabView* view = View();
    *view->GetPattern() = MakeDesign(side, plain);
    view->ClearEditHistory();
    view->SetColorSet(MakePalette(), "bench.pal");
    view->GetPattern()->RefreshBeadColors(*view->GetColorSet());
    view->GetPattern()->SetModified(false);
    view->CountUsedColors();
    view->SetZoomMode(1);
    view->OnPatternChanged(false);
    if (CCtrlPane* pane = Frame()->GetCtrlPane()) pane->FillColorList();
    view->Invalidate(TRUE);
    view->UpdateWindow();
    QmPumpMessages(200);
  }
  void Command(UINT id) { Frame()->SendMessage(WM_COMMAND, id); }
  // Edit > Undo with the view painted, in seconds; -1 when the command
  // left no step to undo.
  double Undo() {
    if (View()->GetEditHistory().empty()) return -1;
    const Clock::time_point start = Clock::now();
    Command(ID_EDIT_UNDO_STEP);
    View()->UpdateWindow();
    return Seconds(start);
  }
  POINT Cell(int column, int row) {
    POINT centre{0, 0};
    SIZE size;
    View()->GetPattern()->MapCellToImage(row, column, View()->GetPatternView()->GetDrawnRect(), centre, size, false);
    return centre;
  }

 private:
  static void Environment() {
    BenchAppEnvironment();
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
  }

  CApp* app_ = nullptr;
};

template <class T>
T* DialogOf(HWND dialog) {
  return dynamic_cast<T*>(CWnd::FromHandlePermanent(dialog));
}

template <class T>
T* ToolWindow(Program& p, CTabView::ToolSlot tool) {
  return dynamic_cast<T*>(p.View()->GetToolWindow(tool));
}

// Runs one command whose window is modal, `drive` acting in it.
void RunModal(Program& p, UINT id, const std::function<void(HWND)>& drive) {
  QmSetModalHook(drive);
  p.Command(id);
  QmSetModalHook(nullptr);
  p.View()->UpdateWindow();
}

// Runs a modal command; `drive` acts and tells when the timed part began
// (no time: it failed); the time runs to the command's end, view painted.
double TimeToEnd(Program& p, UINT id, const std::function<bool(HWND)>& drive) {
  Clock::time_point start{};
  bool ok = false;
  RunModal(p, id, [&](HWND h) {
    start = Clock::now();
    ok = drive(h);
  });
  return ok ? Seconds(start) : -1;
}

constexpr double kNoUndo = -2;

void Report(benchmark::State& state, double seconds, double undo = kNoUndo) {
  if (seconds < 0 || undo == -1) {
    state.SkipWithError("the window did not do its work");
    return;
  }
  state.SetIterationTime(seconds);
  if (undo >= 0) state.counters["undo_ms"] = undo * 1000;
}

// Three runs of each; QM_FRAME_ITERATIONS sets another number.
int Iterations() {
  const char* text = std::getenv("QM_FRAME_ITERATIONS");
  const int n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 3;
}

#define QM_FRAME_BENCH(name) \
  BENCHMARK(name)->Arg(300)->Arg(1000)->Iterations(Iterations())->UseManualTime()->Unit(benchmark::kMillisecond)

#define QM_START(p)                                      \
  Program p;                                             \
  if (!p.Started()) {                                    \
    state.SkipWithError("the application did not start"); \
    return;                                              \
  }

// Edit > Remove separate beads: the window opened (the first search with its
// progress); the undo is of "Change all colors" and OK.
void BM_FrameSeparatedOpen(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    const Clock::time_point start = Clock::now();
    p.Command(ID_EDIT_REMOVE_SEPARATE);
    p.View()->UpdateWindow();
    const double open = Seconds(start);
    auto* dialog = ToolWindow<CDeleteSepStitchDlg>(p, CTabView::kToolSeparated);
    if (!dialog) {
      Report(state, -1);
      break;
    }
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SEP_CHANGE_ALL, BN_CLICKED));
    dialog->SendMessage(WM_COMMAND, IDOK);
    QmPumpMessages(50);
    Report(state, open, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameSeparatedOpen);

// Edit > Change Palette: Apply of a loaded palette (the beads matched to
// it with the progress), then Cancel. OK empties the history: no undo.
void BM_FrameChangePaletteApply(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  CColorSet other = MakePalette();
  for (int i = 0; i < other.GetCount(); ++i) {
    const CRgbTriple c = other.GetItem(i).GetRgb();
    other.GetItem(i).SetRgb(CRgbTriple(BYTE(c.GetRed() ^ 0x15), BYTE(c.GetGreen() ^ 0x2A), BYTE(c.GetBlue() ^ 0x33)));
  }
  const fs::path file = fs::temp_directory_path() / ("qm-bench-frame-" + std::to_string(getpid())) / "other.pal";
  fs::create_directories(file.parent_path());
  if (!other.SavePaletteAs(file.c_str())) {
    state.SkipWithError("the palette could not be written");
    return;
  }
  for (auto _ : state) {
    p.Show(side);
    double seconds = -1;
    RunModal(p, ID_EDIT_CHANGE_PALETTE, [&](HWND h) {
      auto* dialog = DialogOf<CChangePaletteDlg>(h);
      if (dialog && dialog->LoadNewPalette(file.c_str())) {
        const Clock::time_point start = Clock::now();
        dialog->OnApply();
        p.View()->UpdateWindow();
        seconds = Seconds(start);
      }
      QmClickButton(::GetDlgItem(h, IDCANCEL));
    });
    Report(state, seconds);
  }
}
QM_FRAME_BENCH(BM_FrameChangePaletteApply);

// Edit > Use only XX colors: 10 colours, Apply and OK.
void BM_FrameUseOnlyColorsOk(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    const double seconds = TimeToEnd(p, ID_EDIT_USE_ONLY_COLORS, [&](HWND h) {
      ::SetDlgItemText(h, IDC_ONLY_LIMIT, "10");
      QmClickButton(::GetDlgItem(h, IDC_ONLY_APPLY));
      QmClickButton(::GetDlgItem(h, IDOK));
      return true;
    });
    Report(state, seconds, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameUseOnlyColorsOk);

// Edit > Adjust colors: brightness to the top, OK.
void BM_FrameAdjustColorsOk(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    const double seconds = TimeToEnd(p, ID_EDIT_ADJUST_COLORS, [&](HWND h) {
      auto* sheet = DialogOf<CAdjustSheet>(h);
      if (!sheet) {
        ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
        return false;
      }
      CAdjustPage& page = sheet->GetBrightnessContrastPage();
      page.GetSlider(0).SetPos(102);
      page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(page.GetSlider(0).m_hWnd));
      QmClickButton(::GetDlgItem(h, IDOK));
      return true;
    });
    Report(state, seconds, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameAdjustColorsOk);

// Edit > Mirror: left to right, OK.
void BM_FrameMirror(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    const double seconds = TimeToEnd(p, ID_EDIT_MIRROR, [&](HWND h) {
      // The window tells the view by a posted message.
      ::SendMessage(h, WM_COMMAND, IDC_MIRROR_LEFT_RIGHT, 0);
      QmPumpMessages(50);
      ::SendMessage(h, WM_COMMAND, IDOK, 0);
      return true;
    });
    Report(state, p.View()->GetEditHistory().size() == 1 ? seconds : -1, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameMirror);

// Edit > Design by sample: the design of side / 2 beads repeated 2 x 2 (a
// design of side x side beads), Apply, then Cancel (OK empties the
// history: no undo).
void BM_FrameDesignBySampleApply(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side / 2);
    double seconds = -1;
    RunModal(p, ID_EDIT_DESIGN_BY_SAMPLE, [&](HWND h) {
      ::SetDlgItemText(h, IDC_SAMPLE_ACROSS, "2");
      ::SetDlgItemText(h, IDC_SAMPLE_DOWN, "2");
      ::CheckDlgButton(h, IDC_SAMPLE_ROTATE, BST_UNCHECKED);
      const Clock::time_point start = Clock::now();
      QmClickButton(::GetDlgItem(h, IDC_SAMPLE_APPLY));
      p.View()->UpdateWindow();
      if (p.View()->GetPattern()->GetColumnCount() == static_cast<unsigned>(side / 2 * 2)) seconds = Seconds(start);
      QmClickButton(::GetDlgItem(h, IDCANCEL));
    });
    Report(state, seconds);
  }
}
QM_FRAME_BENCH(BM_FrameDesignBySampleApply);

// Edit > Add/Remove Columns/Rows: three columns chosen, removed, OK (the
// history emptied: no undo).
void BM_FrameRowsColumnsOk(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    p.Command(ID_EDIT_ROWS_COLUMNS);
    auto* dialog = ToolWindow<CInsertRemoveColRowDlg>(p, CTabView::kToolRowsColumns);
    if (!dialog) {
      Report(state, -1);
      break;
    }
    dialog->SetMode(CInsertRemoveColRowDlg::kRemoveColumns);
    HWND view = p.View()->GetSafeHwnd();
    QmSendMouse(view, WM_LBUTTONDOWN, p.Cell(side / 2, side / 2), MK_LBUTTON);
    QmSendMouse(view, WM_MOUSEMOVE, p.Cell(side / 2 + 2, side / 2), MK_LBUTTON);
    QmSendMouse(view, WM_LBUTTONUP, p.Cell(side / 2 + 2, side / 2), 0);
    const Clock::time_point start = Clock::now();
    dialog->OnRemove();
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    p.View()->UpdateWindow();
    Report(state, Seconds(start));
    QmPumpMessages(50);
  }
}
QM_FRAME_BENCH(BM_FrameRowsColumnsOk);

// Edit > Partial design: a filled rectangle over all but a margin of ten
// beads removed (press, drag, release); the undo is of OK.
void BM_FramePartialRemoval(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    p.Command(ID_EDIT_PARTIAL_DESIGN);
    auto* dialog = ToolWindow<CAddRemoveBlock>(p, CTabView::kToolPartial);
    if (!dialog) {
      Report(state, -1);
      break;
    }
    CBaseBeadSelectorDlg::SetSharedTool(CBaseBeadSelectorDlg::kSelRectFilled);
    dialog->SetTool(CBaseBeadSelectorDlg::kSelRectFilled);
    HWND view = p.View()->GetSafeHwnd();
    const Clock::time_point start = Clock::now();
    QmSendMouse(view, WM_LBUTTONDOWN, p.Cell(10, 10), MK_LBUTTON);
    QmSendMouse(view, WM_MOUSEMOVE, p.Cell(side - 11, side - 11), MK_LBUTTON);
    QmSendMouse(view, WM_LBUTTONUP, p.Cell(side - 11, side - 11), 0);
    p.View()->UpdateWindow();
    const double removal = Seconds(start);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    QmPumpMessages(50);
    Report(state, removal, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FramePartialRemoval);

// Edit > Text by beads: "Beads" in the third colour, Apply; the undo is of
// OK.
void BM_FrameTextApply(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    p.Command(ID_EDIT_TEXT_BY_BEADS);
    auto* dialog = ToolWindow<CAddTextIntoDesignDlg>(p, CTabView::kToolText);
    if (!dialog) {
      Report(state, -1);
      break;
    }
    dialog->SetDlgItemText(IDC_TEXT_EDIT, "Beads");
    static_cast<CComboBox*>(dialog->GetDlgItem(IDC_TEXT_COLOR))->SetCurSel(2);
    const Clock::time_point start = Clock::now();
    dialog->SendMessage(WM_COMMAND, IDC_TEXT_APPLY, 0);
    p.View()->UpdateWindow();
    const double applied = Seconds(start);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    QmPumpMessages(50);
    Report(state, applied, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameTextApply);

// Edit > Edit color group: the first colour's beads to the second, Apply;
// the undo is of OK.
void BM_FrameColorGroupApply(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side);
    p.Command(ID_EDIT_COLOR_GROUP);
    auto* dialog = ToolWindow<CEditColorGroup>(p, CTabView::kToolColorGroup);
    if (!dialog) {
      Report(state, -1);
      break;
    }
    const CColorSet& palette = *p.View()->GetColorSet();
    dialog->GetUpperList().SelectColor(palette.GetItem(0).GetRgb());
    dialog->GetLowerList().SelectColor(palette.GetItem(1).GetRgb());
    const Clock::time_point start = Clock::now();
    dialog->OnApply();
    p.View()->UpdateWindow();
    const double applied = Seconds(start);
    dialog->SendMessage(WM_COMMAND, IDOK, 0);
    QmPumpMessages(50);
    Report(state, applied, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameColorGroupApply);

// The fill tool on a design of one colour (but a corner bead): every bead
// filled by one click.
void BM_FrameFillWhole(benchmark::State& state) {
  QM_START(p);
  const int side = static_cast<int>(state.range(0));
  for (auto _ : state) {
    p.Show(side, true);
    CCtrlPane* pane = p.Frame()->GetCtrlPane();
    if (!pane) {
      Report(state, -1);
      break;
    }
    pane->SelectTool(CTabView::kToolFill);
    pane->SelectColor(p.View()->GetColorSet()->GetItem(1).GetRgb());
    HWND view = p.View()->GetSafeHwnd();
    const Clock::time_point start = Clock::now();
    QmSendMouse(view, WM_LBUTTONDOWN, p.Cell(side / 2, side / 2), MK_LBUTTON);
    QmSendMouse(view, WM_LBUTTONUP, p.Cell(side / 2, side / 2), 0);
    p.View()->UpdateWindow();
    const double filled = Seconds(start);
    const bool done = p.View()->GetEditHistory().size() == 1;
    Report(state, done ? filled : -1, p.Undo());
  }
}
QM_FRAME_BENCH(BM_FrameFillWhole);

}  // namespace
