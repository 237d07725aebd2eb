// The separated-beads window over a real design view: the list, the marks,
// one colour, all colours, the colour variants of a clicked piece, its own
// undo, OK as one step of the view's history and Cancel; the candidates of
// a piece; the diagonal option kept in the registry.
#include "builder/SepStitchFinder.h"
#include "core/Registry.h"
#include "dialogs/ChangeColorDlg.h"
#include "dialogs/SeparatedBeadsDlg.h"
#include "dialogs/SerializeValue.h"
#include "lang/ids/wholedesign.h"
#include "platform/wnd/controls.h"
#include "platform/wnd/host.h"
#include "tests/dialogs/tooldlg2_fixture.h"
#include "tests/dialogs/tooldlg_fixture.h"
#include "tests/common/modal_hook.h"

using namespace tool2test;

namespace {

// Adds a recording pane, used as the view's tool source, and the open separated-beads window.
class SeparatedTest : public Tool2DialogTest {
 protected:
  void TearDown() override {
    // Cancels only when the view still holds this window. Tests that close it with OK or Cancel
    // set `dialog` to null, so nothing is sent to a freed window.
    if (dialog && view->GetToolWindow(CTabView::kToolSeparated)) dialog->SendMessage(WM_COMMAND, IDCANCEL);
    // The tool source is cleared before the base TearDown destroys the frame and view.
    view->SetToolSource(nullptr);
    Tool2DialogTest::TearDown();
  }
  CDeleteSepStitchDlg* Open() {
    // The pane is installed before Open, so the window's changes reach it; the refresh-count test
    // relies on this.
    view->SetToolSource(&pane);
    dialog = CDeleteSepStitchDlg::Open(view, frame);
    return dialog;
  }
  // Sends the same WM_COMMAND a button click would, with BN_CLICKED in the high word, without
  // going through the control itself.
  void Click(int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  CDeleteSepStitchDlg* dialog = nullptr;
  tooltest::CRecordingPane pane;
};

// A 5 x 5 field of colour 0 with two lone beads: colour 1 at column 1, row 1 and colour 2 at
// column 3, row 3. Each one stands alone, so the list has two rows.
const std::vector<std::string> kTwoStrays = {
    "00000",
    "01000",
    "00000",
    "00020",
    "00000",
};

}  // namespace

TEST_F(SeparatedTest, ChangeSelectedColourThenOwnUndoRedoAndOkMakeOneViewStep) {
  PutRows(kTwoStrays);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(view->GetToolWindow(CTabView::kToolSeparated), dialog);
  EXPECT_TRUE(view->IsToolDialogOpen());
  ASSERT_EQ(dialog->GetList().GetItemCount(), 2);
  EXPECT_TRUE(boxes.empty());
  // The row of colour 1 marks its bead.
  int row1 = -1;
  // The test does not assume the list's order; it finds the row whose text is "C1".
  for (int r = 0; r < 2; ++r)
    if (dialog->GetList().GetItemText(r, 0) == "C1") row1 = r;
  ASSERT_GE(row1, 0);
  dialog->ChooseRow(row1);
  ASSERT_NE(dialog->GetSelectedGroup(), nullptr);
  // Choosing a row marks exactly the beads of that group, here the single bead at (1,1).
  EXPECT_EQ(view->GetPattern()->m_markedBeads, (std::vector<UINT>{UINT(view->GetPattern()->GetBeadIndex(1, 1))}));
  Click(IDC_SEP_CHANGE_SELECTED);
  EXPECT_EQ(ViewRows(), (std::vector<std::string>{"00000", "00000", "00000", "00020", "00000"}));
  EXPECT_EQ(dialog->GetList().GetItemCount(), 1);
  EXPECT_TRUE(::IsWindowEnabled(dialog->GetDlgItem(IDC_SEP_UNDO)->GetSafeHwnd()));
  Click(IDC_SEP_UNDO);
  EXPECT_EQ(ViewRows(), kTwoStrays);
  Click(IDC_SEP_REDO);
  EXPECT_EQ(ViewRows()[1], "00000");
  // While the window is open, its own undo and redo steps stay out of the view's history.
  EXPECT_EQ(view->GetEditHistory().size(), 0u);
  Click(IDOK);
  QmPumpMessages(50);
  EXPECT_EQ(view->GetToolWindow(CTabView::kToolSeparated), nullptr);
  EXPECT_FALSE(view->IsToolDialogOpen());
  // OK has closed and freed the window; clearing the pointer keeps TearDown from sending to it.
  dialog = nullptr;
  // Everything done in the window becomes exactly one step of the view's history, which the view's
  // Undo and Redo then replay.
  ASSERT_EQ(view->GetEditHistory().size(), 1u);
  EXPECT_TRUE(view->GetPattern()->m_markedBeads.empty());
  view->Undo();
  EXPECT_EQ(ViewRows(), kTwoStrays);
  view->Redo();
  EXPECT_EQ(ViewRows()[1], "00000");
}

TEST_F(SeparatedTest, ChangeAllIsOneOwnStepAndCancelPutsTheDesignBack) {
  PutRows(kTwoStrays);
  // Clearing the flag first lets the final check prove that Cancel puts it back to unmodified.
  view->GetPattern()->SetModified(false);
  ASSERT_NE(Open(), nullptr);
  Click(IDC_SEP_CHANGE_ALL);
  EXPECT_EQ(ViewRows(), (std::vector<std::string>(5, "00000")));
  EXPECT_EQ(dialog->GetList().GetItemCount(), 0);
  // Change all counts as a single step of the window's own undo, however many beads it recolours.
  EXPECT_EQ(dialog->GetUndo().GetStepCount(), 1);
  Click(IDC_SEP_UNDO);
  EXPECT_EQ(ViewRows(), kTwoStrays);
  Click(IDC_SEP_REDO);
  Click(IDCANCEL);
  QmPumpMessages(50);
  dialog = nullptr;
  // Cancel restores the design even after a Redo, and adds nothing to the view's history.
  EXPECT_EQ(ViewRows(), kTwoStrays);
  EXPECT_FALSE(view->GetPattern()->IsModified());
  EXPECT_TRUE(view->GetEditHistory().empty());
  EXPECT_EQ(view->GetToolWindow(CTabView::kToolSeparated), nullptr);
}

TEST_F(SeparatedTest, ChangeAllRunsPassesUntilNothingIsLeft) {
  // A chequerboard: every bead stands apart; the passes leave one colour.
  PutRows({"0101", "1010", "0101", "1010"});
  ASSERT_NE(Open(), nullptr);
  // Unchecking the box and then sending the click makes the handler read the new, unchecked state.
  // Without diagonals, every bead of the chequerboard is a separate piece.
  CheckDlgButton(dialog->GetSafeHwnd(), IDC_SEP_DIAGONAL, BST_UNCHECKED);
  Click(IDC_SEP_DIAGONAL);
  ASSERT_GT(dialog->GetList().GetItemCount(), 0);
  Click(IDC_SEP_CHANGE_ALL);
  const auto rows = ViewRows();
  // Whichever colour survives the passes, it must fill every row; the first cell gives that
  // colour.
  const std::string one(4, rows.front().front());
  for (const auto& r : rows) EXPECT_EQ(r, one);
  // All the passes together form one undo step of the window.
  EXPECT_EQ(dialog->GetUndo().GetStepCount(), 1);
}

// The same message appears at opening and for each of the two change buttons. The boxes are
// cleared between clicks, so each check sees only its own box.
TEST_F(SeparatedTest, ADesignWithoutSeparatedBeadsSaysSoAtOpeningAndOnChangeAll) {
  PutRows({"000", "000", "000"});
  ASSERT_NE(Open(), nullptr);
  EXPECT_TRUE(Shown("doesn't have separated beads"));
  EXPECT_EQ(dialog->GetList().GetItemCount(), 0);
  boxes.clear();
  Click(IDC_SEP_CHANGE_ALL);
  EXPECT_TRUE(Shown("doesn't have separated beads"));
  boxes.clear();
  Click(IDC_SEP_CHANGE_SELECTED);
  EXPECT_TRUE(Shown("doesn't have separated beads"));
}

TEST_F(SeparatedTest, SizeAndDiagonalChangeWhatIsListedAndTheRowFollowsTheColour) {
  // Two beads of colour 1 touching at a corner: one piece of two with the
  // diagonal, two single beads without it.
  PutRows({"00000", "01000", "00100", "00000", "00020"});
  // The option is written to the registry before Open, so the window starts with diagonals on.
  CSerializeValue<bool>::Write(kDiagonalValueName, true);
  ASSERT_NE(Open(), nullptr);
  // Gives the bead count of the finder's entry for `color`, or 0 when that colour is not listed.
  auto countOf = [&](int color) {
    for (const auto& g : dialog->GetFinder().GetEntries())
      if (g.colorIndex == color) return g.GetBeadCount();
    return 0;
  };
  EXPECT_EQ(countOf(1), 0);  // a piece of two is above "1"
  dialog->ChooseSize(1);    // "1 - 2"
  EXPECT_EQ(countOf(1), 2);
  // Select colour 1's row, then turn the diagonal off: the row of colour 1
  // stays selected.
  for (int r = 0; r < dialog->GetList().GetItemCount(); ++r)
    if (dialog->GetList().GetItemText(r, 0) == "C1") dialog->ChooseRow(r);
  ASSERT_NE(dialog->GetSelectedGroup(), nullptr);
  // Unchecking and clicking makes the list rebuild without diagonals. The selection is expected to
  // follow colour 1 rather than the row position.
  CheckDlgButton(dialog->GetSafeHwnd(), IDC_SEP_DIAGONAL, BST_UNCHECKED);
  Click(IDC_SEP_DIAGONAL);
  ASSERT_NE(dialog->GetSelectedGroup(), nullptr);
  EXPECT_EQ(dialog->GetSelectedGroup()->colorIndex, 1);
  EXPECT_EQ(countOf(1), 2);
  // Without diagonals, colour 1's group holds two regions of one bead each; its bead count stays
  // 2.
  EXPECT_EQ(dialog->GetSelectedGroup()->GetRegionCount(), 2);
}

TEST_F(SeparatedTest, ClickingAMarkedPieceRecoloursTheWholePieceWithTheChosenVariant) {
  // The piece is the two colour-1 beads at (1,1) and (2,1). Its neighbours have colours 0 and 2,
  // the 2 being the bead below at (2,2). Size choice 1 lets this piece of two be listed.
  PutRows({"00000", "01100", "00200", "00000"});
  ASSERT_NE(Open(), nullptr);
  dialog->ChooseSize(1);
  for (int r = 0; r < dialog->GetList().GetItemCount(); ++r)
    if (dialog->GetList().GetItemText(r, 0) == "C1") dialog->ChooseRow(r);
  ASSERT_NE(dialog->GetSelectedGroup(), nullptr);
  std::vector<CString> offered;
  // The hook runs when the variants window goes modal. It records each offered entry, selects the
  // second one, and presses OK.
  qmtest::SetModalHook([&](HWND variants) {
    HWND list = ::GetDlgItem(variants, IDC_CHG_LIST);
    CListCtrl* ctrl = static_cast<CListCtrl*>(CWnd::FromHandle(list));
    for (int r = 0; r < ctrl->GetItemCount(); ++r) offered.push_back(ctrl->GetItemText(r, 0));
    // Colour 2 is the second candidate (colour 0 is seen first).
    ctrl->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QmClickButton(::GetDlgItem(variants, IDOK));
  });
  // A left click on a bead of the marked piece opens the variants window. The chosen colour then
  // goes to the whole piece, giving "02200" in row 1.
  QmSendMouse(view->GetSafeHwnd(), WM_LBUTTONDOWN, CellPoint(2, 1), MK_LBUTTON);
  QmSendMouse(view->GetSafeHwnd(), WM_LBUTTONUP, CellPoint(2, 1), 0);
  QmPumpMessages(50);
  qmtest::SetModalHook(nullptr);
  EXPECT_EQ(offered, (std::vector<CString>{"C0", "C2"}));
  EXPECT_EQ(ViewRows()[1], "02200");
  // Recolouring through the variants is one step of the window's own undo, and it marks the window
  // as changed.
  EXPECT_EQ(dialog->GetUndo().GetStepCount(), 1);
  EXPECT_TRUE(dialog->IsChanged());
}

TEST_F(SeparatedTest, RightClickSelectsTheRowOfTheBeadsColour) {
  PutRows(kTwoStrays);
  ASSERT_NE(Open(), nullptr);
  // A right click on the colour-2 bead at (3,3) selects that colour's row and marks its one bead.
  QmSendMouse(view->GetSafeHwnd(), WM_RBUTTONDOWN, CellPoint(3, 3), MK_RBUTTON);
  QmSendMouse(view->GetSafeHwnd(), WM_RBUTTONUP, CellPoint(3, 3), 0);
  QmPumpMessages(50);
  ASSERT_NE(dialog->GetSelectedGroup(), nullptr);
  EXPECT_EQ(dialog->GetSelectedGroup()->colorIndex, 2);
  EXPECT_EQ(view->GetPattern()->m_markedBeads.size(), 1u);
}

TEST_F(SeparatedTest, ForbiddenAreaIsTheMarksAtOpeningAndCanBeShown) {
  PutRows(kTwoStrays);
  // The marks present when the window opens become its forbidden area and are removed from the
  // pattern.
  view->GetPattern()->SetMarkedBeads(std::vector<UINT>{0, 1, 2});
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(dialog->GetForbiddenArea(), (std::vector<UINT>{0, 1, 2}));
  EXPECT_TRUE(view->GetPattern()->m_markedBeads.empty());
  EXPECT_EQ(IsDlgButtonChecked(dialog->GetSafeHwnd(), IDC_SEP_FORBIDDEN_SHOW), BST_CHECKED);
  CString count;
  dialog->GetDlgItemText(IDC_SEP_FORBIDDEN_COUNT, count);
  EXPECT_EQ(count, "3");
  // With the show box still checked, the click marks the forbidden beads again; the unchecked
  // click below removes the marks.
  Click(IDC_SEP_FORBIDDEN_SHOW);
  EXPECT_EQ(view->GetPattern()->m_markedBeads, (std::vector<UINT>{0, 1, 2}));
  CheckDlgButton(dialog->GetSafeHwnd(), IDC_SEP_FORBIDDEN_SHOW, BST_UNCHECKED);
  Click(IDC_SEP_FORBIDDEN_SHOW);
  EXPECT_TRUE(view->GetPattern()->m_markedBeads.empty());
  // The region box has its single, disabled entry.
  EXPECT_FALSE(::IsWindowEnabled(dialog->GetDlgItem(IDC_SEP_REGION)->GetSafeHwnd()));
}

// A missing value and a four-byte value both read as true; only a one-byte value is taken at face
// value.
TEST(SeparatedOption, TheDiagonalOptionIsOneByteAndReadsTrueOtherwise) {
  const char* name = kDiagonalValueName;
  CRegistryKey key = CRegistryKey::Create(g_szProgramKey, HKEY_CURRENT_USER);
  RegDeleteValue(key.GetHandle(), name);
  EXPECT_TRUE(CSerializeValue<bool>::Read(name));  // missing
  // Four zero bytes: they would read false if the size were not checked.
  const DWORD four = 0;
  key.SetValue(name, &four, 4, REG_BINARY);
  EXPECT_TRUE(CSerializeValue<bool>::Read(name));  // not one byte
  {
    // The test expects the object to write the referenced flag, as one byte, when it leaves scope.
    // After the flag is set to false, the stored value has size 1 and reads false.
    bool flag = true;
    CSerializeValue<bool> value(name, flag);
    EXPECT_TRUE(flag);
    flag = false;
  }
  DWORD size = 0;
  ASSERT_TRUE(key.GetValueSize(name, size));
  EXPECT_EQ(size, 1u);
  EXPECT_FALSE(CSerializeValue<bool>::Read(name));
  const BYTE one = 1;
  key.SetValue(name, &one, 1, REG_BINARY);
  EXPECT_TRUE(CSerializeValue<bool>::Read(name));
}

TEST_F(SeparatedTest, TheDiagonalOptionChosenIsTheOneOfTheNextOpening) {
  PutRows(kTwoStrays);
  CSerializeValue<bool>::Write(kDiagonalValueName, true);
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog->GetSafeHwnd(), IDC_SEP_DIAGONAL), BST_CHECKED);
  CheckDlgButton(dialog->GetSafeHwnd(), IDC_SEP_DIAGONAL, BST_UNCHECKED);
  Click(IDC_SEP_DIAGONAL);
  // OK stores the unchecked option, and the next Open reads it back.
  Click(IDOK);
  QmPumpMessages(50);
  EXPECT_FALSE(CSerializeValue<bool>::Read(kDiagonalValueName));
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog->GetSafeHwnd(), IDC_SEP_DIAGONAL), BST_UNCHECKED);
}

