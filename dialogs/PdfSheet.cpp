/*
 * Builds the PDF options sheet and its export-data page. The data page copies CPdfData into its
 * controls in OnInitDialog and back in StoreSettings, which the sheet calls on OK. Combo boxes
 * that stand for coded values carry the stored value as item data or through a fixed index
 * mapping. The sheet's OnCommand catches OK and then runs column widths, settings, the empty and
 * file checks, protection validation, the replace question and the layout store, in that order; OK
 * goes on only when all of them pass. A snapshot of the chart symbols taken in the constructor
 * lets callers ask whether the symbols dialog changed them.
 */
#include "dialogs/PdfSheet.h"

#include <cstring>

#include "core/FileUtils.h"
#include "core/FrameServices.h"
#include "design/Pattern.h"
#include "design/WeaveFormat.h"
#include "dialogs/SelectSymbolsDlg.h"
#include "lang/ids/pdf.h"
#include "lang/ids/pdfsheet.h"
#include "lang/ids/shell.h"
#include "palette/ColorSet.h"
#include "settings/PdfData.h"

namespace {

constexpr COLORREF kStaticText = 0x00C00000;
constexpr COLORREF kFontNameText = 0x00004060;

// One function for the whole program, empty on first use; while it is empty, RunChartSymbolsDialog
// falls back to CSelectSymbolsDlgNew.
ChartSymbolsDialog& SymbolsDialog() {
  static ChartSymbolsDialog dialog;
  return dialog;
}

// A combo entry's text and the word-chart direction stored for it.
struct ChartFormat {
  UINT text;
  int direction;
};
// The word chart's directions in the order offered; the last one only for
// designs laid out in rows.
const ChartFormat kChartFormats[] = {
    {IDS_PDF_CHART_ROWS_LR_REVERSE, 0}, {IDS_PDF_CHART_ROWS_RL_REVERSE, 1},   {IDS_PDF_CHART_ROWS_LR_ALWAYS, 3},
    {IDS_PDF_CHART_ROWS_RL_ALWAYS, 4},  {IDS_PDF_CHART_COLUMNS_REVERSE, 2}, {IDS_PDF_CHART_COLUMNS_ALWAYS, 5},
};

// Adds the strings in the order given; the pages below read and set these combos by that position.
void AddStrings(CComboBox& combo, std::initializer_list<UINT> ids) {
  for (UINT id : ids) combo.AddString(LoadResString(id));
}

void Check(CWnd* page, int id, bool on) { page->CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(const CWnd* page, int id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

}  // namespace

// Moves the function into the shared slot; an empty one brings back the built-in dialog for every
// later run.
void SetChartSymbolsDialog(ChartSymbolsDialog dialog) { SymbolsDialog() = std::move(dialog); }

// ---- The export-data page ----

BEGIN_MESSAGE_MAP(CPdfDataPage, CPropertyPage)
ON_BN_CLICKED(IDC_PDFD_EDIT_PROPERTIES, OnEditProperties)
ON_BN_CLICKED(IDC_PDFD_COLUMNS, OnColumns)
ON_BN_CLICKED(IDC_PDFD_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_PDFD_SYMBOLS, OnSymbols)
ON_CBN_SELCHANGE(IDC_PDFD_CODING, UpdateSymbolFontName)
ON_CBN_SELCHANGE(IDC_PDFD_COLORING, OnColoringChanged)
ON_BN_CLICKED(IDC_PDFD_TABLE, OnLayoutKind)
ON_BN_CLICKED(IDC_PDFD_IN_COLUMNS, OnLayoutKind)
ON_BN_CLICKED(IDC_PDFD_BACKGROUND, OnBackgroundColor)
END_MESSAGE_MAP()

CPdfDataPage::CPdfDataPage(CPattern* design, CColorSet* palette, CPdfData* settings)
    : CPropertyPage(IDD_PDF_DATA_PAGE),
      m_list("ColorListPdfExport16Jule2010", 0, 0),
      m_listText(kStaticText, "Arial", 14),
      m_outputTitle(kStaticText, "Arial", 14),
      m_fontTitle(kStaticText, "Arial", 14),
      m_fontName(kStaticText, "Arial", 14),
      m_design(design),
      m_palette(palette),
      m_settings(settings) {}

// Only binds controls; the settings are moved by hand in OnInitDialog and StoreSettings because
// several are coded differently from combo positions.
void CPdfDataPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PDFD_BACKGROUND, m_background);
  DDX_Control(pDX, IDC_PDFD_CHART_COLUMNS, m_chartColumns);
  DDX_Control(pDX, IDC_PDFD_PEYOTE, m_peyote);
  DDX_Control(pDX, IDC_PDFD_CHART_FORMAT, m_chartFormat);
  DDX_Control(pDX, IDC_PDFD_CHART_TEXT, m_chartText);
  DDX_Control(pDX, IDC_PDFD_COLORING, m_coloring);
  DDX_Control(pDX, IDC_PDFD_CODING, m_coding);
  DDX_Control(pDX, IDC_PDFD_LIST, m_list);
  DDX_Control(pDX, IDC_PDFD_LIST_TEXT, m_listText);
  DDX_Control(pDX, IDC_PDFD_WHOLE_MODE, m_wholeMode);
  DDX_Control(pDX, IDC_PDFD_OUTPUT_TITLE, m_outputTitle);
  DDX_Control(pDX, IDC_PDFD_FONT_TITLE, m_fontTitle);
  DDX_Control(pDX, IDC_PDFD_FONT_NAME, m_fontName);
}

