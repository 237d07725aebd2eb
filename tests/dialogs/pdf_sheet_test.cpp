// The PDF options sheet as the user meets it, headless: what each page
// shows of the settings and stores back on OK, the order of OK's checks
// with their messages and focus, the layout page's element and
// orientation lists, the protection page's passwords, the symbols dialog's
// lasting changes, and pictures of the three pages and the print prompt in
// both languages. The print prompt's choice is kept in the settings.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/DialogServices.h"
#include "core/FrameServices.h"
#include "core/Registry.h"
#include "design/Pattern.h"
#include "design/WeaveFormat.h"
#include "dialogs/PdfSheet.h"
#include "dialogs/PromptPrintDlg.h"
#include "lang/ids/designfile.h"
#include "lang/ids/pdf.h"
#include "lang/ids/pdfsheet.h"
#include "palette/ColorSet.h"
#include "platform/base/codepage.h"
#include "platform/wnd.h"
#include "platform/wnd/host.h"
#include "settings/AppSettings.h"
#include "settings/PdfData.h"
#include "tests/common/test_util.h"
#include "tests/dialogs/wizard_fixture.h"
#include "tools/dialogshots/DialogShots.h"
#include "tests/common/modal_hook.h"
#include "tests/dialogs/adjust_fixture.h"
#include "tests/pdflib/pdf_tools.h"
#include "pdf/PdfExport.h"
#include "platform/base/msgbox.h"

using wiztest::CMessageLog;
using wiztest::MakePalette;

namespace {

// Reads a window's caption or edit text into a zeroed 512-byte buffer, so a failed read gives an
// empty string and longer text is cut to fit.
CString Text(HWND window) {
  char buffer[512] = {};
  GetWindowText(window, buffer, sizeof buffer);
  return CString(buffer);
}

// A null handle counts as disabled, so a control that is missing fails an EXPECT_TRUE instead of
// passing a null window to IsWindowEnabled.
bool Enabled(HWND window) { return window && IsWindowEnabled(window) != FALSE; }

// A Peyote design with per-row formats (laid out in rows) or a Brick one.
CPattern MakeDesign(bool peyoteRows) {
  // With row layout, the design gets two row formats, and the data page then offers six chart
  // formats with the peyote box enabled. The Brick design has no row formats, so it gets five
  // formats and a disabled peyote box.
  CPattern design;
  design.m_format = peyoteRows ? kFormatPeyote : kFormatBrick;
  if (peyoteRows) design.m_rowFormats = {CRowFormat{4, kFormatPeyote}, CRowFormat{4, kFormatLoom}};
  design.m_title = "Meadow";
  // The symbol font name that the data page shows only while the grid coding is set to symbols.
  design.m_symbolSet.m_fontName = "Wingdings";
  return design;
}

// Settings that differ from the defaults in every field the data page shows.
CPdfData MakeSettings() {
  // Every value here is one the data page must show and store back. The coding box lists codings
  // in reverse (index = 2 - coding), so 1 shows as index 1. Direction 2 shows as format index 4.
  // One column shows as column index 0.
  CPdfData s;
  s.m_outputPath = "/tmp/meadow-chart.pdf";
  s.m_propertiesPage = 1;
  s.m_wholeDesignPage = 0;
  s.m_collagePages = 1;
  s.m_wholeDesignMode = 0;
  s.m_colorListPage = 0;
  s.m_gridPages = 1;
  s.m_gridCellCoding = 1;
  s.m_gridColoring = 2;
  s.m_wordChartPages = 1;
  s.m_wordChartAsTable = 0;
  s.m_wordChartText = 0;
  s.m_wordChartColumns = 1;
  s.m_wordChartDirection = 2;
  s.m_peyoteCombined = 0;
  s.m_colorTextOutput = 1;
  return s;
}

// The sheet run modally; `work` drives it (the dialog window given), and
// nested dialogs go to `nested` in turn.
struct SheetRun {
  // The sheet gets pointers to these members, so what the pages store on OK (and what Browse, the
  // colour and symbols buttons write at once) is read back from here after Run.
  CPattern design;
  CColorSet palette = MakePalette(6);
  CPdfData settings;
  // Handlers for the modal dialogs that open after the sheet, such as the file, colour or symbols
  // dialogs. Each is used once, in list order.
  std::vector<std::function<void(HWND)>> nested;

