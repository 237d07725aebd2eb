// Saving while a window that changes or tints the design is open. Every
// such window of the Edit and View menus is opened over a design opened
// from a file, makes its change, and then Save and Save As are tried by the
// command (as a menu sends it), by the handler (as a toolbar button sends
// it) and by their shortcut keys: the file on disk stays byte for byte the
// design before the window, and the user is told which window to close.
// Cancel leaves the design unmodified and a later Ctrl+S writes it as it
// was (for Show Interesting Colors: with its colours unfaded); OK leaves it
// modified, the save prompt asks, and Ctrl+S writes the change.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "controls/AccelTable.h"
#include "dialogs/AddRemoveBlock.h"
#include "dialogs/AddTextDlg.h"
#include "dialogs/AdjustSheet.h"
#include "dialogs/ChangePaletteDlg.h"
#include "dialogs/EditColorGroup.h"
#include "dialogs/InsertRemoveColRowDlg.h"
#include "dialogs/InterestingColorsDlg.h"
#include "dialogs/PatternPreviewDlg.h"
#include "lang/ids/file.h"
#include "lang/ids/shell.h"
#include "lang/ids/tooldlg.h"
#include "lang/ids/wholedesign.h"
#include "tests/app/app_fixture.h"
#include "tests/dialogs/tooldlg_view.h"
#include "tests/view/view_test_util.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;

const std::vector<COLORREF> kColors = {RGB(200, 40, 40), RGB(40, 200, 40), RGB(40, 40, 200), RGB(230, 220, 20)};

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The beads (colour index, -2 where none) and the palette's colours.
struct Shown {
  unsigned columns = 0, rows = 0;
  std::vector<int> beads;
  std::vector<COLORREF> colors;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownOf(CTabView* view) {
  Shown s;
  const CPattern& design = *view->GetPattern();
  s.columns = design.GetColumnCount();
  s.rows = design.GetRowCount();
  for (const CBead& b : design.m_beads) s.beads.push_back(b.m_present ? b.GetColorIndex(design) : -2);
  for (int i = 0; i < view->GetColorSet()->GetCount(); ++i) s.colors.push_back(view->GetColorSet()->GetColorrefAt(i));
  return s;
}

template <class T>
T* Live(HWND window) {
  return dynamic_cast<T*>(CWnd::FromHandlePermanent(window));
}

// One window: its command, its slot (none for a modal window), the change
// it makes while open, whether it has an OK that keeps the change, and
// whether the view shows the change while the window is open (Use only XX
// colors and Adjust colors show theirs in their own window).
struct Row {
  const char* name;
  UINT command;
  int slot;  // -1: modal
  std::function<void(CTabView*, HWND)> change;
  bool hasOk = true;
  bool changesView = true;
};

// A design shown, for failure messages.
void PrintTo(const Shown& s, std::ostream* out) {
  *out << s.columns << " x " << s.rows << " beads {";
  for (int b : s.beads) *out << b << ' ';
  *out << "} colours {";
  for (COLORREF c : s.colors) *out << std::hex << c << std::dec << ' ';
  *out << '}';
}

class SaveWhileOpenTest : public AppTest {
 protected:
  // Ctrl+S and Ctrl+Shift+S as the user set them on the shortcut page;
  // a design of strays (for Remove separate beads) opened from its file.
  void StartWithSavedDesign(bool russian = false) {
    StoreLanguage(russian);
    StoreAcceptedSettings();
    CAccelTable keys;
    keys.SetKey({CAccelTable::kCtrl, 0, 'S', ID_FILE_SAVE_DESIGN});
    keys.SetKey({CAccelTable::kCtrl | CAccelTable::kShift, 0, 'S', ID_FILE_SAVE_DESIGN_AS});
    ASSERT_TRUE(keys.Save());
    ASSERT_TRUE(Start());
    view = View();
    CPattern design = viewtest::MakeDesign(10, 8);
    design.SetBeadColor(1, 1, 1, true);
    design.SetBeadColor(4, 3, 2, true);
    design.SetBeadColor(8, 6, 3, true);
    design.SetModified(false);
    tooltest::ShowDesign(view, design, viewtest::MakePalette(kColors), "four.pal", true);
    dir = qmtest::MakeTempDir("savewhileopen");
    path = (dir / "design.qx").string();
    ASSERT_TRUE(view->SaveDesignFile(path.c_str(), false));
    ASSERT_TRUE(view->OpenDesignFile(path.c_str()));
    QmPumpMessages(100);
    ASSERT_FALSE(view->GetPattern()->IsModified());
    onDisk = FileBytes(path);
    opened = ShownOf(view);
  }