// The item data holds the direction, so StoreSettings reads a direction rather than a position:
// without row layout the list has five entries and direction 5 has none.
void CPdfDataPage::FillChartFormatCombo(CComboBox& combo, bool hasRowLayout) {
  combo.ResetContent();
  for (const ChartFormat& format : kChartFormats) {
    if (format.direction == 5 && !hasRowLayout) continue;
    const int index = combo.AddString(LoadResString(format.text));
    combo.SetItemData(index, static_cast<DWORD_PTR>(format.direction));
  }
}

// Mirrors the order of kChartFormats: direction 3 is the third entry (index 2) and direction 2 the
// fifth (index 4).
int CPdfDataPage::ChartFormatIndex(int direction, bool hasRowLayout) {
  switch (direction) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 4;
    case 3: return 2;
    case 4: return 3;
    case 5:
      if (hasRowLayout) return 5;
      break;
    default: break;
  }
  // A direction the list does not offer (the column one of a design not
  // laid out in rows, a damaged value): the first row direction, or the
  // second for designs laid out in rows, so OK always stores a real one.
  return hasRowLayout ? 1 : 0;
}

BOOL CPdfDataPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CPdfData& s = *m_settings;
  SetDlgItemText(IDC_PDFD_OUTPUT, s.m_outputPath);
  Check(this, IDC_PDFD_PROPERTIES, s.m_propertiesPage != 0);
  Check(this, IDC_PDFD_WHOLE, s.m_wholeDesignPage != 0);
  Check(this, IDC_PDFD_COLLAGE, s.m_collagePages != 0);
  AddStrings(m_wholeMode, {IDS_PDF_WHOLE_ACTUAL_SIZE, IDS_PDF_WHOLE_ONE_PAGE});
  m_wholeMode.SetCurSel(s.m_wholeDesignMode != 0 ? 1 : 0);
  Check(this, IDC_PDFD_COLOR_LIST, s.m_colorListPage != 0);
  // Overwrites only the CColorColumnLayout part of the list's data from the settings, before Init
  // lays the list out.
  static_cast<CColorColumnLayout&>(m_list.GetData()) = s.m_colorListColumns;
  m_list.Init();
  m_list.SetColorSet(m_palette, 0);
  // Recorded right after layout, so StoreColumnWidths can tell a user resize from the widths Init
  // chose.
  m_laidOutWidths = ColumnWidths();
  Check(this, IDC_PDFD_GRID, s.m_gridPages != 0);
  const UINT codings[] = {IDS_PDF_GRID_FONT_SYMBOL, IDS_PDF_GRID_MFG_NAME, IDS_PDF_GRID_NUMBER};
  // The entries run opposite to the stored value: entry i stores 2 - i. A stored 0 selects entry 2
  // and a stored 2 selects entry 0; a value outside 0..2 leaves no selection, and StoreSettings
  // then keeps the stored value.
  for (int i = 0; i < 3; ++i) {
    m_coding.AddString(LoadResString(codings[i]));
    m_coding.SetItemData(i, static_cast<DWORD_PTR>(2 - i));
  }
  m_coding.SetCurSel(s.m_gridCellCoding >= 0 && s.m_gridCellCoding <= 2 ? 2 - s.m_gridCellCoding : -1);
  AddStrings(m_coloring, {IDS_PDF_REAL_COLOR, IDS_PDF_BLACK_COLOR, IDS_PDF_THREE_COLORS});
  m_coloring.SetCurSel(s.m_gridColoring);
  Check(this, IDC_PDFD_WORD_CHART, s.m_wordChartPages != 0);
  AddStrings(m_chartText, {IDS_PDF_GRID_NUMBER, IDS_PDF_GRID_MFG_NAME});
  m_chartText.SetCurSel(s.m_wordChartText);
  const bool rows = m_design && m_design->HasRowLayout();
  FillChartFormatCombo(m_chartFormat, rows);
  m_chartFormat.SetCurSel(ChartFormatIndex(s.m_wordChartDirection, rows));
  AddStrings(m_peyote, {IDS_PDF_PEYOTE_COMBINED, IDS_PDF_PEYOTE_ORIGINAL});
  // Entry 0 is "combined": a non-zero flag selects 0 and zero selects 1, the inverse of
  // StoreSettings.
  m_peyote.SetCurSel(1 - (s.m_peyoteCombined != 0 ? 1 : 0));
  // Enabled only for a peyote-like design format; when disabled, the choice is still shown and
  // stored.
  m_peyote.EnableWindow(m_design && IsPeyoteLikeFormat(m_design->m_format));
  // Both radio buttons are set from one flag, so exactly one is checked.
  Check(this, IDC_PDFD_TABLE, s.m_wordChartAsTable != 0);
  Check(this, IDC_PDFD_IN_COLUMNS, s.m_wordChartAsTable == 0);
  AddStrings(m_chartColumns, {IDS_PDF_ONE_COLUMN, IDS_PDF_TWO_COLUMNS});
  // A stored 1 selects one column; any other value, 0 included, shows two columns, and OK then
  // stores 2.
  m_chartColumns.SetCurSel(s.m_wordChartColumns != 1 ? 1 : 0);
  Check(this, IDC_PDFD_COLOR_TEXT, s.m_colorTextOutput != 0);
  // Enables the column count to match the radio button just set.
  OnLayoutKind();
  m_background.SetColor(s.m_pageBackground);
  // Fills the settings, not just the edit, so HasOutputPath sees the default; SetDefaultOutputPath
  // must be called before the page is created.
  if (s.m_outputPath.IsEmpty()) s.m_outputPath = m_defaultPath;
  SetDlgItemText(IDC_PDFD_OUTPUT, s.m_outputPath);
  UpdateSymbolFontName();
  // Same zeroed LOGFONT as the protect page, with a 15-unit cell height for the font title.
  LOGFONT font;
  std::memset(&font, 0, sizeof font);
  std::strncpy(font.lfFaceName, "Arial", LF_FACESIZE - 1);
  font.lfHeight = 15;
  font.lfCharSet = DEFAULT_CHARSET;
  m_fontTitle.SetLogFont(font);
  m_fontName.SetTextColor(kFontNameText);
  return TRUE;
}