  // The first modal dialog the hook sees is the sheet itself, and `work` drives it. Later ones go
  // to `nested` in order, and any beyond the list fail the test and are cancelled so that DoModal
  // still returns. The default output path is what the data page shows and stores when the
  // settings' path is empty.
  INT_PTR Run(const std::function<void(CPdfSheet&, HWND)>& work, UINT firstPage = 0) {
    CPdfSheet sheet(&design, &palette, &settings, IDS_PDF_SHEET_CAPTION, nullptr, firstPage);
    sheet.SetDefaultOutputPath("/tmp/default-chart.pdf");
    // Index of the next nested handler; the hook captures it and `first` by reference, which is
    // why the hook is cleared before Run returns.
    size_t next = 0;
    bool first = true;
    qmtest::SetModalHook([&](HWND dlg) {
      if (first) {
        first = false;
        work(sheet, dlg);
      } else if (next < nested.size()) {
        nested[next++](dlg);
      } else {
        ADD_FAILURE() << "an unexpected dialog";
        EndDialog(dlg, IDCANCEL);
      }
    });
    const INT_PTR result = sheet.DoModal();
    // Cleared so the next modal dialog in this or a later test does not reach a hook whose
    // captured locals are gone.
    qmtest::SetModalHook({});
    // Read while the sheet is still alive, after DoModal has returned, so tests can check the flag
    // after a cancelled sheet.
    symbolsChanged = sheet.SymbolsChanged();
    return result;
  }
  bool symbolsChanged = false;
};

// The control on the page's own window. It is null while the page has not been created, which is
// the case until it has been activated once.
HWND PageItem(CPropertyPage& page, int id) { return ::GetDlgItem(page.GetSafeHwnd(), id); }

CComboBox* Combo(CPropertyPage& page, int id) { return static_cast<CComboBox*>(CWnd::FromHandle(PageItem(page, id))); }

// A user's choice in a drop-down list: the selection and its notification.
void Choose(CPropertyPage& page, int id, int index) {
  CComboBox* combo = Combo(page, id);
  combo->SetCurSel(index);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
}

// Clicks the sheet's OK button, which runs the sheet's checks. When a check fails the sheet stays
// open and the click returns to the test.
void ClickOk(HWND sheet) { QmClickButton(::GetDlgItem(sheet, IDOK)); }
void ClickCancel(HWND sheet) { QmClickButton(::GetDlgItem(sheet, IDCANCEL)); }

// Clears every row first, so that only `row` ends up selected and focused. The layout page then
// updates its face, size, colour and orientation controls from that row.
void SelectRow(CListCtrl& list, int row) {
  for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
  list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

class PdfSheetTest : public ::testing::Test {
 protected:
  // English interface and default application settings, so a stored print choice or language from
  // an earlier test does not leak into this one.
  void SetUp() override {
    SetRussianInterface(false);
    GetAppSettings().SetDefaults();
  }
  // Undone here as well as in the tests, so that a failed assertion inside a run still leaves no
  // modal hook or symbols-dialog override behind.
  void TearDown() override {
    qmtest::SetModalHook({});
    SetChartSymbolsDialog({});
  }
};

}  // namespace

// Direction-to-index mapping without opening the sheet. With rows, direction 2 sits at index 4 and
// direction 4 at index 3. Without rows, direction 5 has no entry and falls back to index 0.
TEST_F(PdfSheetTest, ChartFormatsFollowTheRowLayout) {
  qmtest::LanguagePack pack(false);
  // direction -> index, with and without row layout
  const int withRows[] = {0, 1, 4, 2, 3, 5};
  const int withoutRows[] = {0, 1, 4, 2, 3, 0};
  for (int d = 0; d < 6; ++d) {
    EXPECT_EQ(CPdfDataPage::ChartFormatIndex(d, true), withRows[d]) << d;
    EXPECT_EQ(CPdfDataPage::ChartFormatIndex(d, false), withoutRows[d]) << d;
  }
  // Out-of-range directions: -1 with rows lands on index 1, and 77 without rows on index 0.
  EXPECT_EQ(CPdfDataPage::ChartFormatIndex(-1, true), 1);
  EXPECT_EQ(CPdfDataPage::ChartFormatIndex(77, false), 0);
}

// Every data-page control is read from MakeSettings' values on a Peyote design with rows, then
// changed. The stored values are checked after OK.
TEST_F(PdfSheetTest, PeyoteWithRowsShowsAndStoresEveryField) {
  qmtest::LanguagePack pack(false);
  SheetRun run;
  run.design = MakeDesign(true);
  run.settings = MakeSettings();
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    EXPECT_EQ(Text(dlg), CString("Export pattern into PDF"));
    // The sheet has no Apply button, so OK is the only way settings are stored.
    EXPECT_EQ(::GetDlgItem(dlg, ID_APPLY_NOW), nullptr);
    CPdfDataPage& page = sheet.GetDataPage();
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_PDFD_PROPERTIES), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_PDFD_WHOLE), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_PDFD_COLLAGE), BST_CHECKED);
    EXPECT_EQ(Combo(page, IDC_PDFD_WHOLE_MODE)->GetCurSel(), 0);
    EXPECT_EQ(Combo(page, IDC_PDFD_CODING)->GetCurSel(), 1);  // 2 - coding
    EXPECT_EQ(Combo(page, IDC_PDFD_COLORING)->GetCurSel(), 2);
    EXPECT_EQ(Combo(page, IDC_PDFD_CHART_TEXT)->GetCurSel(), 0);
    CComboBox* formats = Combo(page, IDC_PDFD_CHART_FORMAT);
    ASSERT_EQ(formats->GetCount(), 6);
    // The item data at each index is the direction it stands for, the inverse of ChartFormatIndex.
    // Index 4 holds direction 2, and index 2 holds direction 4.
    const int data[] = {0, 1, 3, 4, 2, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int>(formats->GetItemData(i)), data[i]) << i;
    EXPECT_EQ(formats->GetCurSel(), 4);  // direction 2
    EXPECT_TRUE(Enabled(PageItem(page, IDC_PDFD_PEYOTE)));
    EXPECT_EQ(Combo(page, IDC_PDFD_PEYOTE)->GetCurSel(), 1);  // 1 - combined
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_PDFD_IN_COLUMNS), BST_CHECKED);
    EXPECT_EQ(Combo(page, IDC_PDFD_CHART_COLUMNS)->GetCurSel(), 0);
    EXPECT_TRUE(Enabled(PageItem(page, IDC_PDFD_CHART_COLUMNS)));
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_OUTPUT)), CString("/tmp/meadow-chart.pdf"));
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_FONT_NAME)), CString(""));  // coding is not symbols
    // "Font Symbol" shows the symbol font at once, another coding empties it.
    Choose(page, IDC_PDFD_CODING, 0);
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_FONT_NAME)), CString("Wingdings"));
    // The coding is written into the settings at once, not on OK: index 0 stores 2 - 0 = 2, the
    // symbols coding.
    EXPECT_EQ(run.settings.m_gridCellCoding, 2);
    // Index 2 is coding 0, which is not symbols, so the font box empties again.
    Choose(page, IDC_PDFD_CODING, 2);
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_FONT_NAME)), CString(""));
    // Table: the column count is not editable; back to Columns, 2 columns.
    QmClickButton(PageItem(page, IDC_PDFD_TABLE));
    EXPECT_FALSE(Enabled(PageItem(page, IDC_PDFD_CHART_COLUMNS)));
    QmClickButton(PageItem(page, IDC_PDFD_IN_COLUMNS));
    EXPECT_TRUE(Enabled(PageItem(page, IDC_PDFD_CHART_COLUMNS)));
    // Index 1 of the column box stores 2 columns.
    Choose(page, IDC_PDFD_CHART_COLUMNS, 1);
    // Index 5 holds direction 5 (item data 5), the entry only a design with rows has.
    Choose(page, IDC_PDFD_CHART_FORMAT, 5);
    // The peyote box is also reversed: it showed 0 as index 1, and index 0 stores 1.
    Choose(page, IDC_PDFD_PEYOTE, 0);
    Choose(page, IDC_PDFD_WHOLE_MODE, 1);
    QmClickButton(PageItem(page, IDC_PDFD_WHOLE));
    ClickOk(dlg);
  });
  EXPECT_EQ(result, IDOK);
  const CPdfData& s = run.settings;
  EXPECT_EQ(s.m_gridCellCoding, 0);
  EXPECT_EQ(s.m_gridColoring, 2);
  EXPECT_EQ(s.m_wordChartColumns, 2);
  EXPECT_EQ(s.m_wordChartDirection, 5);
  EXPECT_EQ(s.m_peyoteCombined, 1);
  EXPECT_EQ(s.m_wholeDesignMode, 1);
  EXPECT_EQ(s.m_wholeDesignPage, 1);
  // Columns was clicked again after Table, so "as table" stays 0.
  EXPECT_EQ(s.m_wordChartAsTable, 0);
  // No control that was changed touches this field, so MakeSettings' value comes back unchanged.
  EXPECT_EQ(s.m_colorTextOutput, 1);
  EXPECT_EQ(s.m_outputPath, CString("/tmp/meadow-chart.pdf"));
}