  // Save and Save As by every way in while the window is open: nothing is
  // written, no file dialog opens, and each try says why.
  void TrySaving(const char* row, HWND window) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(view->IsEditingWindowOpen());
    EXPECT_FALSE(QueryCommand(Frame(), ID_FILE_SAVE_DESIGN).enabled);
    EXPECT_FALSE(QueryCommand(Frame(), ID_FILE_SAVE_DESIGN_AS).enabled);
    const std::string refusal = LoadResString(IDS_SAVE_WHILE_WINDOW_OPEN).Left(20).str();
    auto refused = [&](const char* how) {
      EXPECT_EQ(FileBytes(path), onDisk) << how;
      EXPECT_EQ(boxes.size(), 1u) << how;
      if (!boxes.empty()) EXPECT_NE(boxes[0].first.find(refusal), std::string::npos) << how << ": " << boxes[0].first;
      boxes.clear();
    };
    boxes.clear();
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_DESIGN);
    refused("Save command");
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE_DESIGN_AS);
    refused("Save As command");
    // A control's notification skips the update rule: the handler refuses.
    Frame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_SAVE_DESIGN, BN_CLICKED),
                         reinterpret_cast<LPARAM>(Frame()->GetToolbar().m_hWnd));
    refused("Save button");
    QmSendKey(window, 'S', "", QM_MOD_CONTROL);
    QmPumpMessages(50);
    QmSendKey(window, 'S', "", QM_MOD_CONTROL | QM_MOD_SHIFT);
    QmPumpMessages(50);
    EXPECT_EQ(FileBytes(path), onDisk) << "shortcut keys";
    if (modal) {
      // The main window is disabled under a modal window: its keys do not
      // reach the main window's shortcuts at all.
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(boxes.size(), 2u) << "Ctrl+S and Ctrl+Shift+S each say why";
    }
    boxes.clear();
    EXPECT_EQ(otherModals, 0) << "no file dialog";
  }

  // Opens the row's window, changes, tries to save, and ends it with OK or
  // Cancel.
  void RunWindow(const Row& row, int end) {
    modal = row.slot < 0;
    otherModals = 0;
    if (modal) {
      bool first = true;
      qmtest::SetModalHook([&](HWND h) {
        if (!first) {
          ++otherModals;  // a file dialog: not to be opened
          ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
          return;
        }
        first = false;
        row.change(view, h);
        QmPumpMessages(50);
        if (row.changesView) EXPECT_NE(ShownOf(view), opened) << row.name << ": the window changed nothing on screen";
        TrySaving(row.name, h);
        ::SendMessage(h, WM_COMMAND, end, 0);
      });
      Frame()->SendMessage(WM_COMMAND, row.command);
      qmtest::SetModalHook(nullptr);
      EXPECT_FALSE(first) << row.name << ": the window did not open";
    } else {
      qmtest::SetModalHook([&](HWND h) {
        ++otherModals;
        ::SendMessage(h, WM_COMMAND, IDCANCEL, 0);
      });
      Frame()->SendMessage(WM_COMMAND, row.command);
      QmPumpMessages(100);
      CWnd* window = view->GetToolWindow(static_cast<CTabView::ToolSlot>(row.slot));
      ASSERT_NE(window, nullptr) << row.name;
      row.change(view, window->m_hWnd);
      QmPumpMessages(50);
      EXPECT_NE(ShownOf(view), opened) << row.name << ": the window changed nothing on screen";
      TrySaving(row.name, window->m_hWnd);
      window->SendMessage(WM_COMMAND, end, 0);
      QmPumpMessages(100);
      qmtest::SetModalHook(nullptr);
      EXPECT_EQ(view->GetToolWindow(static_cast<CTabView::ToolSlot>(row.slot)), nullptr) << row.name;
    }
    EXPECT_FALSE(view->IsEditingWindowOpen()) << row.name;
    EXPECT_TRUE(QueryCommand(Frame(), ID_FILE_SAVE_DESIGN).enabled) << row.name;
  }

  // Ctrl+S in the main window now saves; the file opened again shows what
  // the view showed.
  Shown SaveByKeyAndReopen() {
    boxes.clear();
    QmSendKey(view->m_hWnd, 'S', "", QM_MOD_CONTROL);
    QmPumpMessages(100);
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].first);
    EXPECT_TRUE(view->OpenDesignFile(path.c_str()));
    QmPumpMessages(50);
    return ShownOf(view);
  }

  CTabView* view = nullptr;
  fs::path dir;
  std::string path, onDisk;
  Shown opened;
  bool modal = false;
  int otherModals = 0;
};

