// The rows-and-columns window over a real design view: the band as cells,
// the location question with its side codes and "Center", the messages for
// no band and for removing everything, Back to initial pattern, the mode
// kept between openings, and OK (history emptied) and Cancel.
#include <gtest/gtest.h>

#include "core/FrameServices.h"
#include "dialogs/InsertRemoveColRowDlg.h"
#include "lang/ids/tooldlg.h"
#include "tests/dialogs/tooldlg_fixture.h"
#include "tools/dialogshots/DialogShots.h"
#include "tests/common/modal_hook.h"

using namespace tooltest;

namespace {

// Bead colour indexes in the tests are positions in this list, so index 2 is the blue that the
// colour combo is set to before every insert.
const std::vector<COLORREF> kColors = {RGB(40, 200, 40), RGB(200, 30, 30), RGB(30, 30, 200)};

class RowsColumnsTest : public ToolDialogTest {
 protected:
  // Opens the rows-and-columns window on the fixture's view and frame, then pumps messages so it
  // is shown before the test drives it; the result may be null only after a failed expectation.
  CInsertRemoveColRowDlg* Open() {
    CInsertRemoveColRowDlg* dialog = OpenRowsColumnsDialog(view, frame);
    EXPECT_NE(dialog, nullptr);
    QmPumpMessages(20);
    return dialog;
  }
  // 5 x 6 design, row r (from the top) in colour r % 2, one blue bead at
  // (4, 5).
  CPattern Start() {
    // Five columns by six rows, so At(col, row) takes the column first, as SetBeadColor does.
    CPattern d = MakeDesign(5, 6, 0);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 5; ++c) d.SetBeadColor(c, r, r % 2, true);
    d.SetBeadColor(4, 5, 2, true);
    // Clearing the flag lets the tests check that Cancel and "Back to initial pattern" give back
    // an unmodified design.
    d.SetModified(false);
    return d;
  }
  // Answers the location question with the edge (true) or "Center", and
  // records what it showed.
  void AnswerLocation(bool edge) {
    // The hook runs inside the modal loop of the question that OnAdd opens, so it must be set
    // before OnAdd and cleared after it.
    qmtest::SetModalHook([this, edge](HWND ask) {
      char text[128] = {};
      ::GetWindowText(::GetDlgItem(ask, IDC_LOC_EDGE), text, sizeof(text));
      asked.emplace_back(text);
      ::GetWindowText(::GetDlgItem(ask, IDC_LOC_GROUP), text, sizeof(text));
      askedGroup.emplace_back(text);
      // Escape does nothing: the question stays until OK.
      ::SendMessage(ask, WM_COMMAND, IDCANCEL, 0);
      // The question must survive the IDCANCEL it has just been sent, or the radio and OK steps
      // below would act on a closed window.
      EXPECT_TRUE(::IsWindow(ask));
      ::CheckRadioButton(ask, IDC_LOC_EDGE, IDC_LOC_CENTER, edge ? IDC_LOC_EDGE : IDC_LOC_CENTER);
      ::SendMessage(ask, WM_COMMAND, IDOK, 0);
    });
  }
  // One entry per question shown, in order; the tests clear asked after each check.
  std::vector<std::string> asked, askedGroup;
};

}  // namespace

TEST_F(RowsColumnsTest, InsertRowsAtTheTopAsksAndCenterInsertsBelowTheBand) {
  PutDesign(Start(), kColors);
  struct Case {
    bool edge;
    int firstNewRow;  // the first inserted row (from the top)
  } cases[] = {{true, 0}, {false, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge ? "Top" : "Center");
    PutDesign(Start(), kColors);
    CInsertRemoveColRowDlg* dialog = Open();
    dialog->SetMode(CInsertRemoveColRowDlg::kInsertRows);
    // In row mode the band takes whole rows: dragging columns 1 to 2 over rows 0 to 2 gives a band
    // from column 0 to 4, checked just below.
    Drag(1, 0, 2, 2);
    const RECT band = dialog->GetSelectionRect();
    EXPECT_EQ(band.left, 0);
    EXPECT_EQ(band.right, 4);
    EXPECT_EQ(band.top, 0);
    EXPECT_EQ(band.bottom, 2);
    static_cast<CComboBox*>(dialog->GetDlgItem(IDC_RC_COLOR))->SetCurSel(2);
    // The band touches the top edge, so the question is expected; answering with the edge puts the
    // three new rows at 0 to 2, and "Center" puts them at 3 to 5, right under the band.
    AnswerLocation(c.edge);
    dialog->OnAdd();
    qmtest::SetModalHook(nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back(), LoadResString(IDS_RC_SIDE_TOP).GetString());
    EXPECT_EQ(askedGroup.back(), LoadResString(IDS_RC_ADD_ROWS).GetString());
    asked.clear();
    // Six rows plus the band's three rows gives 9.
    EXPECT_EQ(Design().GetRowCount(), 9u);
    for (int r = c.firstNewRow; r < c.firstNewRow + 3; ++r)
      for (int col = 0; col < 5; ++col) EXPECT_EQ(At(col, r), 2) << col << "," << r;
    EXPECT_TRUE(dialog->IsChanged());
    EXPECT_FALSE(dialog->IsBandShown());
    // Cancel must undo the insert, so each case starts again from the same grid.
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    QmPumpMessages(20);
    EXPECT_TRUE(SameBeads(Design(), Start()));
  }
}