// On a Brick design, direction 5 has no list entry, so index 0 is shown and 0 is stored. A column
// count of 3 is shown and stored as 2. An empty path takes the sheet's default.
TEST_F(PdfSheetTest, BrickWithoutRowsKeepsARealDirectionAndDefaultPath) {
  qmtest::LanguagePack pack(false);
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings = MakeSettings();
  run.settings.m_wordChartDirection = 5;  // no entry for it on a Brick design
  run.settings.m_wordChartColumns = 3;
  run.settings.m_outputPath.Empty();
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    CPdfDataPage& page = sheet.GetDataPage();
    EXPECT_EQ(Combo(page, IDC_PDFD_CHART_FORMAT)->GetCount(), 5);
    EXPECT_EQ(Combo(page, IDC_PDFD_CHART_FORMAT)->GetCurSel(), 0);
    EXPECT_FALSE(Enabled(PageItem(page, IDC_PDFD_PEYOTE)));
    EXPECT_EQ(Combo(page, IDC_PDFD_CHART_COLUMNS)->GetCurSel(), 1);
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_OUTPUT)), CString("/tmp/default-chart.pdf"));
    // The output path is read-only: only Browse changes it.
    EXPECT_NE(::GetWindowLong(PageItem(page, IDC_PDFD_OUTPUT), GWL_STYLE) & ES_READONLY, 0);
    ClickOk(dlg);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(run.settings.m_wordChartDirection, 0);
  EXPECT_EQ(run.settings.m_wordChartColumns, 2);
  EXPECT_EQ(run.settings.m_outputPath, CString("/tmp/default-chart.pdf"));
}

// Browse and the background colour write into the settings as soon as their dialogs close with OK.
// The sheet is then cancelled to show that the chosen path survives a cancelled sheet.
TEST_F(PdfSheetTest, BrowseAndBackgroundColourTakeEffectAtOnce) {
  qmtest::LanguagePack pack(false);
  const std::string chosen = (qmtest::MakeTempDir("pdfbrowse") / "garden.pdf").string();
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  // In order: the first Browse accepts a typed name, the colour dialog sets a colour, and the
  // second Browse is cancelled.
  run.nested = {[&](HWND files) {
                  EXPECT_TRUE(QmFileDialogTypeName(files, chosen.c_str()));
                  SendMessage(files, WM_COMMAND, IDOK, 0);
                },
                [&](HWND colours) {
                  EXPECT_TRUE(QmColorDialogSetColor(colours, RGB(250, 240, 200)));
                  SendMessage(colours, WM_COMMAND, IDOK, 0);
                },
                [&](HWND files) { SendMessage(files, WM_COMMAND, IDCANCEL, 0); }};
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    CPdfDataPage& page = sheet.GetDataPage();
    QmClickButton(PageItem(page, IDC_PDFD_BROWSE));
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_OUTPUT)), CString(chosen.c_str()));
    QmClickButton(PageItem(page, IDC_PDFD_BACKGROUND));
    // Read from the settings themselves, not from a control, while the sheet is still open.
    EXPECT_EQ(run.settings.m_pageBackground, RGB(250, 240, 200));
    // A cancelled Browse keeps the file.
    QmClickButton(PageItem(page, IDC_PDFD_BROWSE));
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_OUTPUT)), CString(chosen.c_str()));
    ClickCancel(dlg);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(run.settings.m_outputPath, CString(chosen.c_str()));
}

// OK's checks, one failure at a time: first no section chosen, then "no copy" without a master
// password, then equal passwords. Each failure shows one message, switches to the page concerned
// and sets the focus. The sheet then waits for the next OK.
TEST_F(PdfSheetTest, OkChecksSectionsFileAndPasswordsInOrder) {
  qmtest::LanguagePack pack(false);
  CMessageLog messages;
  SheetRun run;
  run.design = MakeDesign(true);
  run.settings.m_outputPath = "/tmp/x.pdf";
  run.settings.m_noCopy = 1;
  const INT_PTR result = run.Run(
      [&](CPdfSheet& sheet, HWND dlg) {
        // Started on the protection page; every section off: 361, data page.
        CPdfDataPage& data = sheet.GetDataPage();
        // The last argument of Run makes the sheet open on the protection page.
        EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kProtectPage);
        sheet.SetActivePage(CPdfSheet::kDataPage);
        for (int id : {IDC_PDFD_WHOLE, IDC_PDFD_COLOR_LIST, IDC_PDFD_GRID, IDC_PDFD_WORD_CHART})
          data.CheckDlgButton(id, BST_UNCHECKED);
        // The layout page is active when OK is clicked, so the switch to the data page below is
        // made by the check itself.
        sheet.SetActivePage(CPdfSheet::kLayoutPage);
        ClickOk(dlg);
        // One message only: once the sections check fails, the password checks do not run.
        EXPECT_EQ(messages.texts.size(), 1u);
        EXPECT_TRUE(messages.Has(LoadResString(IDS_PDF_DATA_BLANK)));
        EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kDataPage);
        // A section on; "no copy" with no master password: 59466, focus 1155.
        data.CheckDlgButton(IDC_PDFD_GRID, BST_CHECKED);
        ClickOk(dlg);
        EXPECT_TRUE(messages.Has(LoadResString(IDS_PDF_MASTER_EMPTY)));
        EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kProtectPage);
        CPdfProtectPage& protect = sheet.GetProtectPage();
        EXPECT_EQ(::GetFocus(), PageItem(protect, IDC_PDFP_MASTER));
        // Equal passwords: 59465, focus 1153.
        ::SetWindowText(PageItem(protect, IDC_PDFP_MASTER), "Bead5");
        ::SetWindowText(PageItem(protect, IDC_PDFP_USER), "Bead5");
        ClickOk(dlg);
        EXPECT_TRUE(messages.Has(LoadResString(IDS_PDF_PASSWORDS_EQUAL)));
        EXPECT_EQ(::GetFocus(), PageItem(protect, IDC_PDFP_USER));
        // Three messages so far, one per failed OK.
        EXPECT_EQ(messages.texts.size(), 3u);
        // Differing in case only: accepted.
        ::SetWindowText(PageItem(protect, IDC_PDFP_USER), "bead5");
        ClickOk(dlg);
      },
      CPdfSheet::kProtectPage);
  EXPECT_EQ(result, IDOK);
  // The last OK added no message, so passwords that differ only in case pass every check.
  EXPECT_EQ(messages.texts.size(), 3u);
  EXPECT_EQ(run.settings.m_masterPassword, CString("Bead5"));
  EXPECT_EQ(run.settings.m_userPassword, CString("bead5"));
  // The grid page checked during the run is what was stored.
  EXPECT_EQ(run.settings.m_gridPages, 1);
}

