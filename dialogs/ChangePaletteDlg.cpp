/*
 * Moves the design of a CTabView to another palette file. The constructor copies the design and
 * palette into savedDesign_ and savedPalette_, and OnInitDialog stores the view's palette path in
 * savedPath_, before anything changes. Browse reads a file through LoadNewPalette into
 * newPalette_, which enables Apply and OK. OnApply installs that palette in the view, recolours
 * the design and sets applied_. After an Apply, OK clears the view's edit history, and Cancel puts
 * the three saved values back into the view.
 */
#include "dialogs/ChangePaletteDlg.h"

#include <vector>

#include "controls/Buttons.h"
#include "designfile/DesignFile.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "lang/ids/adjust.h"
#include "lang/ids/designfile.h"
#include "lang/ids/shared.h"
#include "platform/base/waitcursor.h"
#include "view/PreViewPaletteFileDlg.h"
#include "view/TabView.h"

namespace {

CString GroupTitle(UINT id, const CString& path) {
  CString text;
  // The text is a leading space, the resource string, then the file's title in angle brackets. It
  // is used for both group boxes.
  text.Format(" %s <%s>", LoadResString(id).GetString(), GetPathTitle(path).GetString());
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CChangePaletteDlg, CDialog)
  ON_BN_CLICKED(IDC_CHP_BROWSE, OnBrowse)
  ON_BN_CLICKED(IDC_CHP_APPLY, OnApplyButton)
  ON_BN_CLICKED(IDC_CHP_CURRENT_COLUMNS, OnCurrentColumns)
  ON_BN_CLICKED(IDC_CHP_NEW_COLUMNS, OnNewColumns)
END_MESSAGE_MAP()

CChangePaletteDlg::CChangePaletteDlg(CTabView& view, CWnd* parent)
    : CDialog(IDD_CHANGE_PALETTE, parent),
      newPathLabel_(0xC00000, "", 14),
      newCountLabel_(0xC00000, "", 14),
      currentCountLabel_(0xC00000, "", 14),
      newList_("ChangePaletteDlgNew16Jule2010", 0, 0),
      currentList_("ChangePaletteDlgCurrent16Jule2010", 0, 0),
      view_(view),
      design_(view.GetPattern()),
      palette_(view.GetColorSet()),
      savedDesign_(*design_),
      savedPalette_(*palette_) {}

CChangePaletteDlg::~CChangePaletteDlg() { FreeIcon(); }

void CChangePaletteDlg::FreeIcon() {
  if (icon_) ::DestroyIcon(icon_);
  // Resetting to null means a second call, first from OK or Cancel and then from the destructor,
  // destroys nothing twice.
  icon_ = nullptr;
}

BOOL CChangePaletteDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  newPathLabel_.SubclassDlgItem(IDC_CHP_NEW_PATH, this);
  newCountLabel_.SubclassDlgItem(IDC_CHP_NEW_COUNT, this);
  currentCountLabel_.SubclassDlgItem(IDC_CHP_CURRENT_COUNT, this);
  newList_.SubclassDlgItem(IDC_CHP_NEW_LIST, this);
  currentList_.SubclassDlgItem(IDC_CHP_CURRENT_LIST, this);
  pickup_.SubclassDlgItem(IDC_CHP_PICKUP, this);

  currentList_.Init();
  currentList_.SetColorSet(palette_, 0);
  CString counts;
  counts.Format(LoadResString(IDS_CURRENT_PALETTE_COUNT).GetString(), palette_->GetCount(),
                palette_->GetCheckedCount(), palette_->GetUsedCount());
  currentCountLabel_.SetText(counts);
  newList_.Init();
  view_.GetPaletteFilePath(savedPath_);
  // Apply and OK stay disabled until LoadNewPalette succeeds.
  for (int id : {IDC_CHP_APPLY, static_cast<int>(IDOK)})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(FALSE);
  // The palette's own file, or the path the design view keeps for it.
  const CString currentPath = palette_->GetFilePath().IsEmpty() ? savedPath_ : palette_->GetFilePath();
  SetDlgItemText(IDC_CHP_CURRENT_GROUP, GroupTitle(IDS_CHANGE_CURRENT_PALETTE, currentPath));
  pickup_.AddString(LoadResString(IDS_PICKUP_ORIGINAL));
  pickup_.AddString(LoadResString(IDS_PICKUP_TILES));
  // The pick-up box starts at the original picture; OnApply reads it.
  pickup_.SetCurSel(kPickOriginal);
  icon_ = LoadPackIcon(IDI_CHANGE_PALETTE, 16, 16);
  if (icon_) SetIcon(icon_, FALSE);
  return TRUE;
}

void CChangePaletteDlg::OnBrowse() {
  const CString filter = LoadResString(IDS_PALETTE_FILE_FILTER);
  const CString title = LoadResString(IDS_SELECT_PALETTE_FILE);
  const CString folder = GetPalettesFolder();
  CPreViewPaletteFileDlg dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, filter, this,
                                IDI_PALETTE_FILE);
  dialog.m_ofn.lpstrTitle = title;
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK) return;
  // Repaints the dialog now, before the load that runs under a wait cursor.
  Invalidate();
  UpdateWindow();
  LoadNewPalette(dialog.GetPathName());
}