// ---- The colour variants ----

TEST(ColorVariants, CandidatesComeOnceInTheOrderSeenAndSkipRemovedBeads) {
  const CColorSet palette = tooltest::MakePalette({RGB(0, 0, 0), RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)});
  // The piece is the bead at column 1, row 1 (colour 1).
  const CPattern design = MakeDesign({"3.0", "012", "020"});
  // The piece is one bead. Each candidate records the colour and the index of the first bead where
  // that colour was met.
  const std::vector<UINT> piece{UINT(design.GetBeadIndex(1, 1))};
  CNeighbourColors found;
  CollectNeighbourColors(found, piece, design, palette);
  std::vector<int> colors, where;
  for (const auto& c : found) {
    colors.push_back(c.colorIndex);
    where.push_back(c.beadIndex);
  }
  // Left (0), right (2), below (2 again), above (removed), then the corners.
  EXPECT_EQ(colors, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(where[0], design.GetBeadIndex(0, 1));
  EXPECT_EQ(where[1], design.GetBeadIndex(2, 1));
  // Each candidate also carries the palette RGB of its colour index.
  EXPECT_EQ(found[1].color, RGB(0, 200, 0));
  // No other colour around: nothing.
  const CPattern plain = MakeDesign({"111", "111"});
  // `found` still holds three entries from the call above, so an empty result shows the call
  // clears it first.
  CollectNeighbourColors(found, {0}, plain, palette);
  EXPECT_TRUE(found.empty());
}