TEST_F(PdfSheetTest, PasswordsWithoutRestrictionPassAndAnEmptyPathIsRefused) {
  qmtest::LanguagePack pack(false);
  CMessageLog messages;
  // No restriction and no user password: the master password alone is
  // not checked further (it is not applied).
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  run.settings.m_masterPassword = "same";
  // No restriction and no user password are set, so OK closes at once with the master password
  // stored and no message shown.
  EXPECT_EQ(run.Run([&](CPdfSheet&, HWND dlg) { ClickOk(dlg); }), IDOK);
  EXPECT_TRUE(messages.texts.empty());
  // No output file and no default one: 362, the sheet stays.
  CPattern design = MakeDesign(false);
  CColorSet palette = MakePalette(3);
  CPdfData settings;
  settings.m_outputPath.Empty();
  // Built without SetDefaultOutputPath, unlike SheetRun::Run, so there is no default to fall back
  // on when the path is empty.
  CPdfSheet sheet(&design, &palette, &settings, IDS_PDF_SHEET_CAPTION, nullptr, 0);
  qmtest::SetModalHook([&](HWND dlg) {
    ClickOk(dlg);
    EXPECT_TRUE(messages.Has(LoadResString(IDS_PDF_NEED_FILE_NAME)));
    EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kDataPage);
    // Cancel still closes the sheet after the refused OK.
    ClickCancel(dlg);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  qmtest::SetModalHook({});
}

// Styles, orientation, margins, texts and the omit count are edited on the layout page. A second
// run checks that a layout page never opened stores nothing, so even fields it would clamp stay as
// given.
TEST_F(PdfSheetTest, LayoutPageEditsStylesAndKeepsWhatItNeverShowed) {
  qmtest::LanguagePack pack(false);
  CMessageLog messages;
  // Never opened: margins, texts, bookmarks and omit count stay.
  {
    SheetRun run;
    run.design = MakeDesign(false);
    run.settings.m_outputPath = "/tmp/x.pdf";
    run.settings.m_marginTop = 33;
    run.settings.m_headerText = "Top line";
    run.settings.m_createBookmarks = 0;
    run.settings.m_omitFirstChars = 2;
    const CPdfData before = run.settings;
    EXPECT_EQ(run.Run([&](CPdfSheet&, HWND dlg) { ClickOk(dlg); }), IDOK);
    // Whole-settings comparison: every field, not just the four set above, must survive an OK when
    // the layout page was never activated.
    EXPECT_TRUE(run.settings == before);
  }
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  run.settings.m_versionStyle.m_face = "Courier";  // from an older design
  run.settings.m_pageTitleStyle.m_color = RGB(10, 20, 30);
  // Two colours whose names are six characters long. The omit count below is checked against them:
  // omitting 6 leaves "DB-001" blank, while omitting 3 leaves "001".
  run.palette = CColorSet();
  for (const char* name : {"DB-001", "DB-002"}) {
    CPaletteColor color(CRgbTriple::FromColorref(RGB(90, 40, 10)), name, 0, 1, 100, 250);
    color.count = 4;
    run.palette.Append(color);
  }
  const CPdfData before = run.settings;
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    sheet.SetActivePage(CPdfSheet::kLayoutPage);
    CPdfLayoutPage& page = sheet.GetLayoutPage();
    CListCtrl& elements = page.GetElementList();
    // Eight element rows, with the word chart column as the last, and four orientation rows.
    ASSERT_EQ(elements.GetItemCount(), 8);
    EXPECT_EQ(elements.GetItemText(7, 0), LoadResString(IDS_PDF_WORD_CHART_COLUMN));
    EXPECT_EQ(page.GetOrientationList().GetItemCount(), 4);
    CComboBox* faces = Combo(page, IDC_PDFL_FACE);
    EXPECT_EQ(faces->GetCount(), 11);
    // Colour only for rows 0, 1, 2 and 4; row 0 shows the title's colour.
    for (int row = 0; row < 8; ++row) {
      SelectRow(elements, row);
      // Only the element rows the loop accepts enable the colour button.
      EXPECT_EQ(Enabled(PageItem(page, IDC_PDFL_COLOR)), row == 0 || row == 1 || row == 2 || row == 4) << row;
    }
    SelectRow(elements, 0);
    EXPECT_EQ(faces->GetCurSel(), 0);  // "Arial"
    // Version ID's face is not offered: the box keeps "Arial" and the face stays.
    SelectRow(elements, 3);
    EXPECT_EQ(faces->GetCurSel(), 0);
    // The element list still shows the face stored in the settings, because choosing the row did
    // not replace a face the box cannot show.
    EXPECT_EQ(elements.GetItemText(3, 1), CString("Courier"));
    // A face and a size for the grid row.
    SelectRow(elements, 6);
    Choose(page, IDC_PDFL_FACE, 8);
    // SetPos32 sends no scroll notification, so WM_VSCROLL is sent by hand to make the page read
    // the spin. The page holds 40 at its maximum of 32.
    page.GetSizeSpin().SetPos32(40);  // held at 32
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0),
                     reinterpret_cast<LPARAM>(page.GetSizeSpin().GetSafeHwnd()));
    EXPECT_EQ(elements.GetItemText(6, 2), CString("32"));
    // Landscape on the grid row of the orientation list.
    SelectRow(page.GetOrientationList(), 2);
    QmClickButton(PageItem(page, IDC_PDFL_LANDSCAPE));
    EXPECT_EQ(page.GetOrientationList().GetItemText(2, 1), LoadResString(IDS_PDF_LANDSCAPE));
    // Margins held at 150, texts and the omit count.
    page.SetDlgItemText(IDC_PDFL_LEFT, "400");
    page.SetDlgItemText(IDC_PDFL_HEADER, "Meadow by Ann");
    page.CheckDlgButton(IDC_PDFL_BOOKMARKS, BST_UNCHECKED);
    // Omit 6 makes "DB-001" blank: the page stays with the palette's reason.
    page.SetDlgItemText(IDC_PDFL_OMIT, "6");
    // Leaving the page runs its check. SetActivePage returns false, the layout page stays active,
    // and one message names the colour that would be blank.
    EXPECT_FALSE(sheet.SetActivePage(CPdfSheet::kDataPage));
    EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kLayoutPage);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_NE(messages.texts[0].find("DB-001"), std::string::npos);
    // Omitting 3 leaves "001" for both colours, so OK passes.
    page.SetDlgItemText(IDC_PDFL_OMIT, "3");
    ClickOk(dlg);
  });
  EXPECT_EQ(result, IDOK);
  const CPdfData& s = run.settings;
  // The face string stored for box index 8.
  EXPECT_EQ(s.m_gridStyle.m_face, CString("Verdana,Bold"));
  EXPECT_EQ(s.m_gridStyle.m_size, 32);
  EXPECT_EQ(s.m_gridStyle.m_orientation, 1);
  EXPECT_EQ(s.m_versionStyle.m_face, CString("Courier"));
  // Rows that were not edited keep their styles exactly.
  EXPECT_EQ(s.m_wordChartStyle, before.m_wordChartStyle);
  EXPECT_EQ(s.m_propertiesStyle, before.m_propertiesStyle);
  EXPECT_EQ(s.m_colorListStyle, before.m_colorListStyle);
  EXPECT_EQ(s.m_marginLeft, 150);
  // The top margin was never edited, so it stays at the value the settings had.
  EXPECT_EQ(s.m_marginTop, before.m_marginTop);
  EXPECT_EQ(s.m_headerText, CString("Meadow by Ann"));
  EXPECT_EQ(s.m_createBookmarks, 0);
  EXPECT_EQ(s.m_omitFirstChars, 3);
}