TEST_F(RowsColumnsTest, SideCodesOfTheFourEdgesAndNoQuestionInTheMiddle) {
  struct Case {
    int mode;
    POINT from, to;
    // The radio text also names the trace; an empty text means the band touches no edge and OnAdd
    // asks nothing.
    const char* radio;  // empty: no question
    unsigned columns, rows;
    POINT newCell;  // a cell of the inserted block
  } cases[] = {
      {CInsertRemoveColRowDlg::kInsertColumns, {0, 1}, {1, 3}, "Left", 7, 6, {0, 0}},
      {CInsertRemoveColRowDlg::kInsertColumns, {4, 1}, {3, 3}, "Right", 7, 6, {6, 0}},
      {CInsertRemoveColRowDlg::kInsertRows, {1, 5}, {1, 4}, "Bottom", 5, 8, {0, 7}},
      {CInsertRemoveColRowDlg::kInsertColumns, {2, 0}, {2, 5}, "", 6, 6, {2, 3}},
  };
  // Drags may run backwards (4 to 3, 5 to 4); the band still touches the right or bottom edge. Two
  // columns are inserted at either side edge (5 to 7), two rows at the bottom (6 to 8), and the
  // middle column 2 gets one new column (6).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.radio);
    PutDesign(Start(), kColors);
    CInsertRemoveColRowDlg* dialog = Open();
    dialog->SetMode(c.mode);
    Drag(c.from.x, c.from.y, c.to.x, c.to.y);
    static_cast<CComboBox*>(dialog->GetDlgItem(IDC_RC_COLOR))->SetCurSel(2);
    AnswerLocation(true);
    dialog->OnAdd();
    qmtest::SetModalHook(nullptr);
    if (*c.radio) {
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked.back(), c.radio);
    } else {
      EXPECT_TRUE(asked.empty());
    }
    asked.clear();
    EXPECT_EQ(Design().GetColumnCount(), c.columns);
    EXPECT_EQ(Design().GetRowCount(), c.rows);
    EXPECT_EQ(At(c.newCell.x, c.newCell.y), 2);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    QmPumpMessages(20);
  }
}

TEST_F(RowsColumnsTest, NoBandAndRemovingEverythingAreToldAndAllButOneRowGoes) {
  PutDesign(Start(), kColors);
  CInsertRemoveColRowDlg* dialog = Open();
  dialog->SetMode(CInsertRemoveColRowDlg::kInsertColumns);
  // No band yet: both this OnAdd and the OnRemove below report the select-area message, so two
  // copies are expected.
  dialog->OnAdd();
  dialog->SetMode(CInsertRemoveColRowDlg::kRemoveRows);
  // Remove modes enable only the Remove button.
  EXPECT_TRUE(dialog->GetDlgItem(IDC_RC_REMOVE)->IsWindowEnabled());
  EXPECT_FALSE(dialog->GetDlgItem(IDC_RC_ADD)->IsWindowEnabled());
  dialog->OnRemove();
  const std::string select = LoadResString(IDS_RC_SELECT_AREA).GetString();
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{select, select}));
  // A band over all six rows would leave nothing, so it is refused and the row count stays 6.
  Drag(0, 0, 0, 5);
  dialog->OnRemove();
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{LoadResString(IDS_RC_AREA_TOO_BIG).GetString()});
  EXPECT_EQ(Design().GetRowCount(), 6u);
  // Rows 1 to 5 go, leaving row 0, whose beads are colour 0 % 2 = 0.
  Drag(0, 1, 0, 5);
  dialog->OnRemove();
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Design().GetRowCount(), 1u);
  EXPECT_EQ(At(3, 0), 0);
  // Back to initial pattern: the grid and the modified flag of the opening.
  dialog->SendMessage(WM_COMMAND, IDC_RC_BACK, 0);
  // The grid and the cleared modified flag come back, and the window no longer counts as changed.
  EXPECT_TRUE(SameBeads(Design(), Start()));
  EXPECT_FALSE(Design().IsModified());
  EXPECT_FALSE(dialog->IsChanged());
  dialog->SendMessage(WM_COMMAND, IDOK, 0);
}

