/*
 * Builds the design's property sheet from three pages that the constructor wires to one tab view.
 * The attributes page edits the design's title and author texts in place. It snapshots them when
 * it opens, marks the design modified only on Apply and restores the snapshot on Cancel; it also
 * lists the rows from BuildPatternInfoRows. The palette page shows the palette in a colour list
 * titled with its file name, colour count and used count, and saves or exports it through the view
 * or as a workbook. The original-image page previews the view's original picture and exports it
 * through the view.
 */
#include "dialogs/PropSheet.h"

#include <algorithm>
#include <vector>

#include "controls/Buttons.h"
#include "controls/ExportFolder.h"
#include "controls/ShellOpen.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "design/Pattern.h"
#include "design/PatternInfo.h"
#include "image/ImageView.h"
#include "lang/ids/adjust.h"
#include "palette/ColorSet.h"
#include "palette/PaletteWorkbookExport.h"
#include "platform/base/waitcursor.h"
#include "view/TabView.h"

namespace {

const int kAttrEdits[] = {IDC_PROP_NICKNAME, IDC_PROP_AUTHOR,  IDC_PROP_COMPANY, IDC_PROP_COPYRIGHT,
                          IDC_PROP_EMAIL,    IDC_PROP_WEBSITE, IDC_PROP_COMMENTS};

}  // namespace

// ---- CAttrPage ----

BEGIN_MESSAGE_MAP(CAttrPage, CPropertyPage)
  ON_EN_CHANGE(IDC_PROP_NICKNAME, OnEditChange)
  ON_EN_CHANGE(IDC_PROP_AUTHOR, OnEditChange)
  ON_EN_CHANGE(IDC_PROP_COMPANY, OnEditChange)
  ON_EN_CHANGE(IDC_PROP_COPYRIGHT, OnEditChange)
  ON_EN_CHANGE(IDC_PROP_EMAIL, OnEditChange)
  ON_EN_CHANGE(IDC_PROP_WEBSITE, OnEditChange)
  ON_EN_CHANGE(IDC_PROP_COMMENTS, OnEditChange)
END_MESSAGE_MAP()

CAttrPage::CAttrPage() : CPropertyPage(IDD_PROP_ATTRIBUTES) {}

// Without a design no data is exchanged, so the edits stay empty.
void CAttrPage::DoDataExchange(CDataExchange* dx) {
  CPropertyPage::DoDataExchange(dx);
  if (!design_) return;
  DDX_Text(dx, IDC_PROP_NICKNAME, design_->m_title);
  DDX_Text(dx, IDC_PROP_AUTHOR, design_->m_attr.Author());
  DDX_Text(dx, IDC_PROP_COMPANY, design_->m_attr.Company());
  DDX_Text(dx, IDC_PROP_COPYRIGHT, design_->m_attr.Copyright());
  DDX_Text(dx, IDC_PROP_EMAIL, design_->m_attr.Email());
  DDX_Text(dx, IDC_PROP_WEBSITE, design_->m_attr.WebSite());
  DDX_Text(dx, IDC_PROP_COMMENTS, design_->m_attr.Comments());
}

// The snapshot is taken before the base OnInitDialog fills the edits. filling_ surrounds that call
// because the fill sends EN_CHANGE for each edit, which would otherwise mark the page changed at
// once.
BOOL CAttrPage::OnInitDialog() {
  if (design_) {
    savedTitle_ = design_->m_title;
    savedAttr_ = design_->m_attr;
  }
  filling_ = true;
  CPropertyPage::OnInitDialog();
  filling_ = false;
  changed_ = false;
  // The page starts unmarked, so Apply stays disabled until the user types.
  SetModified(FALSE);
  FillStatistics();
  return TRUE;
}

void CAttrPage::OnEditChange() {
  if (filling_) return;
  changed_ = true;
  SetModified(TRUE);
}

BOOL CAttrPage::OnApply() {
  // Only after a user edit: UpdateData pulls the texts, the design is marked modified and the
  // snapshot moves forward, so a later Cancel returns to this state.
  if (changed_ && design_) {
    changed_ = false;
    UpdateData(TRUE);
    design_->SetModified(true);
    SetModified(FALSE);
    savedTitle_ = design_->m_title;
    savedAttr_ = design_->m_attr;
  }
  return CPropertyPage::OnApply();
}

