/*
 * Lists the colour palette files a new design can use, loads the one selected and shows its
 * colours, its folder and how many of them are ticked. The list is filled once at dialog start:
 * first the host's recent palettes that still exist, then each `.pal` file in the palettes folder
 * that reads as an enciphered colour set. Row i of the list always matches `m_paths[i]`. `m_ready`
 * stays false while the code itself changes the selection, so `OnItemChanged` reloads only on the
 * user's clicks. The chosen path is read from the program settings at start, set by Next, written
 * back when the page is destroyed, and put in the wizard record.
 */
#include "dialogs/WizPalettePage.h"

#include "designfile/DesignFile.h"
#include "core/FileUtils.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "core/Registry.h"
#include "design/Pattern.h"
#include "dialogs/WizardData.h"
#include "dialogs/WizardHost.h"
#include "lang/ids/designfile.h"
#include "lang/ids/wizard.h"
#include "palette/BasicPalette.h"
#include "platform/base/files.h"
#include "platform/base/waitcursor.h"

namespace {

// `RegisterWindowMessage` gives the same id for the same string to every window in the session, so
// any window can send this page the usage change by name.
const UINT g_msgUsageChanged = RegisterWindowMessage("MsgColorPaletteUsageChanged");

}  // namespace

UINT GetPaletteUsageChangedMessage() { return g_msgUsageChanged; }

BEGIN_MESSAGE_MAP(CWiz_2B_SelectPalette, CWizardPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZ_LIST, OnItemChanged)
ON_BN_CLICKED(IDC_WIZ_OPEN, OnOpenPalette)
ON_BN_CLICKED(IDC_WIZ_COLUMNS, OnColumns)
ON_REGISTERED_MESSAGE(g_msgUsageChanged, OnUsageChanged)
END_MESSAGE_MAP()

CWiz_2B_SelectPalette::CWiz_2B_SelectPalette()
    : CWizardPage(IDD_WIZ_PALETTE),
      m_colors("PaletteColorsNewDesignWizard16Jule2010", 0, 1),
      m_folderLine(0xC00000, "Tahoma", 14),
      m_countLine(0x202020, "Tahoma", 14) {}

CWiz_2B_SelectPalette::~CWiz_2B_SelectPalette() {
  // `m_chosenPath` comes from the settings at start and changes only when Next succeeds, so
  // closing without Next writes back the value that was read.
  WriteProgramStringValue(kPriorPaletteValue, m_chosenPath);
}

BOOL CWiz_2B_SelectPalette::OnInitDialog() {
  CWizardPage::OnInitDialog();
  // This is read before the list is filled because `SelectInitialRow` falls back to it.
  ReadProgramStringValue(kPriorPaletteValue, m_chosenPath);
  m_files.SubclassDlgItem(IDC_WIZ_LIST, this);
  m_colors.SubclassDlgItem(IDC_WIZ_COLORS, this);
  RECT client{};
  m_files.GetClientRect(&client);
  m_files.SetExtendedStyle(m_files.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  // There is one column, as wide as the list's client area, so rows show the file title without a
  // horizontal scroll.
  m_files.InsertColumn(0, LoadResString(IDS_WIZ_PALETTE_COLUMN), LVCFMT_LEFT, client.right - client.left);
  m_folderLine.SubclassDlgItem(IDC_WIZ_INFO, this);
  m_countLine.SubclassDlgItem(IDC_WIZ_COUNT, this);
  FillFileList();
  // `m_ready` is still false here, so this selection loads nothing; the palette is loaded
  // explicitly below, after the colour view is initialised.
  if (!m_paths.empty()) SelectInitialRow();
  m_colors.Init();
  m_ready = true;
  LoadSelectedPalette();
  return TRUE;
}

// Paths are compared case-insensitively, so a file already listed is selected again rather than
// added twice. The new row goes at the end, which keeps the row index equal to the `m_paths`
// index. Returns the row, or -1 if the list refused the insert.
int CWiz_2B_SelectPalette::AddFile(const CString& path) {
  int row = -1;
  for (size_t i = 0; i < m_paths.size() && row < 0; ++i) {
    if (m_paths[i].CompareNoCase(path) == 0) row = static_cast<int>(i);
  }
  if (row < 0) {
    m_paths.push_back(path);
    row = m_files.InsertItem(m_files.GetItemCount(), GetPathTitle(path));
  }
  // The row added (or found) becomes the selected one.
  for (int i = 0; i < m_files.GetItemCount(); ++i) {
    if (i != row) m_files.SetItemState(i, 0, LVIS_SELECTED);
  }
  if (row >= 0) {
    m_files.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_files.EnsureVisible(row, FALSE);
  }
  return row;
}

// Recent palettes come first, so a file that is both recent and in the folder keeps its recent
// position; `AddFile` skips the duplicate. Each `AddFile` selects its own row, so the last file
// added ends up selected until `SelectInitialRow` runs.
void CWiz_2B_SelectPalette::FillFileList() {
  m_files.DeleteAllItems();
  m_paths.clear();
  if (IWizardHost* host = GetHost()) {
    std::vector<CString> recent;
    host->GetRecentPalettes(recent);
    for (const CString& path : recent) {
      if (FileExists(path)) AddFile(path);
    }
  }
  const CString folder = GetPalettesFolder();
  WIN32_FIND_DATA found{};
  HANDLE find = FindFirstFile(folder + "*.pal", &found);
  // When nothing matches, the find handle is invalid and there is nothing to close.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // The starter palette is there in both languages: only this interface's.
    if (IsOtherLanguageBasicPalette(found.cFileName, IsRussianInterface())) continue;
    const CString path = folder + found.cFileName;
    CColorSet probe;
    // This load is only a test: a file that does not read as an enciphered colour set is not
    // listed.
    if (FileExists(path) && probe.LoadEncipheredFile(path)) AddFile(path);
  } while (FindNextFile(find, &found));
  FindClose(find);
}