TEST_F(RowsColumnsTest, OkEmptiesTheHistoryOnlyWhenTheGridChangedAndCancelRestoresTheModifiedFlag) {
  PutDesign(Start(), kColors);
  // One history entry pushed before opening, so an OK without changes can be seen to keep it.
  view->GetHistory().PushEdit(CBeadEdit(0, Design()));
  CInsertRemoveColRowDlg* dialog = Open();
  dialog->SendMessage(WM_COMMAND, IDOK, 0);
  QmPumpMessages(20);
  // OK without changes keeps the entry and closes the tool window.
  EXPECT_EQ(view->GetEditHistory().size(), 1u);
  EXPECT_EQ(view->GetToolWindow(CTabView::kToolRowsColumns), nullptr);

  // Set before opening so the check after OK shows the flag is not cleared.
  Design().SetModified(true);
  dialog = Open();
  dialog->SetMode(CInsertRemoveColRowDlg::kRemoveColumns);
  Drag(1, 2, 2, 2);
  dialog->OnRemove();
  EXPECT_EQ(Design().GetColumnCount(), 3u);
  dialog->SendMessage(WM_COMMAND, IDOK, 0);
  QmPumpMessages(20);
  // After a grid change, OK empties the history and keeps the new three-column grid.
  EXPECT_TRUE(view->GetEditHistory().empty());
  EXPECT_EQ(Design().GetColumnCount(), 3u);
  EXPECT_TRUE(Design().IsModified());

  PutDesign(Start(), kColors);
  dialog = Open();
  dialog->SetMode(CInsertRemoveColRowDlg::kRemoveRows);
  // Two changes in one opening (rows 2 to 3 removed, a column inserted), then Cancel must restore
  // the grid and the flag of the opening.
  Drag(1, 2, 2, 3);
  dialog->OnRemove();
  dialog->SetMode(CInsertRemoveColRowDlg::kInsertColumns);
  Drag(1, 1, 1, 1);
  dialog->OnAdd();
  dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
  QmPumpMessages(20);
  EXPECT_TRUE(SameBeads(Design(), Start()));
  EXPECT_FALSE(Design().IsModified());
}

TEST_F(RowsColumnsTest, TheZoomStaysThroughChangesAndCancelGivesBackTheZoomOfTheOpening) {
  // A design larger than the view, where the automatic zoom would be 50 %.
  const CPattern large = MakeDesign(300, 300, 0);
  // Three starting states: fitted to the window, and the fixed zooms 100 and 25.
  struct Case {
    bool fit;
    int zoom;  // when not fitted
  } cases[] = {{true, 0}, {false, 100}, {false, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fit ? "fitted" : std::to_string(c.zoom) + " %");
    PutDesign(large, kColors);
    if (c.fit) view->FitPatternToWindow();
    else view->SetPatternZoom(c.zoom);
    const int opened = view->GetPatternZoom();
    ASSERT_EQ(view->IsPatternFitToWindow(), c.fit);
    CInsertRemoveColRowDlg* dialog = Open();
    dialog->SetMode(CInsertRemoveColRowDlg::kRemoveColumns);
    Drag(1, 2, 2, 2);
    dialog->OnRemove();
    // Columns 1 and 2 removed: 300 - 2 = 298.
    ASSERT_EQ(Design().GetColumnCount(), 298u);
    EXPECT_EQ(view->IsPatternFitToWindow(), c.fit);
    if (!c.fit) EXPECT_EQ(view->GetPatternZoom(), c.zoom);
    // Painting at the new grid comes before the next change.
    QmPumpMessages(20);  // painted at the new grid
    dialog->SetMode(CInsertRemoveColRowDlg::kInsertColumns);
    Drag(5, 2, 7, 2);
    dialog->OnAdd();
    const auto told = TakeMessages();
    // Three columns (5 to 7) inserted: 298 + 3 = 301; any message that was told is printed if the
    // count is wrong.
    ASSERT_EQ(Design().GetColumnCount(), 301u) << (told.empty() ? std::string() : told.front());
    EXPECT_EQ(view->IsPatternFitToWindow(), c.fit);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    QmPumpMessages(20);
    EXPECT_TRUE(SameBeads(Design(), large));
    EXPECT_EQ(view->IsPatternFitToWindow(), c.fit);
    // Cancel restores the zoom read at opening, including the automatic zoom when fitted.
    EXPECT_EQ(view->GetPatternZoom(), opened);
  }
}

