/*
 * Wizard pages for the first steps of a new project: choosing the project type, choosing a source
 * picture, or choosing an existing design. Each page reads and writes the shared CWizardData from
 * GetWizardData and reaches recent-file lists, file dialogs and design loading through the
 * IWizardHost from GetHost; both may be null and are checked on every use. The list pages show a
 * preview and an info text for the selected row. Each list page has an m_ready flag that blocks
 * selection notifications while the code itself changes the selection, so the preview is loaded
 * once, by an explicit ShowSelection call.
 */
#include "dialogs/WizProjectPages.h"

#include "core/FileUtils.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "core/Registry.h"
#include "dialogs/WizardData.h"
#include "dialogs/WizardHost.h"
#include "image/Image.h"
#include "lang/ids/designfile.h"
#include "lang/ids/file.h"
#include "lang/ids/wizard.h"
#include "platform/base/files.h"
#include "platform/base/waitcursor.h"
#include "view/DesignIO.h"

namespace {

// Posted from the existing-project page's OnInitDialog, so its first preview load runs only after
// dialog setup has returned.
const UINT g_msgDisplaySelection = RegisterWindowMessage("MsgDisplaySelection");

// One full-width column with grid lines and whole-row selection.
void MakeSingleColumn(CListCtrl& list, const CString& title) {
  // The single column takes the whole client width, e.g. a client rect of 0..300 gives a 300-pixel
  // column.
  RECT client{};
  list.GetClientRect(&client);
  list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, title, LVCFMT_LEFT, client.right - client.left);
}

// Returns an empty string when the path is empty or the file is gone, so the open dialogs never
// get a folder taken from a stale entry.
CString FolderOfExistingFile(const CString& path) {
  if (path.IsEmpty() || !FileExists(path)) return CString();
  return GetPathFolder(path);
}

}  // namespace

// Searching from -1 starts at the first row, so this returns the first selected row, or -1 when no
// row is selected.
int GetSelectedRow(const CListCtrl& list) { return list.GetNextItem(-1, LVNI_SELECTED); }

// Clears the selection on every other row first. A row outside 0..count-1, such as -1, leaves the
// list with nothing selected.
void SelectRow(CListCtrl& list, int row) {
  const int count = list.GetItemCount();
  for (int i = 0; i < count; ++i) {
    if (i != row && (list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED)) list.SetItemState(i, 0, LVIS_SELECTED);
  }
  if (row >= 0 && row < count) {
    list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    list.EnsureVisible(row, FALSE);
  }
}

// Forces the extension to match the save filter: 2 gives .png, 3 gives .bmp, any other index gives
// .jpg. For example "C:/pics/cat.png" with filter 1 becomes "C:/pics/cat.jpg". Because the dot
// must be past position 0, a name such as ".x" keeps its whole name, and a folder without a
// trailing slash or backslash gets "/" added.
CString PictureSavePath(const CString& path, int filterIndex) {
  const char* extension = filterIndex == 2 ? ".png" : (filterIndex == 3 ? ".bmp" : ".jpg");
  const CString folder = GetPathFolder(path);
  CString name = GetPathFileName(path);
  const int dot = name.ReverseFind('.');
  if (dot > 0) name = name.Left(dot);
  CString result = folder;
  if (!result.IsEmpty() && result[result.GetLength() - 1] != '/' && result[result.GetLength() - 1] != '\\')
    result += "/";
  return result + name + extension;
}

// ---------------------------------------------------------------------------
// Project type

BEGIN_MESSAGE_MAP(CWiz_1_ProjectTypePage, CWizardPage)
ON_BN_CLICKED(IDC_WIZ_TYPE_PICTURE, OnTypeClicked)
ON_BN_CLICKED(IDC_WIZ_TYPE_BLANK, OnTypeClicked)
ON_BN_CLICKED(IDC_WIZ_TYPE_EXISTING, OnTypeClicked)
END_MESSAGE_MAP()