TEST(ColorVariants, NearestCandidateIsTheFirstOfTheClosest) {
  // The two identical blues are equally close to pure blue. The expectation of 1 shows that a tie
  // goes to the earlier entry. An empty list gives 0.
  const CNeighbourColors candidates = {
      {0, RGB(255, 0, 0), 1}, {1, RGB(0, 0, 250), 2}, {2, RGB(0, 0, 250), 3}, {3, RGB(10, 10, 10), 4}};
  EXPECT_EQ(FindNearestCandidate(RGB(0, 0, 255), candidates), 1);
  EXPECT_EQ(FindNearestCandidate(RGB(0, 0, 0), candidates), 3);
  EXPECT_EQ(FindNearestCandidate(RGB(250, 5, 5), candidates), 0);
  EXPECT_EQ(FindNearestCandidate(RGB(1, 2, 3), {}), 0);
}

TEST_F(Tool2DialogTest, VariantsTestThenCancelGivesEveryBeadBackAndTestThenOkKeepsTheTestedColour) {
  // The piece is the colour-1 beads at (1,1) and (2,1). Its neighbours give two entries: colour 0
  // first, then colour 2.
  PutRows({"000", "011", "022"});
  const std::vector<std::string> before = ViewRows();
  const std::vector<UINT> piece{UINT(view->GetPattern()->GetBeadIndex(1, 1)),
                                UINT(view->GetPattern()->GetBeadIndex(2, 1))};
  {
    CChangeColorDlg variants(view, piece, CellPoint(1, 1), frame);
    qmtest::SetModalHook([&](HWND h) {
      auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(h, IDC_CHG_LIST)));
      EXPECT_EQ(list->GetItemCount(), 2);
      list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      // Test applies the selected colour to the view while the window stays open; Cancel then
      // gives every bead back.
      QmClickButton(::GetDlgItem(h, IDC_CHG_TEST));
      EXPECT_EQ(ViewRows()[1], "022");
      QmClickButton(::GetDlgItem(h, IDCANCEL));
    });
    EXPECT_EQ(variants.DoModal(), IDCANCEL);
    EXPECT_EQ(ViewRows(), before);
  }
  {
    CChangeColorDlg variants(view, piece, CellPoint(1, 1), frame);
    qmtest::SetModalHook([&](HWND h) {
      auto* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(h, IDC_CHG_LIST)));
      list->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      QmClickButton(::GetDlgItem(h, IDC_CHG_TEST));
      // The second selection is not tested before OK. The result is still colour 2, the last
      // colour tested.
      list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      QmClickButton(::GetDlgItem(h, IDOK));
    });
    EXPECT_EQ(variants.DoModal(), IDOK);
    EXPECT_EQ(variants.GetSelectedColor(), 2);
  }
  qmtest::SetModalHook(nullptr);
}

