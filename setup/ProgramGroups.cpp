/*
 * Lists the Start-menu program groups for the group page and turns the chosen group name into a
 * folder. The enumerator walks the all-users programs folder first and then the current user's,
 * and yields only subfolders together with their small system icon index. The list control fills
 * itself from the enumerator and keeps a heap copy of each item in that row's item data, freeing
 * the copies when it is destroyed. Selecting a row copies its name into the page's group field.
 * GetGroupFolder matches the typed name against the rows before it builds a path under the system
 * data folder or the user's programs folder.
 */
#include "setup/Install.h"
#include "setup/SetupApp.h"
#include "setup/SetupLanguage.h"
#include "setup/SetupPages.h"
#include "setup/lang/ids/setup.h"

namespace qmsetup {

// ---------------------------------------------------------------------------
// The enumerator.

CEnumMenuCommonPrograms::~CEnumMenuCommonPrograms() { CloseFinder(); }

// Closing can be repeated safely. Clearing more_ makes NextInFolder stop at once, which Next
// relies on when it moves from one folder to the other.
void CEnumMenuCommonPrograms::CloseFinder() {
  if (finder_ != INVALID_HANDLE_VALUE) FindClose(finder_);
  finder_ = INVALID_HANDLE_VALUE;
  more_ = false;
}

// The all-users folder is preferred. When it cannot be resolved, the user folder is opened at once
// and flagged as opened, so Next does not open it again. Returns false only when neither folder
// path resolves.
bool CEnumMenuCommonPrograms::Begin() {
  if (OpenFolder(true)) {
    readingAllUsers_ = true;
    return true;
  }
  readingAllUsers_ = false;
  userOpened_ = true;
  return OpenFolder(false);
}

// Returns true as soon as the folder path resolves, even if the search finds nothing; more_ then
// stays false and callers see an empty folder rather than a failure.
bool CEnumMenuCommonPrograms::OpenFolder(bool allUsers) {
  CloseFinder();
  char path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPath(nullptr, path, allUsers ? CSIDL_COMMON_PROGRAMS : CSIDL_PROGRAMS, FALSE)) return false;
  folder_ = path;
  folderIsAllUsers_ = allUsers;
  WIN32_FIND_DATA data{};
  // FindFirstFile already consumes the first entry, so it is parked in first_ and handed out
  // before FindNextFile is called.
  finder_ = FindFirstFile(JoinPath(folder_, "*.*"), &data);
  more_ = finder_ != INVALID_HANDLE_VALUE;
  if (more_) {
    first_ = data;
    haveFirst_ = true;
  }
  return true;
}

// Plain files and the "." and ".." entries are skipped, so only subfolders count as groups. The
// search handle is closed once FindNextFile runs out.
bool CEnumMenuCommonPrograms::NextInFolder(CProgramGroupItem& item) {
  while (more_) {
    WIN32_FIND_DATA data{};
    if (haveFirst_) {
      data = first_;
      haveFirst_ = false;
    } else if (!FindNextFile(finder_, &data)) {
      CloseFinder();
      return false;
    }
    const CString name = data.cFileName;
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") continue;
    item.name = name;
    item.path = JoinPath(folder_, name);
    item.allUsers = folderIsAllUsers_;
    SHFILEINFO info{};
    // Only the system image list index is kept, with -1 when there is none. The icon handle that
    // SHGFI_ICON also returns is destroyed straight away.
    item.icon = SHGetFileInfo(item.path, 0, &info, sizeof info, SHGFI_ICON | SHGFI_SMALLICON) ? info.iIcon : -1;
    if (info.hIcon) DestroyIcon(info.hIcon);
    return true;
  }
  return false;
}

// Yields every entry of the all-users folder, then every entry of the user folder; once both are
// used up, each later call returns false.
bool CEnumMenuCommonPrograms::Next(CProgramGroupItem& item) {
  if (readingAllUsers_) {
    if (NextInFolder(item)) return true;
    readingAllUsers_ = false;
    CloseFinder();
  }
  if (!userOpened_) {
    userOpened_ = true;
    if (!OpenFolder(false)) return false;
  }
  return NextInFolder(item);
}

// ---------------------------------------------------------------------------
// The list.

