/*
 * Carries out the installation proper. It builds the set of payload files for the setup's
 * language, stages them and commits them into the destination. It then registers the program
 * group, the registry values, the uninstall key, the document type and an optional desktop link.
 * Every step adds to the install record, which the uninstaller reads, and to the run's journal.
 * Install copies the files and saves the record but does not commit. Register commits the whole
 * run at its end or, on any failure, rolls everything back, the copied files included. Registry
 * keys are journaled as recursive snapshots taken before they change.
 */
#include "setup/Install.h"

#include <sys/stat.h>

#include <cstring>
#include <tuple>

#include "core/FileUtils.h"
#include "core/Registry.h"
#include "platform/wnd/commctrl_classes.h"
#include "setup/DesktopForms.h"
#include "setup/Payload.h"
#include "setup/SetupApp.h"
#include "setup/SetupLanguage.h"
#include "setup/SetupShell.h"
#include "setup/lang/ids/setup.h"

namespace qmsetup {

namespace {

// Converts a UTF-8 literal to code page 1251. Every Russian name and text below goes through this
// conversion.
CString Ru(const char* utf8) { return CString(Utf8ToCodePage(utf8, 1251)); }

bool EndsWithSeparator(const CString& s) {
  return !s.IsEmpty() && (s[s.GetLength() - 1] == '/' || s[s.GetLength() - 1] == '\\');
}

CString ProgramPath(const CString& destination) { return JoinPath(destination, kProgramFile); }

}  // namespace

CString JoinPath(const CString& folder, const CString& name) {
  // Adds a / only when the folder lacks a trailing separator: "/opt" and "a" give "/opt/a", and
  // "/opt/" also gives "/opt/a".
  return EndsWithSeparator(folder) ? folder + name : folder + "/" + name;
}

bool IsBadGroupName(const CString& name) {
  // Rejects names that would make JoinPath reach the Start menu folder itself or outside it, such
  // as "", ".." or "a/b".
  return name.IsEmpty() || name == "." || name == ".." || name.Find('/') >= 0 || name.Find('\\') >= 0;
}

// ---------------------------------------------------------------------------
// The install set.

CInstallData::CInstallData() {
  // Every set starts with the program, the uninstaller and the PDF library; the language adds the
  // rest.
  items_.push_back(new CInstallItem(kIdProgram, kProgramFile));
  items_.push_back(new CInstallItem(kIdUninstall, kUninstallFile));
  items_.push_back(new CInstallItem(kIdPdfLibrary, kPdfLibraryFile));
  if (IsRussianSetup()) {
    static const std::pair<UINT, const char*> kRussian[] = {
        {kIdManual, kManualPath},
        {kIdPackRussian, "Pellow_Ru.dll"},
        {231, "Design/SAMPLES/Взыскание погибших.qx"},
        {232, "Design/SAMPLES/Женщина с шляпкой.qx"},
        {233, "Design/SAMPLES/Тарроби.qx"},
        {234, "Design/SAMPLES/Музы.qx"},
        {235, "Design/SAMPLES/Мальчик.qx"},
        {236, "Design/SAMPLES/Дубы.qx"},
        {237, "Design/SAMPLES/Букетик розочек.qx"},
        {238, "Design/SAMPLES/Кораблики.qx"},
        {239, "Design/SAMPLES/Пейзаж летний с храмом.qx"},
        {410, "Palettes/Delica.pal"},
        {414, "Palettes/Preciosa.pal"},
        {422, "Palettes/Toho.pal"},
        {416, "Palettes/Астра.pal"},
        {415, "Palettes/Златка.pal"},
    };
    // Russian paths pass through Ru, so the set holds them in the setup's code page rather than in
    // UTF-8.
    for (const auto& [id, path] : kRussian) items_.push_back(new CInstallItem(id, Ru(path)));
  } else {
    static const std::pair<UINT, const char*> kEnglish[] = {
        {kIdPackEnglish, "Pellow_En.dll"},
        {301, "Design/SAMPLES/Russian Orthodox icon.qx"},
        {302, "Design/SAMPLES/Wooman with hat.qx"},
        {303, "Design/SAMPLES/Tarrowby.qx"},
        {304, "Design/SAMPLES/Muses.qx"},
        {305, "Design/SAMPLES/Boy.qx"},
        {306, "Design/SAMPLES/Oaks.qx"},
        {307, "Design/SAMPLES/Rose bunch.qx"},
        {308, "Design/SAMPLES/ships.qx"},
        {309, "Design/SAMPLES/Summer landscape with Template.qx"},
        {410, "Palettes/Delica.pal"},
        {420, "Palettes/Preciosa.pal"},
        {423, "Palettes/Toho.pal"},
        {421, "Palettes/Zlatka.pal"},
        {424, "Palettes/Colibry.pal"},
        {426, "Palettes/Twin.pal"},
        {428, "Palettes/Omed.pal"},
        {430, "Palettes/Mill Hill.pal"},
    };
    for (const auto& [id, path] : kEnglish) items_.push_back(new CInstallItem(id, path));
  }
}

CInstallData::~CInstallData() {
  // The set owns its items and deletes each one here.
  for (CInstallItem* item : items_) delete item;
}

bool CInstallData::GetItem(CInstallItem** item, unsigned index) const {
  // An index past the end leaves *item untouched and returns false.
  if (index >= items_.size()) return false;
  *item = items_[index];
  return true;
}

// Lists the ids of everything the installation unpacks. These are the items of a set built for the
// current language, plus the two icons, which are not copied as items. The folder page sums their
// unpacked sizes to show the space needed.
std::vector<UINT> RequiredPayloadIds() {
  CInstallData set;
  std::vector<UINT> ids;
  for (int i = 0; i < set.GetCount(); ++i) {
    CInstallItem* item = nullptr;
    if (set.GetItem(&item, static_cast<unsigned>(i))) ids.push_back(item->m_id);
  }
  ids.push_back(kPayloadProgramIcon);
  ids.push_back(kPayloadDocumentIcon);
  return ids;
}

namespace {
CString g_copyFailedPath;
}  // namespace

CString CopyFailedPath() { return g_copyFailedPath; }

bool CopyInstallSet(const CString& destination, const InterfaceInstallData& set) {
  // Cleared so that a path from an earlier failure is not reported after this call.
  g_copyFailedPath.Empty();
  // The result is not checked here. A failure shows up later, when a file's folder or the file
  // itself cannot be made.
  if (!FolderExists(destination)) CreateFolderPathRecorded(destination);
  CProgressCtrl progress;
  CWnd* sheet = AfxGetMainWnd();
  if (sheet && sheet->GetSafeHwnd()) {
    CRect client;
    sheet->GetClientRect(&client);
    const CRect bar(client.left + 10, client.bottom - 34, client.right - 10, client.bottom - 10);
    progress.Create(WS_CHILD | WS_VISIBLE, bar, sheet, 0xFFF0);
    // One step per item, so the positions run from 0 to count - 1.
    progress.SetRange(0, set.GetCount() - 1);
  }
  // Every file is written beside its target and checked first; only when
  // all of them are sound do they replace anything.
  std::vector<CStaged> staged;
  // Keeps the error code across the discarding and the window destruction, so Install can tell a
  // damaged payload from other failures. It also stores the path that failed.
  auto fail = [&](const CString& path) {
    const DWORD error = GetLastError();
    for (CStaged& st : staged) DiscardStaged(st);
    if (progress.GetSafeHwnd()) progress.DestroyWindow();
    g_copyFailedPath = path;
    SetLastError(error);
    return false;
  };
  for (int i = 0; i < set.GetCount(); ++i) {
    if (progress.GetSafeHwnd()) progress.SetPos(i);
    CInstallItem* item = nullptr;
    if (!set.GetItem(&item, static_cast<unsigned>(i))) continue;
    const CString full = JoinPath(destination, item->m_path);
    CString drive, dir;
    SplitPath(full, &drive, &dir, nullptr, nullptr);
    CString folder = drive + dir;
    // Drops the trailing separator that SplitPath leaves on the folder, except on very short
    // roots.
    if (folder.GetLength() > 3 && EndsWithSeparator(folder)) folder = folder.Left(folder.GetLength() - 1);
    if (!FolderExists(folder) && !CreateFolderPathRecorded(folder)) return fail(folder);
    CStaged st;
    if (!StagePayloadEntry(item->m_id, full, st)) return fail(full);
    staged.push_back(st);
  }
  // Second phase. Only after every entry has been staged is each one moved over its target through
  // the journal, so a roll-back brings older files back. Each committed file is recorded with its
  // CRC and size, which let the uninstaller keep files that have changed since.
  for (CStaged& st : staged) {
    if (!CommitStagedJournaled(st)) return fail(FromUtf8(st.target));
    RecordInstalledFile(FromUtf8(st.target), st.written.crc, st.written.size);
  }
  if (progress.GetSafeHwnd()) progress.DestroyWindow();
  return true;
}

// ---------------------------------------------------------------------------
// The program group.

bool RemoveExistingProgramGroups(const CString& name) {
  if (IsBadGroupName(name)) return false;
  bool removed = false;
  // Indices 0 to 3 of the Start menu folders are searched, and a missing index is skipped.
  for (int i = 0; i < 4; ++i) {
    CString folder;
    if (!GetStartMenuFolder(i, folder)) continue;
    const CString group = JoinPath(folder, name);
    // DeleteFolderTree runs first in the expression, so every matching group is removed even after
    // an earlier removal succeeded.
    if (FolderExists(group)) removed = DeleteFolderTree(group) || removed;
  }
  return removed;
}

bool CreateProgramGroupLinks(const CString& groupFolder, const CString& destination) {
  if (groupFolder.IsEmpty() || !CreateFolderPathRecorded(groupFolder)) return false;
  const CString name = GetProductDisplayName();
  auto link = [&](int number) {
    CString file;
    // Link files are numbered, e.g. velloran-1.desktop, and the same number starts each title.
    file.Format("velloran-%d.desktop", number);
    return JoinPath(groupFolder, file);
  };
  CString title;
  title.Format("%d %s", 1, name.GetString());
  // The program link passes %f so the entry accepts a file to open. A negative result from
  // CreateShellLink counts as failure.
  if (CreateShellLink(ProgramPath(destination), link(1), Pick("Bead Design Software", "Программа дизайна бисером"),
                      title, "%f") < 0)
    return false;
  // next is the number of the uninstall link: 3 in the Russian set when the manual link was made,
  // otherwise 2.
  int next = 2;
  if (IsRussianSetup()) {
    title.Format(Ru("%d Документация %s"), 2, name.GetString());
    const CString description = Ru("Документация <") + name + ">";
    if (CreateShellLink(JoinPath(destination, kManualPath), link(2), description, title) >= 0) next = 3;
  }
  CString description;
  if (IsRussianSetup()) {
    title.Format(Ru("%d Деинсталляция %s"), next, name.GetString());
    description.Format(Ru("Деинсталляция %s"), kShortName);
  } else {
    // The English set makes no manual link, so its uninstall link is always number 2.
    title.Format("%d Uninstall %s", 2, kShortName);
    next = 2;
    description.Format("Uninstall %s", kShortName);
  }
  return CreateShellLink(JoinPath(destination, kUninstallFile), link(next), description, title) >= 0;
}

bool CApp::CreateProgramGroup() {
  // Groups left by an earlier installation are removed first, whatever the result.
  RemoveExistingProgramGroups(GetProductDisplayName());
  CFinishPage_6* finish = GetFinishPage();
  const bool allUsers = finish && finish->IsForAllUsers();
  CGroupPage_5* group = GetGroupPage();
  groupFailedPath_.Empty();
  CString folder;
  if (!group || !group->GetGroupFolder(allUsers, folder)) return false;
  // Set before the links are made, so Register can name the group folder if they fail.
  groupFailedPath_ = folder;
  CFolderPage_4* page = GetFolderPage();
  return CreateProgramGroupLinks(folder, page ? page->GetFolder() : CString());
}

// ---------------------------------------------------------------------------
// Registry values, the documents folder.

namespace {

// A key with everything under it, to be put back by a roll-back.
struct KeySnapshot {
  // False when the key could not be opened. Restore then does nothing, so the roll-back only
  // deletes the key.
  bool exists = false;
  // Holds each value as its name, type and raw data. An empty name stands for the key's default
  // value.
  std::vector<std::tuple<CString, DWORD, std::vector<BYTE>>> values;
  // Holds the subkeys by name, each with its own snapshot, taken recursively.
  std::vector<std::pair<CString, KeySnapshot>> keys;
};

KeySnapshot Snapshot(HKEY root, const CString& path) {
  KeySnapshot snap;
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return snap;
  snap.exists = true;
  char name[1024];
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = sizeof name, type = 0, size = 0;
    // Enumeration stops at the first index that fails. This first call asks only for the data
    // size.
    if (RegEnumValue(h, i, name, &nameSize, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
    // One spare byte is allowed for the read, and the vector is then cut back to the reported
    // size.
    std::vector<BYTE> data(size + 1);
    DWORD got = size;
    RegQueryValueEx(h, name, nullptr, &type, data.data(), &got);
    data.resize(size);
    snap.values.emplace_back(CString(name), type, data);
  }
  // Subkey names are gathered before the handle is closed. The recursion then opens each child by
  // its full path.
  std::vector<CString> subs;
  for (DWORD i = 0;; ++i) {
    DWORD nameSize = sizeof name;
    if (RegEnumKeyEx(h, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subs.emplace_back(name);
  }
  RegCloseKey(h);
  for (const CString& sub : subs) snap.keys.emplace_back(sub, Snapshot(root, path + "\\" + sub));
  return snap;
}

void Restore(HKEY root, const CString& path, const KeySnapshot& snap) {
  if (!snap.exists) return;
  HKEY h = nullptr;
  // Created anew, because the undo deleted the tree just before.
  if (RegCreateKeyEx(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr) != ERROR_SUCCESS) return;
  for (const auto& [name, type, data] : snap.values)
    RegSetValueEx(h, name.IsEmpty() ? nullptr : name.GetString(), 0, type, data.data(),
                  static_cast<DWORD>(data.size()));
  RegCloseKey(h);
  for (const auto& [sub, child] : snap.keys) Restore(root, path + "\\" + sub, child);
}

// A roll-back puts the key back as it is now.
void JournalRegistryKey(HKEY root, const CString& path) {
  const KeySnapshot snap = Snapshot(root, path);
  // The lambda holds its own copy of the snapshot. The undo first deletes whatever the run left
  // under the key, then puts back the old contents. A key that did not exist before is only
  // deleted.
  JournalUndo([root, path, snap] {
    RegDeleteTree(root, path);
    Restore(root, path, snap);
  });
}

bool KeyExists(HKEY root, const CString& path) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

}  // namespace

HKEY OpenUninstallKey() {
  HKEY key = nullptr;
  const CString path = CString(kUninstallKeyBase) + kShortName;
  // The keys on the way that this setup makes: recorded, and the topmost
  // of them taken back by a roll-back.
  std::vector<CString> parts;
  // For a path "A\B\C" the parts are "A", "A\B" and "A\B\C", outermost first.
  for (int at = path.Find('\\'); at >= 0; at = path.Find('\\', at + 1)) parts.push_back(path.Left(at));
  parts.push_back(path);
  bool journaled = false;
  for (const CString& part : parts) {
    // The first missing part is the topmost key this run makes. Journaling it alone is enough,
    // because its undo deletes the whole tree below it.
    if (KeyExists(HKEY_CURRENT_USER, part)) continue;
    if (!journaled) JournalRegistryKey(HKEY_CURRENT_USER, part);
    journaled = true;
    // Missing parents are recorded as parents, which the uninstaller removes only when empty. The
    // key itself is recorded after it is created.
    if (part != path) RecordRegistryParent("HKCU", part);
  }
  // When every part already exists, the key itself is journaled so its old values come back on
  // roll-back.
  if (!journaled) JournalRegistryKey(HKEY_CURRENT_USER, path);
  if (RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  RecordRegistryKey("HKCU", path, nullptr);
  return key;
}

bool WriteUninstallValues(HKEY key, const CString& destination) {
  if (!key) return false;
  // The path is quoted, so a destination with spaces stays a single path.
  const CString uninstall = "\"" + JoinPath(destination, kUninstallFile) + "\"";
  // Both values are attempted, even when the first one fails.
  const bool a = RegSetValueEx(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>(kShortName),
                               static_cast<DWORD>(std::strlen(kShortName))) == ERROR_SUCCESS;
  const bool b = RegSetValueEx(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>(uninstall.GetString()),
                               static_cast<DWORD>(uninstall.GetLength())) == ERROR_SUCCESS;
  return a && b;
}

bool GetBooksFolderPath(CString& out) {
  CString documents;
  if (!GetSpecialFolderPath(CSIDL_PERSONAL, documents)) return false;
  // Builds the path from the documents folder as the code page gives it; CreateBooksFolder works
  // from the UTF-8 name instead.
  out.Format("%s/Kestlewain Books", documents.GetString());
  return true;
}

bool CApp::CreateBooksFolder() {
  // In the file system's own names: a documents folder in letters the
  // setup's code page lacks is still found.
  const std::string documents = UserFolderUtf8(CSIDL_PERSONAL);
  if (documents.empty()) return false;
  const std::string books = documents + "/Kestlewain Books";
  struct stat st {};
  // An existing name counts as success only when it is a folder, and nothing is journaled in that
  // case.
  if (::stat(books.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  // The documents folder too, when the user has none yet. Both stay when
  // the program is uninstalled (the books are the user's); a run that
  // fails takes them back.
  if (::stat(documents.c_str(), &st) != 0) {
    if (::mkdir(documents.c_str(), 0755) != 0) return false;
    // rmdir removes only an empty folder. Undos run newest first, so the books folder is removed
    // before the documents folder.
    JournalUndo([documents] { ::rmdir(documents.c_str()); });
  }
  if (::mkdir(books.c_str(), 0755) != 0) return false;
  JournalUndo([books] { ::rmdir(books.c_str()); });
  return true;
}

bool CApp::CopyFiles(const CString& destination) {
  CInstallData set;
  return CopyInstallSet(destination, set);
}

bool CApp::Install() {
  CFolderPage_4* page = GetFolderPage();
  const CString destination = page ? page->GetFolder() : CString();
  // Loads any earlier record in the destination, so this run adds to it.
  BeginInstallRecord(destination);
  if (!CopyFiles(destination)) {
    // The error and its text are captured before RollBackRun, which may change the last error.
    const DWORD error = GetLastError();
    CString reason;
    GetLastErrorText(reason);
    RollBackRun();
    // These two codes are reported as a damaged setup with their own exit code. Any other failure
    // is reported with the failing path and the reason.
    if (error == ERROR_INVALID_DATA || error == ERROR_RESOURCE_NAME_NOT_FOUND) {
      exitCode_ = kExitDamaged;
      SetupMessageBox(LoadSetupString(IDS_SETUP_DAMAGED), MB_OK | MB_ICONSTOP);
    } else {
      exitCode_ = kExitFailed;
      CString text = Pick("Failed to copy all files\nYou need to repeat QX_FREE installation within right folder",
                          "Ошибка копирования всех необходимых файлов\nНужно повторить инсталляцию приложения");
      const CString path = CopyFailedPath();
      if (!path.IsEmpty()) text += "\n\n" + path;
      if (!reason.IsEmpty()) text += "\n" + reason;
      SetupMessageBox(text, MB_OK | MB_ICONSTOP);
    }
    return false;
  }
  // Not committed here: Register commits at its end, and a failure there rolls back these files as
  // well.
  SaveInstallRecord();
  return true;
}

CApp::RegisterResult CApp::Register(bool allUsers, bool desktopLink) {
  CFolderPage_4* page = GetFolderPage();
  const CString destination = page ? page->GetFolder() : CString();
  std::string system;
  // For all users, the system data folder must be usable. When it is not, Register stops before
  // anything is made and names the folder that was refused.
  if (allUsers) {
    // Refused before anything is made: the folder without the rights named.
    std::string refused;
    if (!FindSystemDataFolder(system, refused)) {
      CString reason, text;
      GetLastErrorText(reason);
      text.Format(LoadSetupString(IDS_SETUP_NO_RIGHTS), FromUtf8(refused).GetString());
      if (!reason.IsEmpty()) text += "\n" + reason;
      SetupMessageBox(text, MB_OK | MB_ICONSTOP);
      return RegisterResult::kRefused;
    }
  }
  systemData_ = system;
  // Every later failure rolls back the whole run, copied files included, and sets the failed exit
  // code.
  auto failed = [&](const CString& text) {
    RollBackRun();
    exitCode_ = kExitFailed;
    SetupMessageBox(text, MB_OK | MB_ICONSTOP);
    return RegisterResult::kFailed;
  };
  if (!CreateProgramGroup()) {
    CString text = Pick("Failed to create startup menu", "Ошибка создания пункта программы в системном меню Windows");
    CString reason;
    if (!groupFailedPath_.IsEmpty()) text += "\n\n" + groupFailedPath_;
    if (GetLastErrorText(reason)) text += "\n" + reason;
    return failed(text);
  }
  bool registry = true;
  {
    // Journaled before the key is created or written, so a roll-back restores its earlier state.
    JournalRegistryKey(HKEY_CURRENT_USER, g_szProgramKey);
    const CRegistryKey key = CRegistryKey::Create(g_szProgramKey, HKEY_CURRENT_USER);
    registry =
        key.SetValue("InstallPath", destination.GetString(), static_cast<DWORD>(destination.GetLength()), REG_SZ);
    RecordRegistryValue("HKCU", g_szProgramKey, "InstallPath");
  }
  HKEY uninstall = OpenUninstallKey();
  // Written first and combined afterwards, so the uninstall values are set even when InstallPath
  // failed.
  registry = WriteUninstallValues(uninstall, destination) && registry;
  if (uninstall) RegCloseKey(uninstall);
  if (!registry) return failed(LoadSetupString(IDS_SETUP_INSTALL_FAILED));
  // The desktop association goes to the system data folder only when installing for all users.
  if (!RegisterFileAssociation(".qx", destination, kShortName, system, allUsers)) {
    CString reason;
    CString text = LoadSetupString(IDS_SETUP_TYPE_FAILED);
    if (GetLastErrorText(reason)) text += "\n" + reason;
    return failed(text);
  }
  // The result is ignored, so a missing books folder does not fail the run.
  CreateBooksFolder();
  if (desktopLink && !CreateDesktopLink(allUsers, JoinPath(destination, kProgramFile), GetProductDisplayName(),
                                        Pick("Bead design software", "Программа дизайна бисером"))) {
    CString reason;
    CString text = LoadSetupString(IDS_SETUP_DESKTOP_FAILED);
    if (GetLastErrorText(reason)) text += "\n" + reason;
    return failed(text);
  }
  // The record is saved before the commit. CommitRun keeps everything that was made and runs the
  // steps waiting for success.
  SaveInstallRecord();
  CommitRun();
  exitCode_ = 0;
  return RegisterResult::kDone;
}

// ---------------------------------------------------------------------------
// The file type and the desktop link.

bool RegisterFileAssociation(const char* extension, const CString& destination, const char* shortName,
                             const std::string& systemData, bool allUsers) {
  // Loads the destination's record, so the lines below add to it.
  BeginInstallRecord(destination);
  const CString type = CString(shortName) + ".Document";
  // Both keys are journaled before the extension's tree is deleted, so a roll-back restores any
  // earlier association.
  JournalRegistryKey(HKEY_CLASSES_ROOT, extension);
  JournalRegistryKey(HKEY_CLASSES_ROOT, type);
  RegDeleteTree(HKEY_CLASSES_ROOT, extension);
  if (!WriteRegDefaultString(HKEY_CLASSES_ROOT, extension, type)) return false;
  RecordRegistryKey("HKCR", extension, type);
  const CString program = JoinPath(destination, shortName);
  // The open command is the program path followed by " %1", the form that FindAssociatedFolder on
  // the folder page splits at the %.
  if (!WriteRegDefaultString(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command", program + " %1")) return false;
  RecordRegistryKey("HKCR", type, nullptr);
  // The icon value's result is not checked, so a missing icon does not fail the association.
  WriteRegDefaultString(HKEY_CLASSES_ROOT, type + "\\DefaultIcon", program + ",1");
  // An empty data folder means the user's own data folder.
  if (!RegisterDesktopAssociation(destination, allUsers ? systemData : std::string(), allUsers)) return false;
  SaveInstallRecord();
  return true;
}

bool CreateDesktopLink(bool allUsers, const CString& target, const CString& name, const CString& description) {
  // Linux has no desktop that all users share: the link goes on the
  // desktop of the user who installs, for either choice (the menu entries
  // of the system folder reach everybody).
  (void)allUsers;
  const std::string desktop = UserFolderUtf8(CSIDL_DESKTOPDIRECTORY);
  if (desktop.empty() || !CreateFolderPathRecorded(FromUtf8(desktop))) return false;
  CString link;
  link.Format("%s/%s.desktop", FromUtf8(desktop).GetString(), name.GetString());
  // The link passes %f, like the menu entry, and is written with mode 0755.
  const bool ok = CreateShellLink(target, link, description, name, "%f", 0755) >= 0;
  // The record is saved even when the link failed, so the folders created on the way stay
  // recorded.
  SaveInstallRecord();
  return ok;
}

}  // namespace qmsetup