void CAttrPage::OnCancel() {
  // Leaving the page copied the texts in without marking the design: give
  // back what the opening or the last Apply left.
  if (design_ && GetSafeHwnd()) {
    design_->m_title = savedTitle_;
    design_->m_attr = savedAttr_;
  }
  CPropertyPage::OnCancel();
}

void CAttrPage::FillStatistics() {
  auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_PROP_STATISTICS));
  if (!list || !design_ || !palette_) return;
  // Columns and rows are cleared first, so calling it again does not add a second set.
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  CRect client;
  list->GetClientRect(&client);
  // DeleteColumn(0) fails once no column is left, which ends the loop.
  while (list->DeleteColumn(0)) {
  }
  list->DeleteAllItems();
  CPatternInfoRows rows;
  BuildPatternInfoRows(*design_, *palette_, true, rows);
  // The names take what their longest needs; the values the rest, or more
  // when one is longer (the list then scrolls sideways), so no value is cut.
  const int pad = 14;
  int labels = list->GetStringWidth(LoadResString(IDS_STAT_ATTRIBUTE)) + pad;
  int values = list->GetStringWidth(LoadResString(IDS_STAT_VALUE)) + pad;
  for (const auto& r : rows) {
    labels = std::max(labels, list->GetStringWidth(r.label) + pad);
    values = std::max(values, list->GetStringWidth(r.value) + pad);
  }
  // Example: with a 400-pixel client area, a longest name of 250 is capped at 200 and the values
  // get max(longest, 200); a 300-pixel value keeps 300 and the list scrolls.
  labels = std::min(labels, client.Width() / 2);
  values = std::max(values, client.Width() - labels);
  list->InsertColumn(0, LoadResString(IDS_STAT_ATTRIBUTE), LVCFMT_LEFT, labels);
  list->InsertColumn(1, LoadResString(IDS_STAT_VALUE), LVCFMT_LEFT, values);
  // Row i's label goes in column 0, and its value goes in column 1 of the row index InsertItem
  // returns.
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = list->InsertItem(static_cast<int>(i), rows[i].label);
    list->SetItemText(row, 1, rows[i].value);
  }
}

// ---- CPalettePage ----

BEGIN_MESSAGE_MAP(CPalettePage, CPropertyPage)
  ON_BN_CLICKED(IDC_PROP_COLUMNS, OnColumns)
  ON_BN_CLICKED(IDC_PROP_OWN_FORMAT, OnOwnFormat)
  ON_BN_CLICKED(IDC_PROP_EXCEL, OnExcel)
  ON_BN_CLICKED(IDC_PROP_XML, OnXml)
END_MESSAGE_MAP()

CPalettePage::CPalettePage()
    : CPropertyPage(IDD_PROP_PALETTE), list_("PalettePropPage16Jule2010", 0, 0), title_(0xC00000, "", 14) {}

// A null view clears all three pointers, and the page's handlers then do nothing.
void CPalettePage::SetView(CTabView* view) {
  view_ = view;
  design_ = view ? view->GetPattern() : nullptr;
  palette_ = view ? view->GetColorSet() : nullptr;
}

BOOL CPalettePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Subclassing after the base OnInitDialog binds the existing controls to the list and title
  // classes before Init.
  list_.SubclassDlgItem(IDC_PROP_COLORS, this);
  title_.SubclassDlgItem(IDC_PROP_PALETTE_TITLE, this);
  list_.Init();
  CString path;
  unsigned used = 0;
  if (view_) {
    // The path the view keeps for its palette, and the usage counted again.
    view_->GetPaletteFilePath(path);
    // Recounted before reading the used count, so the title matches the current design.
    view_->CountUsedColors();
    // The number of palette colours the design uses, after the recount.
    used = static_cast<unsigned>(palette_->GetUsedCount());
    list_.SetColorSet(palette_, 0);
  }
  CString title;
  // Without a view the title shows an empty path and 0 for both counts.
  title.Format(LoadResString(IDS_PROP_PALETTE_TITLE).GetString(), GetPathTitle(path).GetString(),
               static_cast<unsigned>(palette_ ? palette_->GetCount() : 0), used);
  // Zero-initialised, bold, with a 15-unit cell height; the face name fits within LF_FACESIZE.
  LOGFONT lf{};
  lf.lfHeight = 15;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  strcpy(lf.lfFaceName, "Arial");
  title_.SetLogFont(lf);
  title_.SetText(title);
  return TRUE;
}