// Also the coding combo's change handler. It writes the selection into m_gridCellCoding at once,
// so the font name shown follows the combo before OK; the name appears only for coding 2 (the
// first entry) when there is a design.
void CPdfDataPage::UpdateSymbolFontName() {
  const int index = m_coding.GetCurSel();
  if (index >= 0) m_settings->m_gridCellCoding = static_cast<int>(m_coding.GetItemData(index));
  const bool symbols = m_settings->m_gridCellCoding == 2 && m_design;
  m_fontName.SetText(symbols ? m_design->m_symbolSet.m_fontName.GetString() : "");
}

// The column count applies only to the in-columns layout.
void CPdfDataPage::OnLayoutKind() { m_chartColumns.EnableWindow(Checked(this, IDC_PDFD_IN_COLUMNS)); }

void CPdfDataPage::StoreSettings() {
  // A page never shown has no controls; its settings then stay as loaded.
  if (!GetSafeHwnd()) return;
  CPdfData& s = *m_settings;
  s.m_propertiesPage = Checked(this, IDC_PDFD_PROPERTIES) ? 1 : 0;
  s.m_wholeDesignPage = Checked(this, IDC_PDFD_WHOLE) ? 1 : 0;
  s.m_collagePages = Checked(this, IDC_PDFD_COLLAGE) ? 1 : 0;
  s.m_wholeDesignMode = m_wholeMode.GetCurSel() != 0 ? 1 : 0;
  s.m_colorListPage = Checked(this, IDC_PDFD_COLOR_LIST) ? 1 : 0;
  // Copies the list's whole data, including any widths StoreColumnWidths has just written.
  s.m_colorListColumns = m_list.GetData();
  s.m_gridPages = Checked(this, IDC_PDFD_GRID) ? 1 : 0;
  if (const int coding = m_coding.GetCurSel(); coding >= 0)
    s.m_gridCellCoding = static_cast<int>(m_coding.GetItemData(coding));
  if (const int coloring = m_coloring.GetCurSel(); coloring >= 0) s.m_gridColoring = coloring;
  s.m_wordChartPages = Checked(this, IDC_PDFD_WORD_CHART) ? 1 : 0;
  s.m_wordChartAsTable = Checked(this, IDC_PDFD_TABLE) ? 1 : 0;
  if (const int text = m_chartText.GetCurSel(); text >= 0) s.m_wordChartText = static_cast<BYTE>(text);
  // No selection counts as one column.
  s.m_wordChartColumns = m_chartColumns.GetCurSel() == 1 ? 2 : 1;
  if (const int format = m_chartFormat.GetCurSel(); format >= 0)
    s.m_wordChartDirection = static_cast<int>(m_chartFormat.GetItemData(format));
  s.m_peyoteCombined = m_peyote.GetCurSel() == 0 ? 1 : 0;
  s.m_colorTextOutput = Checked(this, IDC_PDFD_COLOR_TEXT) ? 1 : 0;
}