TEST_F(RowsColumnsTest, EachModeIsCheckedAgainAtTheNextOpeningAndTheBandIsPainted) {
  PutDesign(Start(), kColors);
  const int radios[] = {IDC_RC_INSERT_COLUMNS, IDC_RC_INSERT_ROWS, IDC_RC_REMOVE_COLUMNS, IDC_RC_REMOVE_ROWS};
  // The radio order in radios must match the mode numbers 0 to 3, since the shared mode is
  // compared with the loop index.
  for (int mode = 0; mode < 4; ++mode) {
    CInsertRemoveColRowDlg* dialog = Open();
    dialog->SendMessage(WM_COMMAND, static_cast<WPARAM>(radios[mode]), 0);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    QmPumpMessages(20);
    dialog = Open();
    // The mode chosen before Cancel is shared between openings and is checked again on the next
    // one.
    EXPECT_EQ(CInsertRemoveColRowDlg::GetSharedMode(), mode);
    EXPECT_TRUE(dialog->IsDlgButtonChecked(radios[mode]));
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    QmPumpMessages(20);
  }
  CInsertRemoveColRowDlg* dialog = Open();
  dialog->SetMode(CInsertRemoveColRowDlg::kInsertColumns);
  const QImage before = QmRenderWindow(view->GetSafeHwnd(), false);
  Drag(1, 1, 3, 1);
  QmPumpMessages(50);
  // The band painted on the view must change its picture.
  EXPECT_NE(before, QmRenderWindow(view->GetSafeHwnd(), false));
  CString info;
  dialog->GetDlgItemText(IDC_RC_INFO, info);
  CString expected;
  // The band over columns 1 to 3 gives the numbers 2, 4 and 5: its columns counted from one and
  // the design's five columns.
  expected.Format(LoadResString(IDS_RC_COLUMNS_INFO).GetString(), 2, 4, 5);
  EXPECT_EQ(info, expected);
  dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
  QmPumpMessages(50);
  // After Cancel the view looks as it did before the band.
  EXPECT_EQ(before, QmRenderWindow(view->GetSafeHwnd(), false));
}

TEST_F(RowsColumnsTest, LiveWindowsLayOutInBothLanguages) {
  for (bool russian : {false, true}) {
    UseLanguage(russian);
    PutDesign(Start(), kColors);
    CInsertRemoveColRowDlg* dialog = Open();
    dialog->SetMode(CInsertRemoveColRowDlg::kInsertRows);
    // Rows 0 to 1 touch the top edge, so OnAdd opens the location question and both windows can be
    // checked and pictured.
    Drag(1, 0, 1, 1);
    QmPumpMessages(50);
    for (const auto& problem : CheckDialogLayout(dialog->GetSafeHwnd())) ADD_FAILURE() << DescribeProblem(problem);
    EXPECT_TRUE(SaveDialogShot(dialog->GetSafeHwnd(), DefaultShotsDir(russian) + "/tooldlg_rows_columns_live.png"));
    // The question is accepted with its default choice once its layout is checked and its picture
    // saved.
    qmtest::SetModalHook([&](HWND ask) {
      for (const auto& problem : CheckDialogLayout(ask)) ADD_FAILURE() << DescribeProblem(problem);
      EXPECT_TRUE(SaveDialogShot(ask, DefaultShotsDir(russian) + "/tooldlg_add_location_live.png"));
      ::SendMessage(ask, WM_COMMAND, IDOK, 0);
    });
    dialog->OnAdd();
    qmtest::SetModalHook(nullptr);
    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    QmPumpMessages(20);
  }
}