// The windows and the change each makes while open.
std::vector<Row> Windows(const std::string& palFile) {
  auto click = [](CTabView* view, int column, int row, UINT message, WPARAM keys) {
    QmSendMouse(view->GetSafeHwnd(), message, tooltest::CellCentre(view, column, row), keys);
  };
  return {
      {"Partial design", ID_EDIT_PARTIAL_DESIGN, CTabView::kToolPartial,
       [](CTabView*, HWND h) { ::SendMessage(h, WM_COMMAND, IDC_PARTIAL_REMOVE_ALL, 0); }},
      {"Edit color group", ID_EDIT_COLOR_GROUP, CTabView::kToolColorGroup,
       [](CTabView*, HWND h) {
         auto* group = Live<CEditColorGroup>(h);
         ASSERT_NE(group, nullptr);
         group->GetUpperList().SelectColor(CRgbTriple::FromColorref(kColors[0]));
         group->GetLowerList().SelectColor(CRgbTriple::FromColorref(kColors[2]));
         group->OnApply();
       }},
      {"Text by beads", ID_EDIT_TEXT_BY_BEADS, CTabView::kToolText,
       [](CTabView*, HWND h) {
         ::SetDlgItemText(h, IDC_TEXT_EDIT, "T");
         ::SendMessage(::GetDlgItem(h, IDC_TEXT_COLOR), CB_SETCURSEL, 2, 0);
         ::SendMessage(h, WM_COMMAND, IDC_TEXT_APPLY, 0);
       }},
      {"Add/Remove Columns/Rows", ID_EDIT_ROWS_COLUMNS, CTabView::kToolRowsColumns,
       [click](CTabView* view, HWND h) {
         auto* dialog = Live<CInsertRemoveColRowDlg>(h);
         ASSERT_NE(dialog, nullptr);
         dialog->SetMode(CInsertRemoveColRowDlg::kRemoveColumns);
         click(view, 2, 3, WM_LBUTTONDOWN, MK_LBUTTON);
         click(view, 4, 3, WM_MOUSEMOVE, MK_LBUTTON);
         click(view, 4, 3, WM_LBUTTONUP, 0);
         dialog->OnRemove();
       }},
      {"Remove separate beads", ID_EDIT_REMOVE_SEPARATE, CTabView::kToolSeparated,
       [](CTabView*, HWND h) { ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDC_SEP_CHANGE_ALL, BN_CLICKED), 0); }},
      {"Show Interesting Colors", ID_VIEW_INTERESTING_COLORS, CTabView::kToolInteresting,
       [](CTabView*, HWND h) {
         auto* dialog = Live<CDisplayOnlyColorsDialog>(h);
         ASSERT_NE(dialog, nullptr);
         dialog->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
         dialog->Refresh();
       },
       false},
      {"Mirror", ID_EDIT_MIRROR, -1,
       [](CTabView*, HWND h) { ::SendMessage(h, WM_COMMAND, IDC_MIRROR_LEFT_RIGHT, 0); }},
      {"Use only XX colors", ID_EDIT_USE_ONLY_COLORS, -1,
       [](CTabView*, HWND h) {
         ::SetDlgItemText(h, IDC_ONLY_LIMIT, "1");
         QmClickButton(::GetDlgItem(h, IDC_ONLY_APPLY));
       },
       true, false},
      {"Design by sample", ID_EDIT_DESIGN_BY_SAMPLE, -1,
       [](CTabView*, HWND h) {
         ::SetDlgItemText(h, IDC_SAMPLE_ACROSS, "2");
         ::SetDlgItemText(h, IDC_SAMPLE_DOWN, "1");
         QmClickButton(::GetDlgItem(h, IDC_SAMPLE_APPLY));
       }},
      {"Adjust colors", ID_EDIT_ADJUST_COLORS, -1,
       [](CTabView*, HWND h) {
         auto* sheet = Live<CAdjustSheet>(h);
         ASSERT_NE(sheet, nullptr);
         CAdjustPage& page = sheet->GetBrightnessContrastPage();
         page.GetSlider(0).SetPos(102);
         page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(page.GetSlider(0).m_hWnd));
       },
       true, false},
      {"Change Palette", ID_EDIT_CHANGE_PALETTE, -1,
       [palFile](CTabView*, HWND h) {
         auto* dialog = Live<CChangePaletteDlg>(h);
         ASSERT_NE(dialog, nullptr);
         ASSERT_TRUE(dialog->LoadNewPalette(palFile.c_str()));
         dialog->GetPickupBox().SetCurSel(0);
         dialog->OnApply();
       }},
  };
}