// The mask check box changes both password fields as soon as it is clicked, and the stored setting
// follows it on OK. The master field holds at most 32 characters.
TEST_F(PdfSheetTest, ProtectionPageMasksAtOnceAndLimitsPasswords) {
  qmtest::LanguagePack pack(false);
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  run.settings.m_maskPasswords = 1;
  run.settings.m_title = "Meadow chart";
  const INT_PTR result = run.Run(
      [&](CPdfSheet& sheet, HWND dlg) {
        CPdfProtectPage& page = sheet.GetProtectPage();
        HWND master = PageItem(page, IDC_PDFP_MASTER);
        HWND user = PageItem(page, IDC_PDFP_USER);
        // EM_GETPASSWORDCHAR returns 0 when the edit shows its text unmasked.
        auto mask = [](HWND edit) { return ::SendMessage(edit, EM_GETPASSWORDCHAR, 0, 0); };
        EXPECT_EQ(mask(master), '*');
        EXPECT_EQ(mask(user), '*');
        QmClickButton(PageItem(page, IDC_PDFP_MASK));
        EXPECT_EQ(mask(master), 0);
        EXPECT_EQ(mask(user), 0);
        EXPECT_EQ(Text(PageItem(page, IDC_PDFP_TITLE)), CString("Meadow chart"));
        // The page's help text must mention the master password.
        EXPECT_NE(Text(PageItem(page, IDC_PDFP_HELP)).Find("master password"), -1);
        // The 33rd character is refused.
        ::SetFocus(master);
        // Typed as keystrokes rather than set with SetWindowText, so that the edit's length limit
        // applies.
        QmSendText(master, std::string(33, 'k').c_str());
        EXPECT_EQ(Text(master).GetLength(), 32);
        page.CheckDlgButton(IDC_PDFP_NO_PRINT, BST_CHECKED);
        ClickOk(dlg);
      },
      CPdfSheet::kProtectPage);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(run.settings.m_maskPasswords, 0);
  EXPECT_EQ(run.settings.m_noPrint, 1);
  // Only the first 32 of the 33 characters typed are stored.
  EXPECT_EQ(run.settings.m_masterPassword, CString(std::string(32, 'k').c_str()));
}

// The symbols dialog is replaced by a function that changes the design's font and one palette
// symbol and reports a change. Those changes go straight into the design and palette, so
// cancelling the sheet does not undo them.
TEST_F(PdfSheetTest, SymbolsChosenStayWhenTheSheetIsCancelled) {
  qmtest::LanguagePack pack(false);
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  run.settings.m_gridCellCoding = 2;
  // Receives the sheet's palette, settings and symbol set pointers. Returning true reports that
  // symbols changed. TearDown removes the override.
  SetChartSymbolsDialog([](CColorSet* palette, CPdfData*, CSymbolSet* symbols, CWnd*) {
    symbols->m_fontName = "Webdings";
    palette->GetItem(1).symbol = 77;
    return true;
  });
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    CPdfDataPage& page = sheet.GetDataPage();
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_FONT_NAME)), CString("Wingdings"));
    // Nothing has changed yet when the sheet opens.
    EXPECT_FALSE(sheet.SymbolsChanged());
    QmClickButton(PageItem(page, IDC_PDFD_SYMBOLS));
    // The font box updates at once from the symbol set the dialog changed; the coding was set to
    // symbols above, which is why the name is shown.
    EXPECT_EQ(Text(PageItem(page, IDC_PDFD_FONT_NAME)), CString("Webdings"));
    ClickCancel(dlg);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(run.symbolsChanged);
  // The design passed to the sheet keeps the new font although the sheet was cancelled.
  EXPECT_EQ(run.design.m_symbolSet.m_fontName, CString("Webdings"));
}

// With no override installed, the Symbols button opens a real modal dialog, which the nested
// handler sees and cancels. Its caption must not be empty.
TEST_F(PdfSheetTest, SymbolsButtonOpensTheChartSymbolsDialog) {
  qmtest::LanguagePack pack(false);
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  CString caption;
  run.nested = {[&](HWND symbols) {
    caption = Text(symbols);
    QmClickButton(::GetDlgItem(symbols, IDCANCEL));
  }};
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    QmClickButton(PageItem(sheet.GetDataPage(), IDC_PDFD_SYMBOLS));
    ClickCancel(dlg);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(caption.IsEmpty());
}