// Empty when the list or its header has no window.
std::vector<int> CPdfDataPage::ColumnWidths() {
  std::vector<int> widths;
  CHeaderCtrl* header = m_list.GetSafeHwnd() ? m_list.GetHeaderCtrl() : nullptr;
  for (int c = 0; header && c < header->GetItemCount(); ++c) widths.push_back(m_list.GetColumnWidth(c));
  return widths;
}

void CPdfDataPage::StoreColumnWidths() {
  // Example: laid out as {80, 120} and dragged to {95, 120}, the widths differ and are stored; if
  // untouched, the model keeps its automatic widths.
  if (!m_list.GetSafeHwnd() || ColumnWidths() == m_laidOutWidths) return;
  m_list.StoreColumnWidths();
}

bool CPdfDataPage::HasOutputPath() const { return !m_settings->m_outputPath.IsEmpty(); }

void CPdfDataPage::OnEditProperties() {
  if (m_propertiesCommand) m_propertiesCommand();
}

void CPdfDataPage::OnColumns() { m_list.OnColumns(); }

void CPdfDataPage::OnBrowse() {
  // OFN_OVERWRITEPROMPT makes the file dialog ask about an existing file, which is why
  // ConfirmReplacing later skips a browsed path.
  CFileDialog dialog(FALSE, "pdf", m_settings->m_outputPath, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     LoadResString(IDS_PDF_FILE_FILTER), this);
  // lpstrTitle points into this string, so it must live until DoModal returns.
  const CString title = LoadResString(IDS_PDF_SELECT_FILE);
  dialog.m_ofn.lpstrTitle = title.GetString();
  if (dialog.DoModal() != IDOK) return;
  m_settings->m_outputPath = dialog.GetPathName();
  // Remembered so the sheet does not ask a second time about replacing this file.
  m_browsedPath = m_settings->m_outputPath;
  SetDlgItemText(IDC_PDFD_OUTPUT, m_settings->m_outputPath);
}

void CPdfDataPage::OnBackgroundColor() {
  // Starts from the stored colour with the custom-colour part open; Cancel leaves everything
  // unchanged.
  CColorDialog dialog(m_settings->m_pageBackground, CC_FULLOPEN, this);
  if (dialog.DoModal() != IDOK) return;
  m_settings->m_pageBackground = dialog.GetColor();
  m_background.SetColor(m_settings->m_pageBackground);
  m_background.Invalidate();
}

void CPdfDataPage::OnSymbols() {
  if (!m_design) return;
  // The dialog can change the design's symbol font, so the name shown is refreshed after OK.
  if (RunChartSymbolsDialog(m_design, m_palette, m_settings, this)) UpdateSymbolFontName();
}

// ---- The sheet ----