std::string MakePaletteFile(const fs::path& dir) {
  const std::string file = (dir / "seven.pal").string();
  CColorSet seven = viewtest::MakePalette({RGB(190, 30, 30), RGB(30, 190, 30), RGB(30, 30, 190), RGB(240, 240, 240),
                                           RGB(20, 20, 20), RGB(200, 200, 0), RGB(0, 200, 200)});
  EXPECT_TRUE(seven.SavePaletteAs(file.c_str()));
  return file;
}

class SaveWhileOpenRow : public SaveWhileOpenTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveWhileOpenRow, NothingWritesTheDesignWhileTheWindowIsOpenAndOkThenAsksToSave) {
  const Row row = Windows(MakePaletteFile(qmtest::MakeTempDir("savewhileopenpal")))[size_t(GetParam())];
  StartWithSavedDesign();
  // Cancel (Close for Show Interesting Colors): the design as it was,
  // unmodified, and a later save writes it so: the colours unfaded.
  RunWindow(row, IDCANCEL);
  EXPECT_EQ(ShownOf(view), opened);
  EXPECT_FALSE(view->GetPattern()->IsModified());
  EXPECT_EQ(SaveByKeyAndReopen(), opened);
  if (!row.hasOk) return;
  onDisk = FileBytes(path);
  RunWindow(row, IDOK);
  const Shown changed = ShownOf(view);
  EXPECT_NE(changed, opened);
  EXPECT_TRUE(view->GetPattern()->IsModified());
  // The save prompt asks before another design replaces this one.
  boxAnswer = IDCANCEL;
  boxes.clear();
  Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN_DESIGN);
  EXPECT_TRUE(BoxShown(LoadResString(IDS_SAVE_PROMPT).str()));
  boxAnswer = IDOK;
  EXPECT_EQ(SaveByKeyAndReopen(), changed);
}

INSTANTIATE_TEST_SUITE_P(Windows, SaveWhileOpenRow, ::testing::Range(0, static_cast<int>(Windows("").size())),
                         [](const ::testing::TestParamInfo<int>& info) {
                           std::string name;
                           for (const char* c = Windows("")[size_t(info.param)].name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// The main window closed with a tool window open: the window's OK first,
// then the save prompt, whose Yes writes the window's change.
TEST_F(SaveWhileOpenTest, ClosingTheMainWindowEndsTheWindowWithOkThenItsSaveWritesTheChange) {
  StartWithSavedDesign();
  Frame()->SendMessage(WM_COMMAND, ID_EDIT_TEXT_BY_BEADS);
  QmPumpMessages(100);
  CWnd* window = view->GetToolWindow(CTabView::kToolText);
  ASSERT_NE(window, nullptr);
  ::SetDlgItemText(window->m_hWnd, IDC_TEXT_EDIT, "T");
  ::SendMessage(::GetDlgItem(window->m_hWnd, IDC_TEXT_COLOR), CB_SETCURSEL, 2, 0);
  window->SendMessage(WM_COMMAND, IDC_TEXT_APPLY, 0);
  const Shown written = ShownOf(view);
  ASSERT_NE(written, opened);
  boxAnswer = IDYES;
  boxes.clear();
  Close();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first, LoadResString(IDS_SAVE_PROMPT).str());
  EXPECT_NE(FileBytes(path), onDisk);
  // Started again: the file holds the text.
  TearDown();
  SetUp();
  StoreAcceptedSettings();
  ASSERT_TRUE(Start());
  ASSERT_TRUE(View()->OpenDesignFile(path.c_str()));
  EXPECT_EQ(ShownOf(View()), written);
}

// Separate Pattern Preview works on copies and changes nothing: Save stays
// on while it is open, and its Ctrl+S saves the design.
TEST_F(SaveWhileOpenTest, ThePatternPreviewShowsACopyAndLeavesSaveOn) {
  StartWithSavedDesign();
  Frame()->SendMessage(WM_COMMAND, ID_VIEW_SEPARATE_PREVIEW);
  QmPumpMessages(100);
  ASSERT_EQ(CCurrentPatternViewDlg::GetOpenWindows().size(), 1u);
  EXPECT_FALSE(view->IsEditingWindowOpen());
  EXPECT_TRUE(QueryCommand(Frame(), ID_FILE_SAVE_DESIGN).enabled);
  view->GetPattern()->SetBeadColor(0, 0, 3, true);
  view->GetPattern()->SetModified(true);
  boxes.clear();
  QmSendKey(CCurrentPatternViewDlg::GetOpenWindows()[0]->m_hWnd, 'S', "", QM_MOD_CONTROL);
  QmPumpMessages(100);
  EXPECT_TRUE(boxes.empty());
  EXPECT_NE(FileBytes(path), onDisk);
  EXPECT_FALSE(view->GetPattern()->IsModified());
}

}  // namespace
}  // namespace apptest
