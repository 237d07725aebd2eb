/*
 * Carries out the setup's contact with the host system on a POSIX file system, behind a
 * Windows-style API layer: staged writes of carried files, folder probes, XDG folder lookups,
 * desktop-entry links, the folder browser, recursive deletion, error texts and the finish page's
 * link control. User folders come from environment variables and user-dirs.dirs. The shell's
 * special-folder call is asked only for ids that UserFolderUtf8 leaves empty. Several functions
 * report a refusal through SetLastError, so GetLastErrorText can turn the reason into text in the
 * setup's language afterwards. The folder browser keeps its state in one file-level object that
 * each BrowseForFolder call resets, so a nested call would overwrite the state of an outer one.
 */
#include "setup/SetupShell.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "core/FileUtils.h"
#include "setup/DesktopForms.h"
#include "setup/Payload.h"
#include "setup/SetupLanguage.h"

namespace qmsetup {

bool ExtractResourceToFile(UINT id, const char* path) {
  CStaged staged;
  // The file is staged first and then committed through the journal. Only a committed file is
  // recorded, with the CRC and size that were actually written, so a failed stage or commit adds
  // nothing to the record.
  if (!StagePayloadEntry(id, path, staged) || !CommitStagedJournaled(staged)) return false;
  RecordInstalledFile(path, staged.written.crc, staged.written.size);
  return true;
}

namespace {

std::string Env(const char* name) {
  // An unset variable and an empty one both come back as an empty string; callers cannot tell them
  // apart.
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// A folder of user-dirs.dirs ($XDG_CONFIG_HOME/user-dirs.dirs), "$HOME/"
// expanded; empty when the file does not name it.
std::string UserDirsEntry(const char* key) {
  std::string home = Env("HOME");
  // A missing file makes the first getline fail, so the result is empty. The loop reads every line
  // and keeps the last match, so a later line for the same key wins.
  std::ifstream in(XdgConfigHome() + "/user-dirs.dirs");
  std::string found;
  for (std::string line; std::getline(in, line);) {
    // The prefix includes '=', so a longer key that merely begins with this one's name does not
    // match.
    const std::string prefix = std::string(key) + "=";
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    // Quotes are stripped only when they are at both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // Only a leading "$HOME" is expanded; substr(5) drops exactly those five characters. For
    // example, "$HOME/Desk" with HOME=/home/u gives /home/u/Desk.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    // Values that are still relative are ignored instead of returned, including a "$HOME" value
    // when HOME is empty.
    if (!value.empty() && value[0] == '/') found = value;
  }
  return found;
}

// Whether files can be made in folder, or, when it does not exist yet, in
// the nearest folder above it that does.
bool CanMakeIn(const std::string& folder, std::string& reasonPath) {
  // Climbs from folder by cutting off the last component until stat succeeds; the first existing
  // folder decides. For /opt/a/b where only /opt exists: /opt/a/b and /opt/a fail with ENOENT,
  // then /opt is tested.
  std::string q = folder;
  for (;;) {
    struct stat st {};
    if (::stat(q.c_str(), &st) == 0) {
      // reasonPath names the path that decided the result, so the caller can show it.
      reasonPath = q;
      if (!S_ISDIR(st.st_mode)) {
        SetLastError(kErrorFileInTheWay);
        return false;
      }
      // Creating entries inside a directory needs both write and search rights on it.
      if (::access(q.c_str(), W_OK | X_OK) != 0) {
        SetLastError(ErrnoToWin32Error(errno));
        return false;
      }
      return true;
    }
    // ENOTDIR means some component of q is not a directory, so climbing higher cannot succeed.
    if (errno == ENOTDIR) {
      SetLastError(kErrorFileInTheWay);
      reasonPath = q;
      return false;
    }
    const size_t slash = q.rfind('/');
    // Stops at a path with no slash, or one just below the root, so "/" itself is never tested.
    // This exit sets neither reasonPath nor the last error.
    if (slash == std::string::npos || slash == 0) return false;
    q = q.substr(0, slash);
  }
}

}  // namespace

std::string UserFolderUtf8(int csidl) {
  // With HOME unset or empty the fallbacks become /Desktop and /Documents.
  const std::string home = Env("HOME").empty() ? std::string("/") : Env("HOME");
  // Only the low byte selects the folder, so flag bits above it do not change the result.
  switch (csidl & 0xFF) {
    case CSIDL_PROGRAMS:
    case CSIDL_STARTMENU: return XdgDataHome() + "/applications";
    case CSIDL_DESKTOPDIRECTORY: {
      const std::string d = UserDirsEntry("XDG_DESKTOP_DIR");
      return d.empty() ? home + "/Desktop" : d;
    }
    case CSIDL_PERSONAL: {
      const std::string d = UserDirsEntry("XDG_DOCUMENTS_DIR");
      return d.empty() ? home + "/Documents" : d;
    }
    // An empty string tells GetSpecialFolderPath to ask the shell instead.
    default: return std::string();
  }
}

bool FindSystemDataFolder(std::string& folder, std::string& refused) {
  std::string dirs = Env("XDG_DATA_DIRS");
  // Used when XDG_DATA_DIRS is unset or empty.
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  std::stringstream ss(dirs);
  refused.clear();
  DWORD firstError = 0;
  for (std::string dir; std::getline(ss, dir, ':');) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // Empty entries (from "::") and relative entries are skipped, not counted as refused.
    if (dir.empty() || dir[0] != '/') continue;
    std::string where;
    if (CanMakeIn(dir, where)) {
      folder = dir;
      return true;
    }
    // Only the first refused folder and its error are kept; later refusals do not replace them.
    if (refused.empty()) {
      refused = dir;
      firstError = GetLastError();
    }
  }
  // When no entry was refused, or the first refusal left code 0, access denied is reported.
  SetLastError(firstError ? firstError : ERROR_ACCESS_DENIED);
  return false;
}

CString GuidToString(const GUID& guid) {
  CString text;
  UuidToCString(guid, text);
  return text;
}

bool CanWriteToFolder(const char* folder) {
  CString path = folder ? folder : "";
  // A null or empty folder becomes "/", so the probe is made in the root. A trailing slash or
  // backslash is not doubled.
  if (path.IsEmpty() || (path[path.GetLength() - 1] != '/' && path[path.GetLength() - 1] != '\\')) path += "/";
  GUID guid{};
  // A fresh GUID makes clashing with an existing file unlikely; CREATE_ALWAYS would truncate such
  // a file.
  CoCreateGuid(&guid);
  path += GuidToString(guid);
  HANDLE file = CreateFile(path, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  // The removal's outcome is not checked; the result depends only on whether the file could be
  // created.
  RemoveFile(path);
  return true;
}

HRESULT CreateShellLink(const char* target, const char* linkPath, const char* description, const char* name,
                        const char* arguments, DWORD mode) {
  const CString targetText = target ? target : "";
  // The message is only a warning: the entry is still written with this target.
  if (targetText.IsEmpty() || (targetText[0] != '/' && targetText[0] != '\\'))
    SetupMessageBox("SetPath failed!", MB_OK | MB_ICONSTOP);
  CString title = name ? CString(name) : CString();
  // With no name given, the title is the file-name part that SplitPath takes from linkPath.
  if (title.IsEmpty()) {
    CString fname;
    SplitPath(linkPath ? linkPath : "", nullptr, nullptr, &fname, nullptr);
    title = fname;
  }
  CDesktopEntry entry;
  entry.name = title;
  entry.comment = description ? description : "";
  entry.target = targetText;
  entry.arguments = arguments ? arguments : "";
  entry.icon = kDesktopIconName;
  entry.categories = "Graphics;";
  struct stat st {};
  const std::string utf8 = ToUtf8(targetText);
  // A regular file that its owner may execute is started directly. Anything else, a missing path
  // included, gets a link entry that opens the target.
  entry.link = !(::stat(utf8.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR));
  // Any failure to write the entry with the caller's mode becomes E_FAIL.
  if (!WriteDesktopEntry(linkPath, entry, mode)) return E_FAIL;
  return S_OK;
}

namespace {

// The browser's state for the length of one call.
struct BrowseState {
  HICON icon = nullptr;
  bool status = false;
  CString path;
  CString caption;
  CString title;
} g_browse;

int BrowseCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM) {
  // On start-up the callback applies the icon and caption and preselects g_browse.path.
  if (msg == BFFM_INITIALIZED) {
    if (g_browse.icon) ::SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_browse.icon));
    if (!g_browse.caption.IsEmpty()) ::SetWindowText(hwnd, g_browse.caption);
    ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(g_browse.path.GetString()));
  } else if (msg == BFFM_SELCHANGED && g_browse.status) {
    char path[MAX_PATH] = {};
    // Selections with no file-system path leave the status text as it was.
    if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path))
      ::SendMessage(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
  }
  return 0;
}

}  // namespace