TEST_F(Tool2DialogTest, VariantsWithoutCandidatesAskForAColourAndCancelChangesNothing) {
  PutRows({"111", "111"});
  const std::vector<UINT> piece{0};
  // Every neighbour has the piece's own colour, so the window has no candidates to offer.
  CChangeColorDlg variants(view, piece, CellPoint(0, 0), frame);
  qmtest::SetModalHook([&](HWND h) {
    QmClickButton(::GetDlgItem(h, IDC_CHG_TEST));
    QmClickButton(::GetDlgItem(h, IDOK));
    // OK with nothing chosen shows "Select a color" and leaves the window open; Test shows the
    // same box. That makes two boxes in all, and the design is unchanged.
    EXPECT_TRUE(::IsWindowVisible(h));
    QmClickButton(::GetDlgItem(h, IDCANCEL));
  });
  EXPECT_EQ(variants.DoModal(), IDCANCEL);
  qmtest::SetModalHook(nullptr);
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Select a color"), 2);
  EXPECT_EQ(ViewRows(), (std::vector<std::string>{"111", "111"}));
}

// The pane's colour list follows what the window leaves: the counts after
// OK, the design's own counts again after Cancel.
TEST_F(SeparatedTest, OkAndCancelAfterAChangeLeaveThePaneWithTheDesignsCounts) {
  // Runs the same steps once ending in OK and once ending in Cancel. PutRows resets the design on
  // each pass.
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    PutRows(kTwoStrays);
    ASSERT_NE(Open(), nullptr);
    Click(IDC_SEP_CHANGE_ALL);
    // The refresh count is taken after Change all, so the increase comes from closing alone.
    const int before = pane.refreshes;
    Click(ok ? IDOK : IDCANCEL);
    QmPumpMessages(50);
    dialog = nullptr;
    EXPECT_GT(pane.refreshes, before);
    // After OK only colour 0 is used. After Cancel, kTwoStrays uses three colours again.
    EXPECT_EQ(view->GetColorSet()->GetUsedCount(), ok ? 1 : 3);
  }
}