BEGIN_MESSAGE_MAP(CChoseCommonProgCtrl, CListCtrl)
  ON_NOTIFY_REFLECT(LVN_ITEMCHANGED, OnItemChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

bool CChoseCommonProgCtrl::FillGroups() {
  // LVS_SHAREIMAGELISTS stops the shared image list from being destroyed along with the control.
  // Because LVS_SORTASCENDING sorts rows by name, a row's index is the one InsertItem returns, not
  // the count passed in.
  ModifyStyle(0, LVS_REPORT | LVS_SINGLESEL | LVS_SORTASCENDING | LVS_SHAREIMAGELISTS | LVS_NOSORTHEADER);
  if (images_) SetImageList(images_, LVSIL_SMALL);
  CRect client;
  GetClientRect(&client);
  InsertColumn(0, LoadSetupString(IDS_SETUP_COL_GROUPS), LVCFMT_LEFT, client.Width());
  CEnumMenuCommonPrograms groups;
  if (groups.Begin()) {
    CProgramGroupItem item;
    while (groups.Next(item)) {
      const int index = InsertItem(GetItemCount(), item.name, item.icon);
      // The row owns this copy until FreeItems deletes it; a failed insert allocates nothing.
      if (index >= 0) SetItemData(index, reinterpret_cast<DWORD_PTR>(new CProgramGroupItem(item)));
    }
  }
  // True when at least one group was found in either folder.
  return GetItemCount() > 0;
}

const CProgramGroupItem* CChoseCommonProgCtrl::GetGroup(int index) const {
  return reinterpret_cast<const CProgramGroupItem*>(GetItemData(index));
}

// Rows whose data has been cleared to 0 by FreeItems give a null item and are ignored.
void CChoseCommonProgCtrl::OnItemChanged(NMHDR* nmhdr, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(nmhdr);
  if (const CProgramGroupItem* item = GetGroup(change->iItem)) OnGroupChosen(*item);
  *result = 0;
}

// Each pointer is zeroed after it is deleted, so calls from both DestroyWindow and OnDestroy
// delete each item only once.
void CChoseCommonProgCtrl::FreeItems() {
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < GetItemCount(); ++i) {
    delete GetGroup(i);
    SetItemData(i, 0);
  }
}

BOOL CChoseCommonProgCtrl::DestroyWindow() {
  FreeItems();
  return CListCtrl::DestroyWindow();
}

void CChoseCommonProgCtrl::OnDestroy() {
  FreeItems();
  CListCtrl::OnDestroy();
}

// Sends the row's name to the page's edit box through data exchange.
void CMyChoseCommonProgCtrl::OnGroupChosen(const CProgramGroupItem& item) {
  page_->GroupName() = item.name;
  page_->UpdateData(FALSE);
}

// Returns false with an empty out when the name is refused or no base folder is found. A listed
// row wins whatever allUsers says: if the user typed "Games" and a row "Games" exists, that row's
// enumerated path is returned.
bool CGroupPage_5::GetGroupFolder(bool allUsers, CString& out) {
  out.Empty();
  // Reads the edit box first, so a name typed by hand is the one that gets checked.
  if (GetSafeHwnd()) UpdateData(TRUE);
  // A name that cannot be one folder is refused like an empty one.
  if (IsBadGroupName(group_)) return false;
  if (list_.GetSafeHwnd())
    for (int i = 0; i < list_.GetItemCount(); ++i) {
      const CProgramGroupItem* item = list_.GetGroup(i);
      if (item && item->name == group_) {
        out = item->path;
        return true;
      }
    }
  CString programs;
  if (allUsers) {
    // The applications folder of the system data folder the run writes to.
    std::string system = GetSetupApp() ? GetSetupApp()->SystemDataFolder() : std::string();
    std::string refused;
    if (system.empty() && !FindSystemDataFolder(system, refused)) return false;
    // For example, system "/srv/data" and group "Tools" give JoinPath("/srv/data/applications",
    // "Tools").
    out = JoinPath(FromUtf8(system + "/applications"), group_);
  } else if (GetSpecialFolderPath(CSIDL_PROGRAMS, programs)) {
    out = JoinPath(programs, group_);
  }
  return !out.IsEmpty();
}

}  // namespace qmsetup