bool BrowseForFolder(int mode, CString& folder, CWnd* owner, UINT captionId, UINT titleId, bool statusText,
                     HICON icon) {
  // The reset drops whatever an earlier call left, such as its caption or title.
  g_browse = BrowseState();
  g_browse.icon = icon;
  g_browse.status = statusText;
  // A proposed folder that does not exist yet: the browser opens at the
  // nearest folder above it that does.
  g_browse.path = folder;
  // Climbs to an existing folder, for example /home/u/New/Sub to /home/u/New to /home/u. A slash
  // at position 0, or no slash, falls back to "/".
  while (!g_browse.path.IsEmpty() && !FolderExists(g_browse.path)) {
    const int slash = g_browse.path.ReverseFind('/');
    g_browse.path = slash <= 0 ? CString("/") : g_browse.path.Left(slash);
  }
  // Ids of 30 or more are lowered by 30 before loading; for example, 32 loads string 2.
  if (titleId) g_browse.title = LoadSetupString(titleId >= 30 ? titleId - 30 : titleId);
  if (captionId) {
    g_browse.caption = LoadSetupString(captionId >= 30 ? captionId - 30 : captionId);
    // An empty caption string cancels the browser before it opens; an empty title only leaves the
    // title out.
    if (g_browse.caption.IsEmpty()) return false;
  }
  char displayName[MAX_PATH] = {};
  BROWSEINFO info{};
  info.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  info.pszDisplayName = displayName;
  info.lpszTitle = g_browse.title.IsEmpty() ? nullptr : g_browse.title.GetString();
  // Mode 1 selects one flag set and every other mode the other one.
  info.ulFlags = mode == 1 ? 0x1057u : 0x4044u;
  info.lpfn = BrowseCallback;
  LPITEMIDLIST list = SHBrowseForFolder(&info);
  if (!list) return false;
  char path[MAX_PATH] = {};
  const bool got = SHGetPathFromIDList(list, path) != FALSE;
  // The item list is freed before the conversion result is checked, so both paths release it.
  CoTaskMemFree(list);
  if (!got) return false;
  folder = path;
  // folder already holds the chosen path even when false is returned because nothing exists there.
  return FolderExists(path) || FileExists(path);
}

