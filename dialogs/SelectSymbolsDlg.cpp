/*
 * Lets the user give each colour the design uses a chart symbol code and an output colour, writing
 * straight into the palette records. The constructor first makes the used colours' symbols
 * distinct. OnInitDialog lists the used colours, each row's item data being a pointer to its
 * palette record, and fills the owner-drawn symbol list with the codes the symbol font draws plus
 * any code already taken. Apply, output changes and a new font edit those records or the symbol
 * set, refill the symbol list so the taken marks follow, and flag palette and design modified
 * through MarkChanged. OK returns IDOK only when something changed; both buttons release the
 * symbol font before closing.
 */
#include "dialogs/SelectSymbolsDlg.h"

#include <algorithm>
#include <vector>

#include "core/FileUtils.h"
#include "core/FrameServices.h"
#include "core/Registry.h"
#include "core/ViewServices.h"
#include "design/Pattern.h"
#include "design/PatternAttr.h"
#include "designfile/SymbolImage.h"
#include "lang/ids/adjust.h"
#include "lang/ids/controls.h"
#include "lang/ids/file.h"
#include "palette/ColorSet.h"
#include "platform/base/msgbox.h"
#include "settings/AppSettings.h"

// ---- CAllSymbolListBox ----

CAllSymbolListBox::~CAllSymbolListBox() = default;

// The selected state wins over used; item data above 255 marks a taken code. Example: data 321 is
// code 65 held by a colour, drawn dark red unless selected.
COLORREF CAllSymbolListBox::ItemBackground(DWORD_PTR data, bool selected) {
  if (selected) return kSelectedBack;
  return data > 255 ? kUsedBack : kFreeBack;
}

// Every item gets the same fixed size, which the column layout of the list depends on.
void CAllSymbolListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  mis->itemWidth = kItemWidth;
  mis->itemHeight = kItemHeight;
}

void CAllSymbolListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // Nothing is drawn without a font, or for item -1, which the list box sends when it has no
  // items.
  if (!font_ || static_cast<int>(dis->itemID) < 0) return;
  CDC* dc = CDC::FromHandle(dis->hDC);
  const RECT r = dis->rcItem;
  const bool selected = (dis->itemState & ODS_SELECTED) != 0;
  // The cell, a line of the list's background right and below it so the
  // codes read as separate cells.
  RECT cell = {r.left, r.top, std::min(r.right, r.left + kItemWidth) - 1, r.bottom - 1};
  dc->FillSolidRect(&r, ::GetSysColor(COLOR_WINDOW));
  dc->FillSolidRect(&cell, ItemBackground(dis->itemData, selected));
  // Saving and restoring the DC puts the background mode and text colour back into the DC the list
  // box passed in.
  const int saved = dc->SaveDC();
  CFont* old = dc->SelectObject(font_);
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(RGB(255, 255, 255));
  const char text[2] = {static_cast<char>(ItemCode(dis->itemData)), 0};
  // Code 0 ends a text: it draws as nothing.
  if (text[0]) dc->TextOut(r.left + 2, r.top, text, 1);
  dc->SelectObject(old);
  dc->RestoreDC(saved);
}

// ---- CSelectSymbolsDlgNew ----