CWiz_1_ProjectTypePage::CWiz_1_ProjectTypePage() : CWizardPage(IDD_WIZ_PROJECT_TYPE) {}
CWiz_1_ProjectTypePage::~CWiz_1_ProjectTypePage() = default;

BOOL CWiz_1_ProjectTypePage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  const CWizardData* data = GetWizardData();
  // Without wizard data, and for any unknown type value, the picture option is the one checked.
  const int type = data ? data->m_projectType : kProjectFromPicture;
  const int id = type == kProjectBlankCanvas ? IDC_WIZ_TYPE_BLANK
                 : type == kProjectExisting  ? IDC_WIZ_TYPE_EXISTING
                                             : IDC_WIZ_TYPE_PICTURE;
  // CheckRadioButton checks id and unchecks every other button in the range, so the three IDs must
  // lie between these two bounds.
  CheckRadioButton(IDC_WIZ_TYPE_PICTURE, IDC_WIZ_TYPE_EXISTING, id);
  return TRUE;
}

// All three radio buttons share this handler, which reads back whichever one is now checked.
void CWiz_1_ProjectTypePage::OnTypeClicked() {
  CWizardData* data = GetWizardData();
  if (!data) return;
  if (IsDlgButtonChecked(IDC_WIZ_TYPE_BLANK)) data->m_projectType = kProjectBlankCanvas;
  else if (IsDlgButtonChecked(IDC_WIZ_TYPE_EXISTING)) data->m_projectType = kProjectExisting;
  else data->m_projectType = kProjectFromPicture;
}

// ---------------------------------------------------------------------------
// Original picture

BEGIN_MESSAGE_MAP(CWiz_2A_SelectOriginalImage, CWizardPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZ_LIST, OnItemChanged)
ON_BN_CLICKED(IDC_WIZ_OPEN, OnOpenImage)
ON_BN_CLICKED(IDC_WIZ_PASTE, OnPaste)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CWiz_2A_SelectOriginalImage::CWiz_2A_SelectOriginalImage()
    : CWizardPage(IDD_WIZ_ORIGINAL_IMAGE), m_info(0xC00000, "Tahoma", 14) {}
CWiz_2A_SelectOriginalImage::~CWiz_2A_SelectOriginalImage() = default;

BOOL CWiz_2A_SelectOriginalImage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // Subclassing only happens here, so every other handler relies on OnInitDialog having run.
  m_info.SubclassDlgItem(IDC_WIZ_INFO, this);
  m_preview.SubclassDlgItem(IDC_WIZ_PREVIEW, this);
  m_list.SubclassDlgItem(IDC_WIZ_LIST, this);
  MakeSingleColumn(m_list, CString());
  m_ready = true;
  if (IWizardHost* host = GetHost()) {
    std::vector<CString> recent;
    host->GetRecentPictures(recent);
    for (const CString& path : recent) {
      if (FileExists(path)) InsertRow(m_list.GetItemCount(), path);
    }
  }
  // The picture of the last design made (else the most recent one) is
  // chosen already: Next goes on with it.
  int row = m_list.GetItemCount() > 0 ? 0 : -1;
  const CWizardData* data = GetWizardData();
  // The stored full path is compared case-insensitively, because the visible row text is only the
  // file title.
  for (int i = 0; data && !data->m_picturePath.IsEmpty() && i < m_list.GetItemCount(); ++i) {
    const auto* stored = reinterpret_cast<const CString*>(m_list.GetItemData(i));
    if (stored && stored->CompareNoCase(data->m_picturePath) == 0) {
      row = i;
      break;
    }
  }
  // Selection notifications are muted here, so the explicit ShowSelection call below loads the
  // preview only once.
  m_ready = false;
  SelectRow(m_list, row);
  m_ready = true;
  ShowSelection();
  return TRUE;
}