TEST_F(PdfSheetTest, ColumnsChosenForTheListAreStoredOnOk) {
  qmtest::LanguagePack pack(false);
  // Stands in for the column chooser: it replaces the layout with two columns and reports a
  // change.
  SetSelectColumnsDialog([](CColumnLayout& columns, CColumnListOptions&, CWnd*) {
    columns = {{kColumnMfgName, 90}, {kColumnCount, 50}};
    return true;
  });
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    CPdfDataPage& page = sheet.GetDataPage();
    // The list shows the settings' columns.
    EXPECT_EQ(page.GetColorList().GetData().columns.size(), run.settings.m_colorListColumns.columns.size());
    QmClickButton(PageItem(page, IDC_PDFD_COLUMNS));
    // The list's header is rebuilt at once with the two columns chosen.
    EXPECT_EQ(page.GetColorList().GetHeaderCtrl()->GetItemCount(), 2);
    ClickOk(dlg);
  });
  // Reset here rather than in TearDown, so that later tests get the real column chooser.
  SetSelectColumnsDialog({});
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(run.settings.m_colorListColumns.columns.size(), 2u);
  EXPECT_EQ(run.settings.m_colorListColumns.columns[0].kind, kColumnMfgName);
  EXPECT_EQ(run.settings.m_colorListColumns.columns[1].kind, kColumnCount);
}

// The prompt opens on the stored choice and writes the selected button into the application
// settings only on OK. Cancel leaves the stored choice as it was, even after another button was
// clicked.
TEST_F(PdfSheetTest, PrintPromptKeepsTheChoiceInTheSettings) {
  qmtest::LanguagePack pack(false);
  GetAppSettings().m_printChoice = 0;
  auto run = [](const std::function<void(HWND)>& work) {
    CPromptPrintDlg prompt(nullptr);
    qmtest::SetModalHook(work);
    const INT_PTR result = prompt.DoModal();
    qmtest::SetModalHook({});
    return result;
  };
  EXPECT_EQ(run([](HWND dlg) {
              EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_PICTURE), BST_CHECKED);
              QmClickButton(GetDlgItem(dlg, IDC_PRINT_PDF));
              QmClickButton(GetDlgItem(dlg, IDCANCEL));
            }),
            IDCANCEL);
  // Cancelled after clicking PDF, so the stored choice stays 0.
  EXPECT_EQ(GetAppSettings().m_printChoice, 0);
  EXPECT_EQ(run([](HWND dlg) {
              QmClickButton(GetDlgItem(dlg, IDC_PRINT_PDF));
              QmClickButton(GetDlgItem(dlg, IDOK));
            }),
            IDOK);
  EXPECT_EQ(GetAppSettings().m_printChoice, 1);
  EXPECT_EQ(run([](HWND dlg) {
              // The choice stored by the previous OK is what the prompt opens with.
              EXPECT_EQ(IsDlgButtonChecked(dlg, IDC_PRINT_PDF), BST_CHECKED);
              QmClickButton(GetDlgItem(dlg, IDC_PRINT_PICTURE));
              QmClickButton(GetDlgItem(dlg, IDOK));
            }),
            IDOK);
  EXPECT_EQ(GetAppSettings().m_printChoice, 0);
}

// For each language, every sheet page and the print prompt are checked for layout problems and
// saved as pictures. The settings show symbols coding and colours with counts, so the pictures are
// filled in.
TEST_F(PdfSheetTest, ShotsOfThePagesAndThePrompt) {
  for (bool russian : {false, true}) {
    SetRussianInterface(russian);
    qmtest::LanguagePack pack(russian);
    // Without the language pack the pictures would show the wrong texts, so the loop stops here.
    ASSERT_TRUE(pack.Loaded());
    auto check = [&](HWND window, const char* what) {
      for (const DialogLayoutProblem& problem : CheckDialogLayout(window))
        ADD_FAILURE() << what << (russian ? " (ru): " : " (en): ") << DescribeProblem(problem);
    };
    SheetRun run;
    run.design = MakeDesign(true);
    run.settings = MakeSettings();
    run.settings.m_gridCellCoding = 2;
    // Counts 10, 20, 30 and so on, one per colour.
    for (int i = 0; i < run.palette.GetCount(); ++i) run.palette.GetItem(i).count = 10 * (i + 1);
    run.Run([&](CPdfSheet& sheet, HWND dlg) {
      const char* names[] = {"pdf_sheet_data", "pdf_sheet_layout", "pdf_sheet_protect"};
      for (int i = 0; i < 3; ++i) {
        // Each page is activated before its check, since a page that was never shown has no window
        // to examine.
        sheet.SetActivePage(i);
        QmPumpMessages(50);
        check(sheet.GetActivePage()->GetSafeHwnd(), names[i]);
        EXPECT_TRUE(SaveDialogShot(dlg, DefaultShotsDir(russian) + "/" + names[i] + ".png")) << names[i];
      }
      ClickCancel(dlg);
    });
    CPromptPrintDlg prompt(nullptr);
    qmtest::SetModalHook([&](HWND dlg) {
      QmPumpMessages(50);
      check(dlg, "print prompt");
      EXPECT_TRUE(SaveDialogShot(dlg, DefaultShotsDir(russian) + "/print_prompt.png"));
      QmClickButton(GetDlgItem(dlg, IDCANCEL));
    });
    prompt.DoModal();
    qmtest::SetModalHook({});
  }
  // Restores English for the tests that follow, whichever language ran last.
  SetRussianInterface(false);
}

namespace {

// The message boxes' texts, each answered in turn from a list (then the
// default button).
class CAnsweringBoxes {
 public:
  // Installs a message box hook that records each box's text and type. Each box takes the next
  // answer from the list, and the box's default button once the list is used up. The hook captures
  // `this`, so an object must not be copied or moved while installed.
  explicit CAnsweringBoxes(std::vector<int> answers = {}) : answers_(std::move(answers)) {
    SetMessageBoxHook([this](const CString& text, const CString&, UINT type) {
      texts.emplace_back(text.GetString());
      types.push_back(type);
      if (next_ < answers_.size()) return answers_[next_++];
      return DefaultMessageBoxButton(type);
    });
  }
  // Removes the hook, so that boxes in later tests reach the normal path.
  ~CAnsweringBoxes() { SetMessageBoxHook({}); }
  std::vector<std::string> texts;
  std::vector<UINT> types;

 private:
  std::vector<int> answers_;
  size_t next_ = 0;
};

// The whole file as bytes, read in binary mode. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Exit status of a command.
int Status(const std::string& command) {
  // Starts at -1 so that a status RunCommand leaves unset is never read as 0, success.
  int rc = -1;
  qmtest::RunCommand(command, &rc);
  return rc;
}

// Builds the expected text the way the message is built, from the resource string of the current
// language with one argument, so the comparison holds in both languages.
CString Formatted(UINT id, const char* argument) {
  CString text;
  text.Format(LoadResString(id).GetString(), argument);
  return text;
}

// Runs each test once per language: the parameter true selects the Russian interface.
class PdfSheetLanguageTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    SetRussianInterface(GetParam());
    GetAppSettings().SetDefaults();
  }
  void TearDown() override {
    qmtest::SetModalHook({});
    // Back to English, as the other fixture expects.
    SetRussianInterface(false);
  }
};

}  // namespace