// Tries three sources in turn: the host's current palette when its pattern already has beads, then
// the palette chosen last time, then a preferred name for the interface language. Matches compare
// the path title case-insensitively, so a same-named file in another folder counts as a match. If
// nothing matches, the selection left by the fill stays.
void CWiz_2B_SelectPalette::SelectInitialRow() {
  int row = -1;
  IWizardHost* host = GetHost();
  if (host && host->GetPattern().HasBeads()) {
    const CString current = GetPathTitle(host->GetPalettePath());
    for (size_t i = 0; i < m_paths.size() && !current.IsEmpty(); ++i) {
      if (GetPathTitle(m_paths[i]).CompareNoCase(current) == 0) {
        row = static_cast<int>(i);
        break;
      }
    }
  }
  if (row < 0 && !m_chosenPath.IsEmpty()) {
    const CString chosen = GetPathTitle(m_chosenPath);
    for (size_t i = 0; i < m_paths.size(); ++i) {
      if (GetPathTitle(m_paths[i]).CompareNoCase(chosen) == 0) {
        row = static_cast<int>(i);
        break;
      }
    }
  }
  if (row < 0) {
    // A palette with colour names in the interface's language: in Russian
    // the Russian starter palette when it is there (the Preciosa palette
    // beside it may be the English one), then Preciosa; in English Delica,
    // then the English starter palette.
    const bool russian = IsRussianInterface();
    const CString starter = GetPathTitle(BasicPaletteFileName(russian));
    const CString preferred[2] = {russian ? starter : CString("delica"), russian ? CString("preciosa") : starter};
    for (int p = 0; p < 2 && row < 0; ++p) {
      for (size_t i = 0; i < m_paths.size(); ++i) {
        // There is no break here, so the last row with that title wins. Each preferred name is
        // tried over the whole list before the next one.
        if (GetPathTitle(m_paths[i]).CompareNoCase(preferred[p]) == 0) row = static_cast<int>(i);
      }
    }
  }
  if (row >= 0) {
    const bool ready = m_ready;
    // The selection is made with `m_ready` cleared so `OnItemChanged` does not load; the caller
    // decides when to load.
    m_ready = false;
    m_files.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_files.EnsureVisible(row, FALSE);
    m_ready = ready;
  }
}

// Returns the first selected row, or -1 when none is selected.
int CWiz_2B_SelectPalette::GetSelectedIndex() const { return m_files.GetNextItem(-1, LVNI_SELECTED); }