// m_paths owns each path, and the row's item data points into it. unique_ptr keeps each string at
// a fixed address while the vector grows. Paths are cut to 260 characters. A string is kept even
// when InsertItem fails.
int CWiz_2A_SelectOriginalImage::InsertRow(int at, const CString& path) {
  m_paths.push_back(std::make_unique<CString>(path.Left(260)));
  const int row = m_list.InsertItem(at, GetPathTitle(path));
  if (row >= 0) m_list.SetItemData(row, reinterpret_cast<DWORD_PTR>(m_paths.back().get()));
  return row;
}

// Returns false when no row is selected or the row has no stored path, and leaves path unchanged
// in that case.
bool CWiz_2A_SelectOriginalImage::GetSelectedPath(CString& path) const {
  const int row = GetSelectedRow(m_list);
  if (row < 0) return false;
  const auto* stored = reinterpret_cast<const CString*>(m_list.GetItemData(row));
  if (!stored) return false;
  path = *stored;
  return true;
}

// If the file exists but LoadImage fails, the earlier preview and info text stay on screen. Only a
// missing selection or a missing file clears them.
void CWiz_2A_SelectOriginalImage::ShowSelection() {
  CString path;
  if (GetSelectedPath(path) && FileExists(path)) {
    CWaitCursor wait;
    if (m_preview.LoadImage(path)) {
      const CSize size = m_preview.GetImageSize();
      CString text;
      text.Format(LoadResString(IDS_WIZ_PICTURE_INFO), path.GetString(), static_cast<int>(size.cx),
                  static_cast<int>(size.cy), FormatFileCreationText(path).GetString());
      m_info.SetText(text);
    }
    return;
  }
  m_preview.Clear();
  m_info.SetText("");
}

void CWiz_2A_SelectOriginalImage::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  // Ignores changes that do not involve the item state, such as text changes.
  if (!m_ready || !(change->uChanged & LVIF_STATE)) return;
  // Reacts to both selecting and deselecting. After a deselect with nothing newly selected,
  // ShowSelection clears the preview.
  if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) ShowSelection();
}

// The host's recent list is updated before the row is inserted at the top. Notifications are muted
// only for the insert. The explicit ShowSelection then reloads the preview even if the selection
// notification has already done so.
void CWiz_2A_SelectOriginalImage::AddPicture(const CString& path) {
  if (IWizardHost* host = GetHost()) host->AddRecentPicture(path);
  m_ready = false;
  const int row = InsertRow(0, path);
  m_ready = true;
  SelectRow(m_list, row);
  ShowSelection();
}

void CWiz_2A_SelectOriginalImage::OnOpenImage() {
  IWizardHost* host = GetHost();
  if (!host) return;
  CString selected, chosen;
  GetSelectedPath(selected);
  // The dialog starts in the folder of the current selection only if that file still exists.
  if (host->AskPictureToOpen(this, FolderOfExistingFile(selected), chosen)) AddPicture(chosen);
}

void CWiz_2A_SelectOriginalImage::OnPaste() {
  IWizardHost* host = GetHost();
  bool ok = false;
  CImage picture(ok);
  // A zero-width result counts as no picture, the same as a failed load.
  if (!ok || picture.GetWidth() <= 0) {
    ShowStop(IDS_WIZ_NO_CLIPBOARD_PICTURE);
    return;
  }
  CString path;
  // Starts at filter 1, which PictureSavePath maps to .jpg unless the host's dialog changes the
  // filter.
  int filter = 1;
  if (!host || !host->AskPictureToSave(this, SIZE{picture.GetWidth(), picture.GetHeight()}, path, filter)) return;
  // The extension is rewritten from the filter chosen, so the saved format follows the filter and
  // not whatever the user typed.
  path = PictureSavePath(path, filter);
  if (picture.SaveFile(path)) {
    AddPicture(path);
  } else {
    CString text;
    text.Format(LoadResString(IDS_WIZ_PASTE_NOT_SAVED), path.GetString());
    ShowStopText(text);
  }
}