// Passwords typed on the protection page, the chart written with the
// settings OK gave, and the file opened by qpdf and pdfinfo with the
// passwords as typed: a user password protects the file also without a
// restriction; a master password alone, without one, writes it open.
TEST_P(PdfSheetLanguageTest, PasswordsAsTypedOpenTheWrittenPdf) {
  // Each case: the passwords and "no printing" as typed, whether the written file is expected to
  // be encrypted, and what qpdf and pdfinfo accept. Only "master only" with no restriction is
  // written unencrypted.
  const bool russian = GetParam();
  qmtest::LanguagePack pack(russian);
  const struct {
    const char* name;
    const char* user;
    const char* master;
    bool noPrint;
    bool encrypted;
  } cases[] = {
      {"user only", "Bead 5!u", "", false, true},
      {"user and master", "Bead 5!u", "M@ster #7", false, true},
      {"user and master, no printing", "Bead 5!u", "M@ster #7", true, true},
      {"master only", "", "M@ster #7", false, false},
      {"master only, no printing", "", "M@ster #7", true, true},
  };
  const std::filesystem::path dir = qmtest::MakeTempDir(russian ? "pdf-passwords-ru" : "pdf-passwords-en");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path pdf = dir / ("chart" + std::to_string(++n) + ".pdf");
    // A fresh recorder per case: no message box may appear in any case.
    CAnsweringBoxes boxes;
    SheetRun run;
    run.design = adjusttest::MakeGridDesign(12, 10, 6);
    run.design.m_title = "Meadow";
    run.settings.m_outputPath = pdf.string().c_str();
    // Only the properties and colour list pages are written, to keep each file small.
    run.settings.m_propertiesPage = 1;
    run.settings.m_wholeDesignPage = run.settings.m_collagePages = run.settings.m_gridPages = 0;
    run.settings.m_wordChartPages = 0;
    run.settings.m_colorListPage = 1;
    const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
      sheet.SetActivePage(CPdfSheet::kProtectPage);
      CPdfProtectPage& protect = sheet.GetProtectPage();
      ::SetWindowText(PageItem(protect, IDC_PDFP_USER), c.user);
      ::SetWindowText(PageItem(protect, IDC_PDFP_MASTER), c.master);
      protect.CheckDlgButton(IDC_PDFP_NO_PRINT, c.noPrint ? BST_CHECKED : BST_UNCHECKED);
      ClickOk(dlg);
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_TRUE(boxes.texts.empty()) << (boxes.texts.empty() ? "" : boxes.texts[0]);
    EXPECT_EQ(run.settings.m_userPassword, CString(c.user));
    EXPECT_EQ(run.settings.m_masterPassword, CString(c.master));
    // The export runs after the sheet has closed, with the settings OK stored, as the passwords
    // must reach the file as typed.
    CPdfExportNew exporter(&run.design, run.palette, &run.settings);
    ASSERT_TRUE(exporter.Export(run.settings.m_outputPath)) << exporter.GetErrorText().GetString();

    const std::string file = qmtest::Quote(pdf);
    const std::string user = qmtest::Quote(c.user), master = qmtest::Quote(c.master);
    // The test expects qpdf's exit status to be 0 for an encrypted file and 2 for an unencrypted
    // one.
    EXPECT_EQ(Status("qpdf --is-encrypted " + file), c.encrypted ? 0 : 2);
    // True when the user password is not empty.
    const bool needsPassword = *c.user != 0;
    // Without a password: opens exactly when no user password was set.
    EXPECT_EQ(qmtest::QpdfCheckPasses(pdf), !needsPassword);
    EXPECT_EQ(Status("pdfinfo " + file) == 0, !needsPassword);
    if (needsPassword) {
      EXPECT_TRUE(qmtest::QpdfCheckPasses(pdf, user));
      EXPECT_EQ(Status("pdfinfo -upw " + user + " " + file), 0);
      // A wrong user password must be refused by both tools.
      EXPECT_NE(Status("pdfinfo -upw " + qmtest::Quote("wrong") + " " + file), 0);
      EXPECT_FALSE(qmtest::QpdfCheckPasses(pdf, qmtest::Quote("wrong")));
    }
    // The master password is tried only when the file is encrypted and a master password was
    // given.
    if (c.encrypted && *c.master) {
      EXPECT_TRUE(qmtest::QpdfCheckPasses(pdf, master));
      EXPECT_EQ(Status("pdfinfo -opw " + master + " " + file), 0);
    }
    if (c.encrypted) {
      // Read with whichever password opens the file: the user password if there is one, otherwise
      // the master. Low-resolution printing must follow the check box, and other changes stay
      // allowed.
      const std::string encryption =
          qmtest::RunCommand("qpdf --show-encryption --password=" + (needsPassword ? user : master) + " " + file);
      EXPECT_NE(encryption.find(c.noPrint ? "print low resolution: not allowed" : "print low resolution: allowed"),
                std::string::npos)
          << encryption;
      EXPECT_NE(encryption.find("modify other: allowed"), std::string::npos) << encryption;
    }
  }
}