// The file is read into a temporary set first, so a failed read leaves `m_palette` as it was. On
// failure the selection is moved back to the row of `m_loadedPath`, with `m_ready` cleared.
// Without that, the reselection would call this method again.
bool CWiz_2B_SelectPalette::LoadSelectedPalette() {
  const int row = GetSelectedIndex();
  if (row < 0 || row >= static_cast<int>(m_paths.size())) return false;
  const CString path = m_paths[static_cast<size_t>(row)];
  if (!FileExists(path)) return false;
  CWaitCursor wait;
  CColorSet loaded;
  CString reason;
  if (!loaded.LoadPaletteFile(path, reason)) {
    // The previous palette stays, and so does its row.
    ShowStopText(FormatPaletteLoadFailure(path, reason));
    const bool ready = m_ready;
    m_ready = false;
    m_files.SetItemState(row, 0, LVIS_SELECTED);
    for (size_t i = 0; i < m_paths.size(); ++i) {
      if (!m_loadedPath.IsEmpty() && m_paths[i].CompareNoCase(m_loadedPath) == 0)
        m_files.SetItemState(static_cast<int>(i), LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_ready = ready;
    return false;
  }
  // Read again into the page's palette, whole (with its picture library).
  m_palette.Clear();
  // If the second read fails, the set read first is copied in, so the page never ends up empty
  // after a successful first read.
  if (!m_palette.LoadPaletteFile(path, reason)) m_palette.CopyConstruct(loaded);
  m_palette.SetFilePath(path);
  // This is the row a later failed load reselects.
  m_loadedPath = path;
  ShowColors();
  m_folderLine.SetText(GetPathFolder(path));
  RefreshCount();
  return true;
}

void CWiz_2B_SelectPalette::ShowColors() { m_colors.SetColorSet(&m_palette, 1); }

CString CWiz_2B_SelectPalette::GetCountText() const {
  CString text;
  text.Format(LoadResString(IDS_WIZ_CHECKED_COUNT), m_palette.GetCheckedCount(), m_palette.GetCount());
  return text;
}

void CWiz_2B_SelectPalette::RefreshCount() { m_countLine.SetText(GetCountText()); }

// Only a change from unselected to selected loads a palette. The matching deselect notification of
// the old row is ignored, so each user click loads once.
void CWiz_2B_SelectPalette::OnItemChanged(NMHDR* header, LRESULT* result) {
  *result = 0;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if (!m_ready || !(change->uChanged & LVIF_STATE)) return;
  if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) LoadSelectedPalette();
}

// `wParam` is the colour's index in the palette and `lParam` is non-zero for "in use". For
// example, with 3 colours an index of 5 returns 0 and changes nothing.
LRESULT CWiz_2B_SelectPalette::OnUsageChanged(WPARAM wParam, LPARAM lParam) {
  const auto index = static_cast<long long>(wParam);
  // An index outside the palette names no colour.
  if (index < 0 || index >= m_palette.GetCount()) return 0;
  m_palette.SetColorInUse(static_cast<int>(index), lParam != 0);
  RefreshCount();
  return 0;
}

// The file dialog gets the picture path for a from-picture project, and starts in the folder of
// the selected file if it exists, else in the palettes folder.
void CWiz_2B_SelectPalette::OnOpenPalette() {
  IWizardHost* host = GetHost();
  if (!host) return;
  CString picture;
  const CWizardData* data = GetWizardData();
  if (data && data->m_projectType == kProjectFromPicture && FileExists(data->m_picturePath))
    picture = data->m_picturePath;
  CString folder;
  const int row = GetSelectedIndex();
  if (row >= 0 && row < static_cast<int>(m_paths.size()) && FileExists(m_paths[static_cast<size_t>(row)]))
    folder = GetPathFolder(m_paths[static_cast<size_t>(row)]);
  else FindPalettesFolder(folder);
  CString chosen;
  if (!host->AskPaletteToOpen(this, folder, picture, chosen)) return;
  // A file that does not read as a palette is not listed: the message says
  // why and the palette shown stays.
  CColorSet probe;
  CString reason;
  if (!probe.LoadPaletteFile(chosen, reason)) {
    ShowStopText(FormatPaletteLoadFailure(chosen, reason));
    return;
  }
  // `m_ready` is off so the selection made by `AddFile` does not load through `OnItemChanged`; the
  // load happens once, explicitly, below.
  m_ready = false;
  const int added = AddFile(chosen);
  for (int i = 0; i < m_files.GetItemCount(); ++i) {
    if (i != added) m_files.SetItemState(i, 0, LVIS_SELECTED);
  }
  m_files.SetItemState(added, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_files.EnsureVisible(added, FALSE);
  LoadSelectedPalette();
  m_ready = true;
  // The file goes on the host's recent list only after it has read as a palette.
  host->AddRecentPalette(chosen);
}

void CWiz_2B_SelectPalette::OnColumns() { m_colors.OnColumns(); }

// Returning -1 keeps the wizard on this page. Moving on needs a selected row, a palette with
// colours, and at least one of them ticked.
LRESULT CWiz_2B_SelectPalette::OnWizardNext() {
  const int row = GetSelectedIndex();
  if (row < 0 || m_palette.GetCount() == 0) {
    ShowStop(IDS_WIZ_PALETTE_NOT_LOADED);
    return -1;
  }
  if (m_palette.GetCheckedCount() == 0) {
    ShowStop(IDS_WIZ_NO_CHECKED_COLOR);
    return -1;
  }
  // This is the value the destructor saves for the next run.
  m_chosenPath = m_paths[static_cast<size_t>(row)];
  if (CWizardData* data = GetWizardData()) data->m_palettePath = m_chosenPath;
  return CWizardPage::OnWizardNext();
}

BOOL CWiz_2B_SelectPalette::OnKillActive() {
  // The colour view's column widths are stored each time the page is left.
  m_colors.StoreColumnWidths();
  return CWizardPage::OnKillActive();
}