// Returning -1 keeps the wizard on this page. The path is added to the recent list and stored in
// the wizard data before the picture is decoded, so a picture that fails to decode is still
// recorded there.
LRESULT CWiz_2A_SelectOriginalImage::OnWizardNext() {
  CString path;
  if (!GetSelectedPath(path) || !FileExists(path)) {
    ShowStop(IDS_WIZ_NO_PICTURE);
    return -1;
  }
  if (IWizardHost* host = GetHost()) host->AddRecentPicture(path);
  CWizardData* data = GetWizardData();
  if (data) data->m_picturePath = path;
  CWaitCursor wait;
  bool ok = false;
  CImage picture(path, ok);
  if (!ok || picture.GetWidth() <= 0 || picture.GetHeight() <= 0) {
    ShowStop(IDS_WIZ_UNSUPPORTED_PICTURE);
    return -1;
  }
  if (data) {
    // The picture's pixel size is passed on to later pages through the shared data.
    data->m_pictureWidth = picture.GetWidth();
    data->m_pictureHeight = picture.GetHeight();
  }
  return CWizardPage::OnWizardNext();
}

// Notifications are muted first, and m_paths is cleared only after the base OnDestroy, so the
// list's item-data pointers stay valid while the control is torn down.
void CWiz_2A_SelectOriginalImage::OnDestroy() {
  m_ready = false;
  CWizardPage::OnDestroy();
  m_paths.clear();
}

// ---------------------------------------------------------------------------
// Existing project

BEGIN_MESSAGE_MAP(CWiz_2C_SelectExistedProjectPage, CWizardPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZ_LIST, OnItemChanged)
ON_BN_CLICKED(IDC_WIZ_OPEN, OnOpenProject)
ON_BN_CLICKED(IDC_WIZ_APPLY, OnApplyDesign)
ON_REGISTERED_MESSAGE(g_msgDisplaySelection, OnDisplaySelection)
END_MESSAGE_MAP()

CWiz_2C_SelectExistedProjectPage::CWiz_2C_SelectExistedProjectPage()
    : CWizardPage(IDD_WIZ_EXISTING_PROJECT), m_info(0xC00000, "Tahoma", 14) {}
CWiz_2C_SelectExistedProjectPage::~CWiz_2C_SelectExistedProjectPage() = default;

BOOL CWiz_2C_SelectExistedProjectPage::OnInitDialog() {
  CWizardPage::OnInitDialog();
  m_apply.SubclassDlgItem(IDC_WIZ_APPLY, this);
  m_info.SubclassDlgItem(IDC_WIZ_INFO, this);
  m_preview.SubclassDlgItem(IDC_WIZ_PREVIEW, this);
  m_list.SubclassDlgItem(IDC_WIZ_LIST, this);
  RECT client{};
  m_list.GetClientRect(&client);
  // Unlike the picture list, these rows show the full path as their text, and the text is what
  // later handlers read back. Full-row select is not set.
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES);
  m_list.InsertColumn(0, LoadResString(IDS_WIZ_RECENT_PROJECTS), LVCFMT_LEFT, client.right - client.left);
  if (IWizardHost* host = GetHost()) {
    std::vector<CString> recent;
    host->GetRecentDesigns(recent);
    for (const CString& path : recent) {
      if (FileExists(path)) m_list.InsertItem(m_list.GetItemCount(), path);
    }
  }
  // The first row is the default, then a row equal to the stored design path (case-insensitive)
  // takes its place.
  if (m_list.GetItemCount() > 0) SelectRow(m_list, 0);
  if (const CWizardData* data = GetWizardData()) {
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
      if (m_list.GetItemText(i, 0).CompareNoCase(data->m_existingDesignPath) == 0) {
        SelectRow(m_list, i);
        break;
      }
    }
  }
  m_apply.SetIcon(IDI_WIZ_APPLY, 12, 12);
  // Loading the preview is deferred to OnDisplaySelection, which also turns selection handling on.
  PostMessage(g_msgDisplaySelection);
  return TRUE;
}