TEST_F(SeparatedTest, UndoRedoAndChangeAllAreDrawnAsTheyAreAfterEveryStep) {
  // What the window shows of a button: its pixels as last painted.
  const auto look = [this](int id) {
    QmPumpMessages(30);
    return QmRenderWindow(dialog->GetDlgItem(id)->GetSafeHwnd(), false);
  };
  const auto caption = [this] {
    CString text;
    dialog->GetDlgItemText(IDC_SEP_CHANGE_ALL, text);
    return std::string(text.GetString());
  };
  PutRows(kTwoStrays);
  ASSERT_NE(Open(), nullptr);
  const QImage undoOff = look(IDC_SEP_UNDO), redoOff = look(IDC_SEP_REDO), all2 = look(IDC_SEP_CHANGE_ALL);
  // The caption carries the number of listed rows in parentheses.
  EXPECT_EQ(caption(), "Change all colors (2)");
  // Row 0 is whichever colour the list shows first; either one leaves one row.
  dialog->ChooseRow(0);
  Click(IDC_SEP_CHANGE_SELECTED);
  EXPECT_EQ(caption(), "Change all colors (1)");
  const QImage undoOn = look(IDC_SEP_UNDO), all1 = look(IDC_SEP_CHANGE_ALL);
  EXPECT_NE(undoOn, undoOff);  // drawn enabled
  EXPECT_EQ(look(IDC_SEP_REDO), redoOff);
  EXPECT_NE(all1, all2);  // the new count is drawn
  Click(IDC_SEP_UNDO);
  EXPECT_EQ(caption(), "Change all colors (2)");
  EXPECT_EQ(look(IDC_SEP_UNDO), undoOff);
  EXPECT_NE(look(IDC_SEP_REDO), redoOff);
  EXPECT_EQ(look(IDC_SEP_CHANGE_ALL), all2);
  Click(IDC_SEP_REDO);
  EXPECT_EQ(look(IDC_SEP_UNDO), undoOn);
  EXPECT_EQ(look(IDC_SEP_REDO), redoOff);
  EXPECT_EQ(look(IDC_SEP_CHANGE_ALL), all1);
  // Change all leaves nothing to count; its Undo counts again.
  Click(IDC_SEP_CHANGE_ALL);
  // With no rows left, the count in parentheses disappears from the caption.
  EXPECT_EQ(caption(), "Change all colors");
  const QImage allNone = look(IDC_SEP_CHANGE_ALL);
  EXPECT_NE(allNone, all1);
  Click(IDC_SEP_UNDO);
  EXPECT_EQ(look(IDC_SEP_CHANGE_ALL), all1);
}