namespace {


// The list view passes the two rows' item data, the record pointers stored in OnInitDialog, and
// the sort key given to SortItems.
int CompareRows(LPARAM a, LPARAM b, LPARAM data) {
  return CSelectSymbolsDlgNew::CompareRecords(*reinterpret_cast<const CPaletteColor*>(a),
                                             *reinterpret_cast<const CPaletteColor*>(b), static_cast<int>(data));
}

// The used colours' symbols and output colours, to tell whether a pass
// changed any.
std::vector<std::pair<int, int>> UsedSymbols(const CColorSet& palette) {
  // Pairs in palette order for the colours with a nonzero count; comparing two such vectors shows
  // whether any symbol or output colour changed.
  std::vector<std::pair<int, int>> out;
  for (const CPaletteColor& c : palette.GetColors())
    if (c.count) out.emplace_back(c.symbol, c.symbolVariant);
  return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectSymbolsDlgNew, CDialog)
  ON_BN_CLICKED(IDC_SYM_SELECT_FONT, OnSelectFont)
  ON_BN_CLICKED(IDC_SYM_APPLY, OnApplySymbol)
  ON_LBN_DBLCLK(IDC_SYM_LIST, OnSymbolDoubleClick)
  ON_CBN_SELENDOK(IDC_SYM_OUTPUT, OnOutputChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_SYM_COLORS, OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_SYM_COLORS, OnColumnClickList)
END_MESSAGE_MAP()

CSelectSymbolsDlgNew::CSelectSymbolsDlgNew(CColorSet* palette, CPdfData* pdfData, CSymbolSet* symbols, CWnd* parent,
                                           CPattern* design)
    : CDialog(IDD_SELECT_SYMBOLS, parent),
      outputLabel_(0xC00000, "Tahoma", 14),
      hint_(0x004060, "Tahoma", IsRussianInterface() ? 13 : 14),
      usedLabel_(0xC00000, "Tahoma", 14),
      fontLabel_(0x004060, "Tahoma", 14),
      palette_(palette),
      pdfData_(pdfData),
      symbols_(symbols),
      design_(design) {
  // Only a real change from EnsureDistinctSymbols sets the palette's and design's modified flags.
  // Resetting changed_ afterwards means that OK with no further edit still ends as Cancel, while
  // those flags stay set.
  if (palette_) {
    const auto before = UsedSymbols(*palette_);
    palette_->EnsureDistinctSymbols();
    if (UsedSymbols(*palette_) != before) MarkChanged();
    changed_ = false;
  }
}

CSelectSymbolsDlgNew::~CSelectSymbolsDlgNew() = default;

// Keys run 0..9 as 2 x column + direction. Example: column 2 with direction false is key 4, usage
// ascending; column 3 with direction true is key 7, symbol descending. The result is only ever 1
// or 0, and any other key gives 0.
int CSelectSymbolsDlgNew::CompareRecords(const CPaletteColor& a, const CPaletteColor& b, int key) {
  bool holds = false;
  switch (key) {
    case 0: holds = CompareLighterFirst(a, b); break;
    case 1: holds = CompareDarkerFirst(a, b); break;
    case 2: holds = CompareNameAscending(a, b); break;
    case 3: holds = CompareNameDescending(a, b); break;
    case 4: holds = CompareUsageAscending(a, b); break;
    case 5: holds = CompareUsageDescending(a, b); break;
    case 6: holds = CompareSymbolAscending(a, b); break;
    case 7: holds = CompareSymbolDescending(a, b); break;
    case 8: holds = CompareVariantAscending(a, b); break;
    case 9: holds = CompareVariantDescending(a, b); break;
    default: break;
  }
  return holds ? 1 : 0;
}

// changed_ is set even without a palette; only the modified flags need one.
void CSelectSymbolsDlgNew::MarkChanged() {
  changed_ = true;
  if (!palette_) return;
  palette_->SetModified(true);
  // The records belong to the design's palette: the design must be saved
  // again, or the new symbols are lost.
  if (design_) design_->SetModified(true);
}

BOOL CSelectSymbolsDlgNew::OnInitDialog() {
  CDialog::OnInitDialog();
  outputLabel_.SubclassDlgItem(IDC_SYM_OUTPUT_LABEL, this);
  output_.SubclassDlgItem(IDC_SYM_OUTPUT, this);
  hint_.SubclassDlgItem(IDC_SYM_HINT, this);
  usedLabel_.SubclassDlgItem(IDC_SYM_USED_LABEL, this);
  fontLabel_.SubclassDlgItem(IDC_SYM_FONT_NAME, this);
  symbolList_.SubclassDlgItem(IDC_SYM_LIST, this);
  colors_.SubclassDlgItem(IDC_SYM_COLORS, this);

  // Counts the used colours, which are exactly the rows listed below.
  int usedCount = 0;
  if (palette_)
    for (const CPaletteColor& c : palette_->GetColors())
      if (c.count) ++usedCount;
  CRect client;
  colors_.GetClientRect(&client);
  // Each of the five columns takes a fifth of the client width, 3 pixels less when more than 15
  // colours are used: 400 pixels and 20 colours give 77 per column.
  const int width = client.Width() / 5 - (usedCount > 15 ? 3 : 0);
  const UINT titles[5] = {IDS_LIST_COLOR_COLUMN, IDS_SYM_COLUMN_MFG_NAME, IDS_SYM_COLUMN_COUNT, IDS_SYM_COLUMN_SYMBOL,
                          IDS_SYM_COLUMN_OUTPUT};
  for (int i = 0; i < 5; ++i) colors_.InsertColumn(i, LoadResString(titles[i]), LVCFMT_RIGHT, width);
  colors_.SetExtendedStyle(colors_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  const CString fontName = symbols_ ? symbols_->m_fontName : CString();
  colors_.SetSymbolFontName(fontName);
  fontLabel_.SetText(fontName);

  // Only used colours get a row. The strict > keeps the earliest row among equal top counts, so
  // the most used colour starts selected.
  int best = -1;
  DWORD bestCount = 0;
  if (palette_) {
    for (int i = 0; i < palette_->GetCount(); ++i) {
      CPaletteColor* c = palette_->GetColor(i);
      if (!c || !c->count) continue;
      const int row = colors_.InsertItem(colors_.GetItemCount(), "");
      colors_.SetItemData(row, reinterpret_cast<DWORD_PTR>(c));
      if (best < 0 || c->count > bestCount) {
        best = row;
        bestCount = c->count;
      }
    }
  }
  if (best >= 0) SelectRow(best);

  // The font and the visible codes must exist before the symbol list is filled, since they decide
  // which codes are offered.
  MakeSymbolFont();
  FillSymbolList();

  output_.AddString(LoadResString(IDS_SYMBOL_BLACK));
  output_.AddString(LoadResString(IDS_SYMBOL_RED));
  output_.AddString(LoadResString(IDS_SYMBOL_BLUE));
  output_.SetCurSel(0);
  // Comes after the three entries are added, so the selected row's output colour can be shown.
  ShowRowVariant();

  arrows_.Attach(&colors_);
  const int formats[5] = {1, 1, 1, 1, 1};
  arrows_.Init(formats, 5, !sortDirection_);
  arrows_.SetSortColumn(sortColumn_);
  // Default order: column 2 with direction false, key 4, usage ascending.
  SortList();

  symbolList_.SetCurSel(0);
  symbolList_.SetColumnWidth(40);
  return TRUE;
}

void CSelectSymbolsDlgNew::MakeSymbolFont() {
  // The old font goes first; when creation fails symbolFont_ stays null and the list draws no
  // glyphs.
  symbolFont_.reset();
  // Without a symbol set the offered codes come from a default-constructed set.
  visibleCodes_ = VisibleSymbolCodes(symbols_ ? *symbols_ : CSymbolSet());
  if (!symbols_) return;
  LOGFONT lf;
  symbols_->GetLogFont(lf);
  lf.lfHeight = 14;
  auto font = std::make_unique<CFont>();
  if (font->CreateFontIndirect(&lf)) symbolFont_ = std::move(font);
}

// Rebuilds the list while keeping the selection by code, not by item. Example: with code 65
// selected and colours holding 65, the new item carries 321 and is selected again; if the old code
// is no longer listed, item 0 is selected.
void CSelectSymbolsDlgNew::FillSymbolList() {
  if (!symbolList_.GetSafeHwnd()) return;
  // Redraw stays off during the rebuild and the list is invalidated once at the end.
  symbolList_.SetRedraw(FALSE);
  const int current = symbolList_.GetCurSel();
  const int selectedCode = current >= 0 ? CAllSymbolListBox::ItemCode(symbolList_.GetItemData(current)) : -1;
  symbolList_.ResetContent();
  symbolList_.SetSymbolFont(symbolFont_.get());
  // The codes the font draws; a code a colour already has stays listed,
  // as taken, even when it prints nothing (an older design's), so it can
  // be seen and replaced.
  int selected = 0;
  for (int code = 0; code < 256; ++code) {
    const bool used = palette_ && palette_->IsSymbolUsed(code);
    if (!used && !visibleCodes_[static_cast<size_t>(code)]) continue;
    const int item = symbolList_.AddString("");
    symbolList_.SetItemData(item, static_cast<DWORD_PTR>(code + (used ? 256 : 0)));
    if (code == selectedCode) selected = item;
  }
  symbolList_.SetCurSel(selected);
  symbolList_.SetRedraw(TRUE);
  symbolList_.Invalidate();
}

// A linear search over all items, matching on the code with the 256 taken flag removed.
int CSelectSymbolsDlgNew::FindSymbolItem(int code) const {
  if (!symbolList_.GetSafeHwnd()) return -1;
  for (int i = 0; i < symbolList_.GetCount(); ++i)
    if (CAllSymbolListBox::ItemCode(symbolList_.GetItemData(i)) == code) return i;
  return -1;
}

int CSelectSymbolsDlgNew::GetSelectedRow() const {
  if (!colors_.GetSafeHwnd()) return -1;
  return colors_.GetNextItem(-1, LVNI_SELECTED);
}

// Setting the state raises LVN_ITEMCHANGED, so OnItemChanged shows that row's output colour.
void CSelectSymbolsDlgNew::SelectRow(int row) {
  colors_.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CSelectSymbolsDlgNew::ScrollToSelection() {
  const int row = GetSelectedRow();
  if (row >= 0) colors_.EnsureVisible(row, FALSE);
}

void CSelectSymbolsDlgNew::ShowRowVariant() {
  const int row = GetSelectedRow();
  if (row < 0) return;
  const auto* c = reinterpret_cast<const CPaletteColor*>(colors_.GetItemData(row));
  const int variant = c ? c->symbolVariant : 0;
  // Variant 1 picks red and 2 blue; any other value shows black (entry 0).
  output_.SetCurSel(variant == 1 ? 1 : variant == 2 ? 2 : 0);
}

void CSelectSymbolsDlgNew::OnApplySymbol() {
  const int item = symbolList_.GetCurSel();
  const int row = GetSelectedRow();
  // Both a symbol and a colour row are needed; otherwise only a beep sounds, and only when warning
  // sounds are enabled.
  if (item < 0 || row < 0) {
    if (GetAppSettings().m_warningSound) MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  const int code = CAllSymbolListBox::ItemCode(symbolList_.GetItemData(item));
  auto* c = reinterpret_cast<CPaletteColor*>(colors_.GetItemData(row));
  if (c) {
    // The code goes into the row's record and, by manufacturer name, into the palette; a non-null
    // record means a palette was given.
    c->symbol = code;
    palette_->SetSymbolByName(c->mfgName, code);
  }
  colors_.Invalidate();
  // Refilling updates which codes show as taken, and the selection stays on the applied code.
  FillSymbolList();
  MarkChanged();
  ScrollToSelection();
}

void CSelectSymbolsDlgNew::OnSymbolDoubleClick() {
  // Posting the Apply command lets it run after the list box has finished handling the
  // double-click.
  if (symbolList_.GetCurSel() >= 0) PostMessage(WM_COMMAND, MAKEWPARAM(IDC_SYM_APPLY, BN_CLICKED), 0);
}

void CSelectSymbolsDlgNew::OnOutputChanged() {
  const int row = GetSelectedRow();
  if (row < 0) return;
  auto* c = reinterpret_cast<CPaletteColor*>(colors_.GetItemData(row));
  const int variant = output_.GetCurSel();
  // The combo box index, 0..2, is stored as the variant; -1 (no choice) leaves the record as it
  // is.
  if (c && variant >= 0) c->symbolVariant = static_cast<BYTE>(variant);
  colors_.Invalidate();
  MarkChanged();
  ScrollToSelection();
}

// Any item change, including a deselection, reloads the output box from the row now selected.
void CSelectSymbolsDlgNew::OnItemChanged(NMHDR*, LRESULT* result) {
  ShowRowVariant();
  *result = 0;
}

// A new column starts with direction true; the same column flips it. Example: on column 2,
// clicking column 3 gives key 7, and clicking it again gives key 6.
void CSelectSymbolsDlgNew::ClickColumn(int column) {
  if (column != sortColumn_)
    sortDirection_ = true;
  else
    sortDirection_ = !sortDirection_;
  sortColumn_ = column;
  arrows_.OnColumnClick(column);
  SortList();
}

void CSelectSymbolsDlgNew::OnColumnClickList(NMHDR* hdr, LRESULT* result) {
  ClickColumn(reinterpret_cast<NMLISTVIEW*>(hdr)->iSubItem);
  *result = 0;
}

void CSelectSymbolsDlgNew::SortList() {
  colors_.SortItems(CompareRows, static_cast<DWORD_PTR>(2 * sortColumn_ + (sortDirection_ ? 1 : 0)));
  ScrollToSelection();
}

void CSelectSymbolsDlgNew::OnSelectFont() {
  if (!symbols_) return;
  LOGFONT lf;
  symbols_->GetLogFont(lf);
  lf.lfHeight = 14;
  // The font dialog starts from the symbol set's font at height 14.
  CFontDialog dialog(&lf, CF_BOTH | CF_INITTOLOGFONTSTRUCT, nullptr, this);
  if (dialog.DoModal() != IDOK) return;
  LOGFONT chosen;
  dialog.GetCurrentFont(&chosen);
  // Face name and character set are stored along with the LOGFONT.
  symbols_->SetLogFont(chosen);
  symbols_->m_fontName = chosen.lfFaceName;
  symbols_->m_charSet = chosen.lfCharSet;
  colors_.SetSymbolFontName(symbols_->m_fontName);
  colors_.Invalidate();
  fontLabel_.SetText(symbols_->m_fontName);
  // The visible codes depend on the font, so both the font and the symbol list are rebuilt.
  MakeSymbolFont();
  FillSymbolList();
  MarkChanged();
}

void CSelectSymbolsDlgNew::OnOK() {
  // The font is freed and the list box's pointer to it cleared before closing, so no later
  // DrawItem draws with a freed font.
  symbolFont_.reset();
  symbolList_.SetSymbolFont(nullptr);
  if (changed_)
    CDialog::OnOK();
  else
    CDialog::OnCancel();
}

void CSelectSymbolsDlgNew::OnCancel() {
  symbolFont_.reset();
  symbolList_.SetSymbolFont(nullptr);
  CDialog::OnCancel();
}