CPdfSheet::CPdfSheet(CPattern* design, CColorSet* palette, CPdfData* settings, UINT captionId, CWnd* parent,
                     UINT firstPage)
    : CPropertySheet(captionId, parent, firstPage),
      m_dataPage(design, palette, settings),
      m_layoutPage(settings, palette),
      m_protectPage(settings),
      m_design(design),
      m_palette(palette),
      m_settings(settings) {
  // No Apply or Help button, since changes are taken only on OK; the icon is loaded from the
  // resource id.
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_USEICONID;
  m_psh.dwFlags &= ~PSH_HASHELP;
  m_psh.pszIcon = MAKEINTRESOURCE(IDI_TB_PDF);
  AddPage(&m_dataPage);
  AddPage(&m_layoutPage);
  AddPage(&m_protectPage);
  // The snapshot is taken before any page can run the symbols dialog, which edits the design and
  // palette in place.
  if (m_design) m_symbolsBefore = m_design->m_symbolSet;
  m_paletteSymbolsBefore = PaletteSymbols();
}

CPdfSheet::~CPdfSheet() = default;

// Empty without a palette, otherwise in palette order, so a reordering also counts as a change.
std::vector<std::pair<int, int>> CPdfSheet::PaletteSymbols() const {
  std::vector<std::pair<int, int>> symbols;
  if (!m_palette) return symbols;
  for (int i = 0; i < m_palette->GetCount(); ++i) {
    const CPaletteColor& color = m_palette->GetItem(i);
    symbols.emplace_back(color.symbol, color.symbolVariant);
  }
  return symbols;
}

bool CPdfSheet::SymbolsChanged() const {
  // Any difference in the design's set is enough; without a design only the palette is compared.
  if (m_design && !(m_design->m_symbolSet == m_symbolsBefore)) return true;
  return PaletteSymbols() != m_paletteSymbolsBefore;
}

BOOL CPdfSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only OK is intercepted; every other command keeps the base behaviour.
  if (LOWORD(wParam) != IDOK) return CPropertySheet::OnCommand(wParam, lParam);
  // The widths go into the list's model first, so StoreSettings copies them with the rest.
  m_dataPage.StoreColumnWidths();
  m_dataPage.StoreSettings();
  // Returning TRUE without calling the base keeps the sheet open; the empty-data message takes
  // precedence over the missing file.
  if (m_settings->IsEmpty() || !m_dataPage.HasOutputPath()) {
    SetActivePage(kDataPage);
    AppMessageBoxId(m_settings->IsEmpty() ? IDS_PDF_DATA_BLANK : IDS_PDF_NEED_FILE_NAME, kMbIconStop, GetSafeHwnd());
    return TRUE;
  }
  // Checked silently first, since the protect page may never have been shown.
  if (!m_protectPage.Validate(false)) {
    // The page is made (and filled) first, so the message can put the
    // focus in the field to mend.
    SetActivePage(kProtectPage);
    m_protectPage.Validate(true);
    return TRUE;
  }
  if (!ConfirmReplacing()) {
    SetActivePage(kDataPage);
    return TRUE;
  }
  // Stored only once every check has passed, just before the base closes the sheet.
  m_layoutPage.StoreSettings();
  return CPropertySheet::OnCommand(wParam, lParam);
}

bool CPdfSheet::ConfirmReplacing() {
  const CString& path = m_settings->m_outputPath;
  // No question for the browsed file, whose dialog already asked, or for a path with no file yet.
  if (path == m_dataPage.GetBrowsedPath() || !FileExists(path.GetString())) return true;
  CString text;
  text.Format(LoadResString(IDS_PDF_REPLACE_FILE).GetString(), path.GetString());
  // Only Yes lets OK go on; No keeps the sheet open on the data page.
  return AppMessageBox(text.GetString(), kMbYesNoQuestion, GetSafeHwnd()) == IDYES;
}

bool RunChartSymbolsDialog(CPattern* design, CColorSet* palette, CPdfData* settings, CWnd* parent) {
  CSymbolSet* symbols = design ? &design->m_symbolSet : nullptr;
  // An installed function runs even without a palette or design, with symbols then null; the
  // built-in dialog needs both and returns false otherwise.
  if (SymbolsDialog()) return SymbolsDialog()(palette, settings, symbols, parent);
  if (!palette || !symbols) return false;
  CSelectSymbolsDlgNew dialog(palette, settings, symbols, parent, design);
  return dialog.DoModal() == IDOK;
}