namespace {

bool RemoveTree(const std::string& path) {
  struct stat st {};
  // lstat makes a symbolic link count as a plain entry, so it is unlinked and never followed. A
  // path that is already gone counts as removed.
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) {
    ::chmod(path.c_str(), (st.st_mode & 07777) | S_IRWXU);
    bool ok = true;
    // All names are collected and the stream closed before any entry is deleted.
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
      while (dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
      }
      ::closedir(dir);
    }
    // ok is on the right of &&, so every entry is still attempted after a failure.
    for (const std::string& n : names) ok = RemoveTree(path + "/" + n) && ok;
    // rmdir fails while anything is left inside, so a partial failure also leaves the folder
    // itself.
    return ::rmdir(path.c_str()) == 0 && ok;
  }
  return ::unlink(path.c_str()) == 0;
}

}  // namespace

bool DeleteFolderTree(const char* path) {
  // Backslashes become slashes and trailing slashes are cut, so "/home/u/" compares equal to
  // HOME=/home/u.
  std::string p = path ? ToUtf8(CString(path)) : std::string();
  for (char& c : p)
    if (c == '\\') c = '/';
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const char* home = std::getenv("HOME");
  std::string h = home ? home : "";
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  // The empty path, the root and the home folder are refused with access denied before anything is
  // touched.
  if (p.empty() || p == "/" || (!h.empty() && p == h)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return RemoveTree(p);
}

bool GetSpecialFolderPath(int csidl, CString& out) {
  char buffer[512] = {};
  // As in UserFolderUtf8, only the low byte of the id is used.
  const int id = csidl & 0xFF;
  // The user's own folders are named, never made here: whoever writes into
  // one makes it and records that it did, so that the uninstaller removes
  // only what the setup made.
  const std::string own = UserFolderUtf8(id);
  // The user's own folders are returned as names only and are not created here.
  if (!own.empty()) {
    out = FromUtf8(own);
    return true;
  }
  // Other ids go to the shell with creation turned off; an empty answer also counts as failure.
  if (!SHGetSpecialFolderPath(nullptr, buffer, id, FALSE)) return false;
  out = buffer;
  return !out.IsEmpty();
}

bool GetStartMenuFolder(int index, CString& out) {
  static const int kFolders[4] = {CSIDL_STARTMENU, CSIDL_COMMON_STARTMENU, CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS};
  // An index outside 0 to 3 returns false and leaves out untouched.
  if (index < 0 || index > 3) return false;
  return GetSpecialFolderPath(kFolders[index], out);
}

bool GetLastErrorText(CString& out) {
  struct Text {
    DWORD code;
    const char* en;
    const char* ru;
  };
  static const Text kTexts[] = {
      {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.", "Не удается найти указанный файл."},
      {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified.", "Не удается найти указанный путь."},
      {ERROR_ACCESS_DENIED, "Access is denied.", "Отказано в доступе."},
      {ERROR_WRITE_FAULT, "The system cannot write to the specified device.",
       "Не удается произвести запись на указанное устройство."},
      {ERROR_NOT_SUPPORTED, "The request is not supported.", "Такой запрос не поддерживается."},
      {ERROR_FILE_EXISTS, "The file exists.", "Файл существует."},
      {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists.",
       "Невозможно создать файл, так как он уже существует."},
      {ERROR_INVALID_PARAMETER, "The parameter is incorrect.", "Параметр задан неверно."},
      {ERROR_DIR_NOT_EMPTY, "The directory is not empty.", "Папка не пуста."},
      {112, "There is not enough space on the disk.", "Недостаточно места на диске."},
      {19, "The media is write protected.", "Носитель защищен от записи."},
      {kErrorFileInTheWay, "A file stands where a folder of the path should be.",
       "На месте одной из папок пути находится файл."},
  };
  // Known codes get fixed texts in both languages, and Pick chooses by the interface language.
  const DWORD code = GetLastError();
  for (const Text& t : kTexts)
    if (t.code == code) {
      out = Pick(t.en, t.ru);
      return true;
    }
  // Code 0 means no error. Any other unknown code is shown as a number, for example "System error
  // 4321".
  if (code == 0) return false;
  CString number;
  number.Format("%lu", static_cast<unsigned long>(code));
  out = Pick("System error ", "Системная ошибка ") + number;
  return true;
}

bool WriteRegDefaultString(HKEY root, const char* subKey, const char* value) {
  HKEY key = nullptr;
  // The key is created when missing and opened otherwise.
  if (RegCreateKeyEx(root, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  // The size counts the terminating NUL, as a REG_SZ value stores it.
  const DWORD size = static_cast<DWORD>(std::strlen(value) + 1);
  const LONG rc = RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), size);
  // The key is closed before the result is returned, whatever the outcome.
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BEGIN_MESSAGE_MAP(CHyperLink, CColorStatic)
  ON_WM_SETCURSOR()
  ON_WM_CTLCOLOR_REFLECT()
  ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

CHyperLink::CHyperLink(UINT cursorId, const char* address)
    : CColorStatic(RGB(0, 0, 192), "", 14), address_(address ? address : "") {
  // Without an application object the cursor is loaded from the resource handle directly.
  cursor_ = AfxGetApp() ? AfxGetApp()->LoadCursor(cursorId) : ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(cursorId));
}

CHyperLink::~CHyperLink() {
  // The cursor loaded in the constructor is destroyed with the control.
  if (cursor_) DestroyCursor(cursor_);
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  if (cursor_) ::SetCursor(cursor_);
  // Returning TRUE keeps the default handling from replacing this cursor.
  return TRUE;
}

// The colour request reflected back to the control: transparent text on a null brush lets the
// parent's background show through.
HBRUSH CHyperLink::CtlColor(CDC* dc, UINT) {
  dc->SetTextColor(RGB(0, 0, 192));
  dc->SetBkMode(TRANSPARENT);
  return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

// STN_CLICKED arrives only when the control has SS_NOTIFY; AddNotifyStyle adds it.
void CHyperLink::OnClicked() { OpenLink(); }

void CHyperLink::OpenLink() { ShellExecute(nullptr, "open", address_, nullptr, nullptr, SW_SHOW); }

void AddNotifyStyle(CWnd* window) {
  // Does nothing for a null window or one whose window has not been created yet.
  if (window && window->GetSafeHwnd()) window->ModifyStyle(0, SS_NOTIFY);
}

}  // namespace qmsetup