// A character outside printable ASCII in either password: OK refuses it
// with the characters allowed, on the protection page, the focus in that
// field; mended, OK passes.
TEST_P(PdfSheetLanguageTest, PasswordsOutsidePrintableAsciiAreRefused) {
  // Each language uses letters its own code page can hold, so the text reaches the edit intact and
  // is refused for what it is.
  const bool russian = GetParam();
  qmtest::LanguagePack pack(russian);
  // Letters the interface's code page holds (the English one has no
  // Cyrillic: typed there they arrive as '?').
  const std::string userText = russian ? "пользователь" : "Passwört", masterText = russian ? "мастер" : "Mästér";
  CAnsweringBoxes boxes;
  SheetRun run;
  run.design = MakeDesign(false);
  run.settings.m_outputPath = "/tmp/x.pdf";
  // OK is clicked from the data page, so each refusal below also shows the sheet switching to the
  // protection page.
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    sheet.SetActivePage(CPdfSheet::kProtectPage);
    CPdfProtectPage& protect = sheet.GetProtectPage();
    const HWND user = PageItem(protect, IDC_PDFP_USER), master = PageItem(protect, IDC_PDFP_MASTER);
    ::SetWindowText(user, FromUtf8(userText));
    ::SetWindowText(master, "Master1");
    sheet.SetActivePage(CPdfSheet::kDataPage);
    ClickOk(dlg);
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The expected message names the characters that are allowed, taken from the page's own
    // constant.
    EXPECT_EQ(boxes.texts[0], Formatted(IDS_PDF_USER_PASSWORD_CHARS, CPdfProtectPage::kPasswordSigns).GetString());
    EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kProtectPage);
    EXPECT_EQ(::GetFocus(), user);
    ::SetWindowText(user, "User 1");
    ::SetWindowText(master, FromUtf8(masterText));
    ClickOk(dlg);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[1], Formatted(IDS_PDF_MASTER_PASSWORD_CHARS, CPdfProtectPage::kPasswordSigns).GetString());
    EXPECT_EQ(::GetFocus(), master);
    // Equal passwords are refused also without a restriction now that the
    // user password always applies.
    ::SetWindowText(master, "User 1");
    // Equal passwords are now checked after the character check passes for both fields.
    ClickOk(dlg);
    ASSERT_EQ(boxes.texts.size(), 3u);
    EXPECT_EQ(boxes.texts[2], LoadResString(IDS_PDF_PASSWORDS_EQUAL).GetString());
    // Typed where the interface's code page cannot hold it (Cyrillic in the
    // English interface reads back as '?'): refused all the same.
    auto* edit = qobject_cast<QLineEdit*>(QmWidgetOf(user));
    ASSERT_NE(edit, nullptr);
    // Sets the Unicode text on the widget directly, so it does not pass through the conversion
    // that SetWindowText applies.
    edit->setText(QString::fromUtf8("пароль"));
    ::SetWindowText(master, "Master 1");
    ClickOk(dlg);
    ASSERT_EQ(boxes.texts.size(), 4u);
    EXPECT_EQ(boxes.texts[3], Formatted(IDS_PDF_USER_PASSWORD_CHARS, CPdfProtectPage::kPasswordSigns).GetString());
    EXPECT_EQ(::GetFocus(), user);
    ::SetWindowText(user, "User 1");
    ClickOk(dlg);
  });
  EXPECT_EQ(result, IDOK);
  // The final OK added no fifth message.
  EXPECT_EQ(boxes.texts.size(), 4u);
  EXPECT_EQ(run.settings.m_masterPassword, CString("Master 1"));
  // A one-character string for each byte value from 1 to 255. Only 0x20 through 0x7E, space to
  // tilde, must count as portable.
  for (int c = 1; c < 256; ++c) {
    const char text[2] = {static_cast<char>(c), 0};
    EXPECT_EQ(CPdfProtectPage::IsPortablePassword(text), c >= 0x20 && c <= 0x7E) << c;
  }
}

// An output file that exists and was not chosen with Browse: OK asks
// before it is replaced; No goes back to the sheet and writes nothing, Yes
// closes it and the export replaces the file. One chosen with Browse
// (whose dialog asked) is not asked about again.
TEST_P(PdfSheetLanguageTest, AnExistingOutputFileIsReplacedOnlyAfterYes) {
  // The file is written beforehand so that the question has something to ask about. The answers
  // are No, then Yes.
  const bool russian = GetParam();
  qmtest::LanguagePack pack(russian);
  const std::filesystem::path dir = qmtest::MakeTempDir(russian ? "pdf-replace-ru" : "pdf-replace-en");
  const std::filesystem::path pdf = dir / "Meadow.pdf";
  std::ofstream(pdf, std::ios::binary) << "an earlier chart";
  CAnsweringBoxes boxes({IDNO, IDYES});
  SheetRun run;
  run.design = adjusttest::MakeGridDesign(12, 10, 6);
  run.settings.m_outputPath = pdf.string().c_str();
  run.settings.m_propertiesPage = 1;
  const INT_PTR result = run.Run([&](CPdfSheet& sheet, HWND dlg) {
    sheet.SetActivePage(CPdfSheet::kLayoutPage);
    // OK is clicked from the layout page, so the switch to the data page below is the question's
    // doing.
    ClickOk(dlg);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], Formatted(IDS_PDF_REPLACE_FILE, pdf.string().c_str()).GetString());
    // Asked as a yes/no question, and No keeps the sheet open with the file untouched.
    EXPECT_EQ(boxes.types[0], kMbYesNoQuestion);
    EXPECT_TRUE(::IsWindowVisible(dlg));
    EXPECT_EQ(sheet.GetActiveIndex(), CPdfSheet::kDataPage);
    EXPECT_EQ(ReadAll(pdf), "an earlier chart");
    // The second OK is answered Yes, the sheet closes, and the file is still unwritten until the
    // export below.
    ClickOk(dlg);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(boxes.texts.size(), 2u);
  CPdfExportNew exporter(&run.design, run.palette, &run.settings);
  ASSERT_TRUE(exporter.Export(run.settings.m_outputPath)) << exporter.GetErrorText().GetString();
  // The old text is gone: the file now starts with a PDF header.
  EXPECT_EQ(ReadAll(pdf).rfind("%PDF-", 0), 0u);

  // Chosen with Browse: the file dialog's own question only.
  CAnsweringBoxes browsed({IDYES});
  SheetRun again;
  again.design = adjusttest::MakeGridDesign(12, 10, 6);
  again.settings.m_outputPath = "/tmp/x.pdf";
  again.settings.m_propertiesPage = 1;
  again.nested = {[&](HWND files) {
    EXPECT_TRUE(QmFileDialogTypeName(files, pdf.string().c_str()));
    SendMessage(files, WM_COMMAND, IDOK, 0);
  }};
  EXPECT_EQ(again.Run([&](CPdfSheet& sheet, HWND dlg) {
    QmClickButton(PageItem(sheet.GetDataPage(), IDC_PDFD_BROWSE));
    ClickOk(dlg);
  }),
            IDOK);
  EXPECT_EQ(again.settings.m_outputPath, CString(pdf.string().c_str()));
  // None of the recorded boxes is the sheet's own replace question, since the name came from
  // Browse.
  for (const std::string& text : browsed.texts)
    EXPECT_NE(text, Formatted(IDS_PDF_REPLACE_FILE, pdf.string().c_str()).GetString());
}

// Names the two instances English and Russian after the parameter.
INSTANTIATE_TEST_SUITE_P(Packs, PdfSheetLanguageTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Russian" : "English"; });