BOOL CPalettePage::OnKillActive() {
  // Widths are saved every time the page is left, provided the list was created.
  if (list_.GetSafeHwnd()) list_.StoreColumnWidths();
  return CPropertyPage::OnKillActive();
}

void CPalettePage::OnColumns() { list_.OnColumns(); }

void CPalettePage::OnOwnFormat() {
  if (view_) view_->SavePaletteAs();
}

void CPalettePage::OnXml() {
  if (view_) view_->ExportPaletteXml(this);
}

// Takes the colours in the list's current row order, skipping rows whose colour cannot be read,
// together with the list's layout data. The shortage flag comes from the same data, and the result
// is the exporter's.
bool CPalettePage::ExportExcel(const CString& path) {
  CWaitCursor wait;
  std::vector<CPaletteColor> rows;
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    CPaletteColor c;
    if (list_.GetItemColor(i, c)) rows.push_back(c);
  }
  CPaletteWorkbookExport exporter(rows, list_.GetData(), path);
  return exporter.Export(list_.GetData().highlightShortage != 0);
}

void CPalettePage::OnExcel() {
  const CString filter = LoadResString(IDS_EXCEL_FILTER);
  const CString title = LoadResString(IDS_EXCEL_TITLE);
  // lpstrTitle and lpstrInitialDir point into title and folder, which live until the function
  // ends.
  CFileDialog dialog(FALSE, ".xls", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, this);
  dialog.m_ofn.lpstrTitle = title;
  CString own;
  if (design_) design_->GetFilePath(own);
  // The start folder depends on the export kind and the design's own file path, which is empty
  // without a design.
  const CString folder = ExportStartFolder(ExportKind::kPaletteExcel, own);
  dialog.m_ofn.lpstrInitialDir = folder.GetString();
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  // Remembered before writing, so the next export starts here even if this one fails.
  RememberExportFolder(ExportKind::kPaletteExcel, path);
  if (ExportExcel(path))
    OpenWrittenFile(m_hWnd, path);  // tells the path when no program takes it
  else
    AppMessageBoxId(IDS_EXCEL_ERROR, kMbIconStop, m_hWnd);
}

// ---- COriginalImagePage ----

BEGIN_MESSAGE_MAP(COriginalImagePage, CPropertyPage)
  ON_BN_CLICKED(IDC_PROP_EXPORT_PICTURE, OnExport)
END_MESSAGE_MAP()

COriginalImagePage::COriginalImagePage() : CPropertyPage(IDD_PROP_ORIGINAL), preview_(true) {}

void COriginalImagePage::SetView(CTabView* view) {
  view_ = view;
  picture_ = view ? view->GetOriginalView() : nullptr;
}

BOOL COriginalImagePage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  preview_.SubclassDlgItem(IDC_PROP_PICTURE, this);
  // The export button is enabled only when the view has an original picture.
  if (CWnd* button = GetDlgItem(IDC_PROP_EXPORT_PICTURE)) button->EnableWindow(picture_ != nullptr);
  if (picture_) preview_.SetImageView(picture_);
  return TRUE;
}

void COriginalImagePage::OnExport() {
  if (view_) view_->SaveOriginalImageAs();
}

// ---- CPropSheet ----

CPropSheet::CPropSheet(CTabView& view, UINT captionId, CWnd* parent, UINT startPage)
    : CPropertySheet(captionId, parent, startPage) {
  // Each page gets its view before AddPage, so it finds the view when its dialog is created.
  attr_.SetDesign(view.GetPattern(), view.GetColorSet());
  palette_.SetView(&view);
  original_.SetView(&view);
  m_psh.dwFlags &= ~PSH_HASHELP;
  // A 16 by 16 icon owned by the sheet and destroyed with it; if loading fails, the sheet keeps
  // its default icon.
  icon_ = LoadPackIcon(IDI_PROPERTIES_SHEET, 16, 16);
  if (icon_) {
    m_psh.dwFlags |= PSH_USEHICON;
    m_psh.hIcon = icon_;
  }
  AddPage(&attr_);
  AddPage(&palette_);
  AddPage(&original_);
}

CPropSheet::~CPropSheet() {
  if (icon_) ::DestroyIcon(icon_);
}