LRESULT CWiz_2C_SelectExistedProjectPage::OnDisplaySelection(WPARAM, LPARAM) {
  m_ready = true;
  ShowSelection();
  return 0;
}

void CWiz_2C_SelectExistedProjectPage::ShowSelection() {
  const int row = GetSelectedRow(m_list);
  // With no selection, a missing file or a failed load, the earlier preview and info text are left
  // as they were.
  if (row < 0) return;
  const CString path = m_list.GetItemText(row, 0);
  if (!FileExists(path)) return;
  CWaitCursor wait;
  CString error, version;
  if (!m_preview.LoadDesign(path, error, version)) return;
  const CPattern& design = m_preview.GetPreview().m_design;
  double width = 0, height = 0;
  // The nominal width and height are doubles, and the format string receives them along with the
  // column and row counts.
  design.GetNominalSize(width, height);
  CString text;
  text.Format(LoadResString(IDS_WIZ_DESIGN_INFO), path.GetString(), width, height, design.GetColumnCount(),
              design.GetRowCount(), FormatFileCreationText(path).GetString());
  m_info.SetText(text);
}

void CWiz_2C_SelectExistedProjectPage::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (!m_ready || !(change->uChanged & LVIF_STATE)) return;
  // Unlike the picture page, only a row that becomes selected triggers a reload. Deselection is
  // ignored.
  if ((change->uNewState ^ change->uOldState) & LVIS_SELECTED && (change->uNewState & LVIS_SELECTED)) ShowSelection();
}

void CWiz_2C_SelectExistedProjectPage::OnOpenProject() {
  IWizardHost* host = GetHost();
  if (!host) return;
  const int row = GetSelectedRow(m_list);
  const CString selected = row >= 0 ? m_list.GetItemText(row, 0) : CString();
  CString chosen;
  if (!host->AskDesignToOpen(this, FolderOfExistingFile(selected), chosen)) return;
  m_ready = false;
  // The chosen design is appended at the end, even if the same path is already listed.
  const int added = m_list.InsertItem(m_list.GetItemCount(), chosen);
  SelectRow(m_list, added);
  m_ready = true;
  ShowSelection();
}

void CWiz_2C_SelectExistedProjectPage::OnApplyDesign() {
  const int row = GetSelectedRow(m_list);
  if (row < 0) {
    ShowStop(IDS_WIZ_NO_PROJECT);
    return;
  }
  const CString path = m_list.GetItemText(row, 0);
  // The path is stored before the open is tried, so a failed attempt is still remembered for the
  // next visit.
  if (CWizardData* data = GetWizardData()) data->m_existingDesignPath = path;
  IWizardHost* host = GetHost();
  // Finish is enabled only after the host has actually opened the design.
  if (FileExists(path) && host && host->OpenDesignFile(path)) {
    if (CWizardSheet* sheet = GetSheet()) sheet->EnableFinish(true);
  } else {
    ShowStop(IDS_LOAD_DESIGN_FAILED);
  }
}

BOOL CWiz_2C_SelectExistedProjectPage::OnSetActive() {
  const BOOL result = CWizardPage::OnSetActive();
  SetFinishText();
  // Finish stays disabled on this page until Apply succeeds. OnKillActive enables it again for the
  // other pages.
  if (CWizardSheet* sheet = GetSheet()) sheet->EnableFinish(false);
  return result;
}

BOOL CWiz_2C_SelectExistedProjectPage::OnKillActive() {
  if (CWizardSheet* sheet = GetSheet()) sheet->EnableFinish(true);
  return CWizardPage::OnKillActive();
}

LRESULT CWiz_2C_SelectExistedProjectPage::OnWizardNext() {
  // Next does not move to another page: it posts the finish-OK message to the sheet and returns -1
  // to stay here.
  if (CWizardSheet* sheet = GetSheet()) sheet->PostMessage(GetFinishOkMessage());
  return -1;
}