bool CChangePaletteDlg::LoadNewPalette(const CString& path) {
  // The file is loaded into a local set first, so a failing or empty file leaves newPalette_ and
  // the dialog untouched.
  CColorSet loaded;
  CString reason;
  bool ok = false;
  {
    CWaitCursor wait;
    ok = loaded.LoadPaletteFile(path, reason) && loaded.GetCount() > 0;
  }
  if (!ok) {
    // The dialog stays as it was.
    AppMessageBox(FormatPaletteLoadFailure(path, reason), kMbIconStop, m_hWnd);
    return false;
  }
  newPath_ = path;
  newPalette_.CopyConstruct(loaded);
  newPalette_.SetFilePath(path);
  newPalette_.SetLoaded(true);
  for (int id : {IDC_CHP_APPLY, static_cast<int>(IDOK)})
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(TRUE);
  // Every colour of the new palette starts checked.
  newPalette_.CheckAll();
  newList_.SetColorSet(&newPalette_, 1);
  newPathLabel_.SetText(path);
  SetDlgItemText(IDC_CHP_NEW_GROUP, GroupTitle(IDS_ON_PALETTE, path));
  CString count;
  count.Format(LoadResString(IDS_NEW_PALETTE_COUNT).GetString(), newPalette_.GetCount());
  newCountLabel_.SetText(count);
  return true;
}

void CChangePaletteDlg::PickUpFromTiles(CPattern& design, const CColorSet& oldPalette, CColorSet& newPalette) {
  std::vector<CRgbTriple> shown(design.m_beads.size());
  std::vector<bool> colourless(design.m_beads.size(), false);
  // This first pass records the colour each bead shows in the old palette. A negative index, or
  // one the old palette has no colour for, marks the bead colourless, and the second pass leaves
  // that index unchanged.
  for (size_t i = 0; i < design.m_beads.size(); ++i) {
    const CPaletteColor* color = design.m_beads[i].m_colorIndex < 0 ? nullptr
                                                                     : oldPalette.GetColor(design.m_beads[i].m_colorIndex);
    if (color)
      shown[i] = color->GetRgb();
    else
      colourless[i] = true;
  }
  for (size_t i = 0; i < design.m_beads.size(); ++i) {
    // A bead without a colour keeps none.
    if (colourless[i]) continue;
    design.m_beads[i].m_colorIndex = newPalette.FindNearestToTriple(shown[i]);
  }
}

void CChangePaletteDlg::OnApplyButton() { OnApply(); }

void CChangePaletteDlg::OnApply() {
  if (!newPalette_.IsLoaded() || !design_ || !palette_) return;
  // This is done while palette_ still holds the old colours, before SetColorSet replaces them.
  if (design_->m_blank) design_->CacheBeadColors(*palette_);
  CWaitCursor wait;
  applied_ = true;
  // Without a combo window, the original picture is used.
  const int pick = pickup_.GetSafeHwnd() ? pickup_.GetCurSel() : kPickOriginal;
  // The copy is taken before SetColorSet overwrites the set palette_ points to. The tiles pick-up
  // reads the old colours from it.
  const CColorSet old(*palette_);
  view_.SetColorSet(newPalette_, newPath_);
  palette_->CheckAll();
  // Each Apply starts from the design as it is now. A second tiles pick-up therefore works from
  // the colours the first one chose.
  if (pick == kPickTiles)
    PickUpFromTiles(*design_, old, *palette_);
  else
    view_.ApplyPaletteChange();
  design_->SetModified(true);
  view_.CountUsedColors();
  // The new list now shows the palette the view uses.
  newList_.SetColorSet(palette_, 0);
  view_.OnPatternChanged(true);
}

void CChangePaletteDlg::OnCurrentColumns() { currentList_.OnColumns(); }
void CChangePaletteDlg::OnNewColumns() { newList_.OnColumns(); }

void CChangePaletteDlg::OnOK() {
  FreeIcon();
  currentList_.StoreColumnWidths();
  newList_.StoreColumnWidths();
  // The history's steps hold colour indices of the palette they were made
  // in: after a change of palette they would paint wrong colours.
  if (applied_) view_.ClearEditHistory();
  CDialog::OnOK();
}

void CChangePaletteDlg::OnCancel() {
  FreeIcon();
  CDialog::OnCancel();
  if (!applied_) return;
  CWaitCursor wait;
  // The dialog closes first. Restoring then runs under a wait cursor, after the main window is
  // repainted.
  if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
  *design_ = savedDesign_;
  view_.SetColorSet(savedPalette_, savedPath_);
  view_.CountUsedColors();
  view_.OnPatternChanged(true);
  if (IViewToolSource* pane = view_.GetToolSource()) pane->RefreshColorList();
}
