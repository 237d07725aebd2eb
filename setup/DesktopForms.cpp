/*
 * Writes a program's desktop integration on a freedesktop system and later takes it back: desktop
 * entries, a MIME package, icons and a mimeapps.list default, plus an install record in the
 * destination folder. The record names each file, folder, registry item and database change.
 * During a run, every write goes through the journal. JournalUndo collects closures that
 * RollBackRun calls in reverse, JournalOnCommit collects ones that CommitRun calls, and both calls
 * reset the record snapshots. Record lines wait in g_pending until BeginInstallRecord names the
 * destination, then AddLine merges them by key into g_record, which SaveInstallRecord writes.
 * UninstallFromRecord reads that file back and undoes each line, deleting a file only when its CRC
 * and size still match.
 */
#include "setup/DesktopForms.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <tuple>

#include "core/FileUtils.h"
#include "core/Registry.h"
#include "setup/Payload.h"
#include "setup/SetupLanguage.h"
#include "setup/SetupShell.h"

extern char** environ;

namespace qmsetup {

namespace {

// Converts to UTF-8 and turns every backslash into a slash, so "a\b" becomes "a/b" for the POSIX
// calls below.
std::string Utf8Path(const CString& path) {
  std::string p = ToUtf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  // An empty variable counts as unset, so HOME="" gives "/".
  return v && *v ? std::string(v) : fallback;
}

std::string Home() { return EnvOr("HOME", "/"); }

// A value of type string: backslashes and line breaks escaped.
std::string EscapeValue(const std::string& text) {
  // A name holding a tab, "a<TAB>b", becomes "a\tb" with a literal backslash, as desktop entry
  // string values require.
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

bool ReadText(const std::string& path, std::string& out) {
  // Returns false only when the file cannot be opened; an empty file gives true and an empty
  // string.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

DWORD Crc(const std::string& text) {
  // Seeded with zlib's initial value, so the result equals what FileCrc computes for the same
  // bytes on disk and a recorded line matches at uninstall.
  return static_cast<DWORD>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(text.data()),
                                  static_cast<uInt>(text.size())));
}

// The CRC-32 and size of a file, read in large blocks.
bool FileCrc(const std::string& path, DWORD& crc, ULONGLONG& size) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  // Read 1 MiB at a time; size counts the bytes actually read, and a read error makes the result
  // false while crc is still set.
  std::vector<unsigned char> buffer(1 << 20);
  uLong c = crc32(0L, Z_NULL, 0);
  size = 0;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
    c = crc32(c, buffer.data(), static_cast<uInt>(n));
    size += n;
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  crc = static_cast<DWORD>(c);
  return ok;
}

// The run's journal.
std::vector<std::function<void()>> g_undo, g_onCommit;
// Outside a run (the parts used on their own) nothing is journaled.
bool g_journalActive = false;
// The folders the run made: removed last, deepest first, when empty.
std::vector<std::string> g_madeFolders;

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat counts a symbolic link as present even when its target is missing.
  return ::lstat(path.c_str(), &st) == 0;
}

// Writes a text file (new file renamed over the old) and records it.
bool WriteTextRecorded(const std::string& path, const std::string& text, DWORD mode) {
  // The record line is added only after the journaled write succeeds; its CRC and size let the
  // uninstaller remove the file only while it is unchanged.
  if (!WriteFileJournaled(path, text, mode)) return false;
  RecordInstalledFile(FromUtf8(path), Crc(text), text.size());
  return true;
}

// The record: its folder and lines (kind and key first, so a line can be
// replaced by a later one of the same key).
struct Record {
  // Empty until BeginInstallRecord names the destination; while empty, AddLine sends lines to
  // g_pending.
  CString folder;
  std::vector<std::string> lines;
} g_record;
// Lines made before the destination was known (the folder page creates the
// destination folder): added when the record begins.
std::vector<std::string> g_pending;

// A "file\tcrc\tsize\tpath" line keys on its path, so "file\t0000abcd\t10\t/x" is replaced by a
// later "file\t12345678\t20\t/x". Any other line is its own key, so only exact duplicates merge.
std::string KeyOf(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream ss(line);
  for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
  if (f.empty()) return line;
  if (f[0] == "file" && f.size() >= 4) return "file\t" + f[3];
  return line;
}

// Lines whose first writing counts: they say what stood before the first
// installation (a file or key the setup made), which a later run must not
// forget.
bool KeepsFirst(const std::string& line) {
  for (const char* kind : {"mimeapps\t", "mimedb\t", "desktopdb\t", "regparent\t"})
    if (line.rfind(kind, 0) == 0) return true;
  return false;
}

// The kind and its first field, or for regparent the kind, root and key. "mimedb\t/d\tmade" gives
// "mimedb\t/d", so a later "mimedb\t/d\t" is dropped. With fewer tabs the whole line is the key.
std::string FirstKeyOf(const std::string& line) {
  const size_t tab = line.find('\t');
  const size_t second = tab == std::string::npos ? tab : line.find('\t', tab + 1);
  const size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
  return line.substr(0, line.rfind("regparent", 0) == 0 ? third : second);
}

void AddLine(const std::string& line) {
  // Keep-first lines are checked only against the list they go to; pending ones meet the record's
  // lines when BeginInstallRecord replays them.
  std::vector<std::string>& lines = g_record.folder.IsEmpty() ? g_pending : g_record.lines;
  if (KeepsFirst(line)) {
    for (const std::string& l : lines)
      if (FirstKeyOf(l) == FirstKeyOf(line)) return;
    lines.push_back(line);
    return;
  }
  if (g_record.folder.IsEmpty()) {
    // Replacement by key waits until the replay, where these lines come after the destination's
    // own.
    g_pending.push_back(line);
    return;
  }
  const std::string key = KeyOf(line);
  // An older line of the same key is overwritten in place, keeping its position.
  for (std::string& l : g_record.lines)
    if (KeyOf(l) == key) {
      l = line;
      return;
    }
  g_record.lines.push_back(line);
}

// The record and the pending lines as they stood when the run began.
Record g_recordAtBegin;
// Restored by RollBackRun and reset by CommitRun, so a failed run's lines vanish while those of
// earlier committed runs stay.
std::vector<std::string> g_pendingAtBegin;

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream ss(line);
  for (std::string part; std::getline(ss, part, '\t');) f.push_back(part);
  return f;
}

HKEY RootOf(const std::string& name) {
  // Any other name, "HKCU" included, maps to HKEY_CURRENT_USER.
  if (name == "HKCR") return HKEY_CLASSES_ROOT;
  if (name == "HKLM") return HKEY_LOCAL_MACHINE;
  if (name == "HKU") return HKEY_USERS;
  return HKEY_CURRENT_USER;
}

}  // namespace

// The XDG defaults under HOME, used when the variables are unset or empty.
std::string XdgDataHome() { return EnvOr("XDG_DATA_HOME", Home() + "/.local/share"); }
std::string XdgConfigHome() { return EnvOr("XDG_CONFIG_HOME", Home() + "/.config"); }

std::string QuoteExecArgument(const std::string& utf8) {
  // Inside double quotes ", `, $ and \ take a backslash; the value's own
  // escaping then doubles every backslash; a percent sign is doubled.
  std::string quoted = "\"";
  // The input a"b becomes "a\"b" here and then "a\\"b" below; 50% becomes 50%%.
  for (char c : utf8) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : quoted) out += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return out;
}

std::string FormatDesktopEntry(const CDesktopEntry& e) {
  // A document is opened by an application entry that hands it to the
  // desktop's program for its type (xdg-open): menus list applications
  // only, and a link entry cannot be launched from one.
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Version=1.0\n";
  text += "Name=" + EscapeValue(ToUtf8(e.name)) + "\n";
  if (!e.comment.IsEmpty()) text += "Comment=" + EscapeValue(ToUtf8(e.comment)) + "\n";
  if (e.link) {
    // The document path is quoted for xdg-open, which opens it with the handler for its type.
    text += "Exec=xdg-open " + QuoteExecArgument(Utf8Path(e.target)) + "\n";
  } else {
    text += "Exec=" + QuoteExecArgument(Utf8Path(e.target));
    // Arguments are appended as given, neither quoted nor escaped, so field codes such as %f pass
    // through to the launcher.
    if (!e.arguments.IsEmpty()) text += " " + ToUtf8(e.arguments);
    text += "\n";
  }
  text += "Terminal=false\n";
  if (!e.icon.IsEmpty()) text += "Icon=" + ToUtf8(e.icon) + "\n";
  if (!e.categories.IsEmpty()) text += "Categories=" + ToUtf8(e.categories) + "\n";
  if (!e.mimeType.IsEmpty()) text += "MimeType=" + ToUtf8(e.mimeType) + "\n";
  // Kept out of menus, yet still usable as a handler for its MIME type.
  if (e.noDisplay) text += "NoDisplay=true\n";
  return text;
}

bool WriteDesktopEntry(const char* path, const CDesktopEntry& entry, DWORD mode) {
  return WriteTextRecorded(Utf8Path(path), FormatDesktopEntry(entry), mode);
}

// Replaces the first "mime=" line in [Default Applications] with mime=app. If the section ends
// without one, the line is inserted before the next header; with no section, one is appended.
// Blank lines are held back in blanks so an inserted line goes above them. With "[Default
// Applications]\nx=a\n\n[Other]\n", the blank is held, then "mime=app" and the blank are written
// before "[Other]".
std::string SetDefaultApplication(const std::string& text, const std::string& mime, const std::string& app) {
  const std::string prefix = mime + "=";
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) lines.push_back(line);
  std::string out;
  bool inDefault = false, added = false, found = false;
  int blanks = 0;
  for (const std::string& l : lines) {
    std::string line = l;
    bool suppress = false;
    if (line.rfind("[Default Applications]", 0) == 0) {
      inDefault = found = true;
    } else if (line.rfind("[", 0) == 0) {
      if (!added && inDefault) {
        out += prefix + app + "\n";
        added = true;
      }
      inDefault = false;
    } else if (line.empty()) {
      suppress = true;
      ++blanks;
    } else if (inDefault && !added && line.rfind(prefix, 0) == 0) {
      line = prefix + app;
      added = true;
    }
    if (!suppress) {
      for (; blanks > 0; --blanks) out += "\n";
      out += line + "\n";
    }
  }
  // Reached when the section was last in the text without the type, or is absent; trailing blanks
  // are flushed after the new line.
  if (!added) {
    // A new file starts with its section; another section is set off by a
    // blank line.
    if (!found) out += out.empty() ? "[Default Applications]\n" : "\n[Default Applications]\n";
    out += prefix + app + "\n";
  }
  for (; blanks > 0; --blanks) out += "\n";
  return out;
}

// Drops only the exact lines "mime=app" and "mime=app;" inside the section; a line listing other
// applications too stays. Every kept line ends with a newline.
std::string RemoveDefaultApplication(const std::string& text, const std::string& mime, const std::string& app) {
  std::string out;
  bool inDefault = false;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) {
    if (line.rfind("[", 0) == 0) inDefault = line.rfind("[Default Applications]", 0) == 0;
    if (inDefault && (line == mime + "=" + app || line == mime + "=" + app + ";")) continue;
    out += line + "\n";
  }
  return out;
}

// Returns false when the tool is not on PATH ("/usr/bin:/bin" when unset), when it cannot be
// spawned, or when it ends by a signal or with a nonzero status. Standard output goes to
// /dev/null.
bool RunDesktopTool(const char* tool, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(tool));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Found on the PATH, or not there at all.
  const std::string path = EnvOr("PATH", "/usr/bin:/bin");
  bool present = false;
  std::stringstream dirs(path);
  for (std::string dir; std::getline(dirs, dir, ':');)
    present = present || ::access((dir + "/" + tool).c_str(), X_OK) == 0;
  if (!present) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, tool, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  // Waits for the tool to finish, retrying when a signal interrupts waitpid.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Climbs from the path until stat finds an ancestor, collecting the missing folders. With
// /h/u/.local present, /h/u/.local/share/mime gives [.../mime, .../share], created share first. A
// relative path stops at its first component.
bool CreateFolderPathRecorded(const char* path) {
  std::string p = Utf8Path(path);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  std::vector<std::string> missing;
  for (std::string q = p; !q.empty() && q != "/";) {
    struct stat st {};
    if (::stat(q.c_str(), &st) == 0) break;
    missing.push_back(q);
    const size_t slash = q.rfind('/');
    if (slash == std::string::npos) break;
    q = q.substr(0, slash);
  }
  // Made one by one, so that a refusal gives its own reason (no rights, a
  // file in the way) and what was made of the path is taken back.
  std::vector<std::string> made;
  for (auto m = missing.rbegin(); m != missing.rend(); ++m) {
    // On a failure other than EEXIST, the folders this call made are removed in reverse order;
    // ENOTDIR means a file stands in the path.
    if (::mkdir(m->c_str(), 0755) != 0 && errno != EEXIST) {
      const int error = errno;
      for (auto r = made.rbegin(); r != made.rend(); ++r) ::rmdir(r->c_str());
      SetLastError(error == ENOTDIR ? kErrorFileInTheWay : ErrnoToWin32Error(error));
      return false;
    }
    made.push_back(*m);
  }
  struct stat st {};
  // Also catches a path that already existed but is not a folder.
  if (::stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(kErrorFileInTheWay);
    return false;
  }
  for (const std::string& m : made) {
    RecordCreatedFolder(FromUtf8(m));
    // The record always gets the new folders; the run journal only during a run.
    if (g_journalActive) g_madeFolders.push_back(m);
  }
  return true;
}

// The snapshots are taken after the reset, so a roll-back of this run returns to an empty record.
void BeginRunJournal() {
  // A run starts with no record; the destination's own is read when the
  // destination is known.
  g_record = Record();
  g_pending.clear();
  g_journalActive = true;
  g_madeFolders.clear();
  g_undo.clear();
  g_onCommit.clear();
  g_recordAtBegin = g_record;
  g_pendingAtBegin = g_pending;
}

void JournalUndo(std::function<void()> undo) {
  // Outside a run the closure is dropped and never called.
  if (g_journalActive) g_undo.push_back(std::move(undo));
}
void JournalOnCommit(std::function<void()> done) {
  if (g_journalActive) g_onCommit.push_back(std::move(done));
}

void RollBackRun() {
  std::vector<std::function<void()>> undo;
  undo.swap(g_undo);
  // Reverse order, so a file written twice in a run ends with the content it had before the first
  // write.
  for (auto u = undo.rbegin(); u != undo.rend(); ++u) (*u)();
  std::vector<std::string> folders;
  folders.swap(g_madeFolders);
  // Longest path first puts every child before its parent; rmdir fails on a folder that still
  // holds anything, so such folders stay.
  std::sort(folders.begin(), folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : folders) ::rmdir(f.c_str());
  g_onCommit.clear();
  // The record and pending lines return to the snapshots; commit closures are discarded without
  // running.
  g_record = g_recordAtBegin;
  g_pending = g_pendingAtBegin;
  g_journalActive = false;
}

void CommitRun() {
  std::vector<std::function<void()>> done;
  done.swap(g_onCommit);
  // Commit closures run first, deleting backups such as those from CommitStagedJournaled, before
  // the undo list is dropped.
  for (auto& d : done) d();
  g_undo.clear();
  g_madeFolders.clear();
  g_recordAtBegin = g_record;
  g_pendingAtBegin = g_pending;
  g_journalActive = false;
}

bool WriteFileJournaled(const std::string& path, const std::string& text, DWORD mode) {
  std::string old;
  struct stat st {};
  // A path that is not a regular file or cannot be read counts as new, so its undo unlinks it.
  const bool had = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ReadText(path, old);
  const DWORD oldMode = had ? (st.st_mode & 07777) : 0;
  if (!WriteFileReplacing(FromUtf8(path), text.data(), text.size(), mode)) return false;
  // The undo restores the old content and its permission bits (mode & 07777).
  if (had) JournalUndo([path, old, oldMode] { WriteFileReplacing(FromUtf8(path), old.data(), old.size(), oldMode); });
  else JournalUndo([path] { ::unlink(path.c_str()); });
  return true;
}

bool CommitStagedJournaled(CStaged& staged) {
  static int serial = 0;
  const std::string target = staged.target;
  std::string backup;
  // During a run, an existing target is hard-linked to a backup such as
  // "icon.png.setup-old-1234-1"; the pid and serial keep the name unique.
  if (g_journalActive && Exists(target)) {
    backup = target + ".setup-old-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    // If the link cannot be made there is no backup, and the undo below removes the target.
    if (::link(target.c_str(), backup.c_str()) != 0) backup.clear();
  }
  if (!CommitStaged(staged)) {
    // A failed commit leaves the target as it was, so the backup link is removed.
    if (!backup.empty()) ::unlink(backup.c_str());
    return false;
  }
  if (!backup.empty()) {
    // Undo renames the backup back over the target; a commit deletes the backup.
    JournalUndo([backup, target] { ::rename(backup.c_str(), target.c_str()); });
    JournalOnCommit([backup] { ::unlink(backup.c_str()); });
  } else {
    JournalUndo([target] { ::unlink(target.c_str()); });
  }
  return true;
}

namespace {

// The generated files of a MIME database: everything in the folder but the
// packages it was generated from.
void RemoveGeneratedMimeFiles(const std::string& mime) {
  // Names are collected first and deleted after closedir, so the folder is not changed while
  // readdir walks it.
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(mime.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      const std::string n = e->d_name;
      if (n != "." && n != ".." && n != "packages") names.push_back(n);
    }
    ::closedir(dir);
  }
  // Folders go through DeleteFolderTree; plain files, for which that fails, are unlinked.
  for (const std::string& n : names) DeleteFolderTree(FromUtf8(mime + "/" + n)) || ::unlink((mime + "/" + n).c_str());
}

bool FolderIsEmptyOrMissing(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened counts as empty.
  if (!dir) return true;
  bool empty = true;
  while (dirent* e = ::readdir(dir))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) empty = false;
  ::closedir(dir);
  return empty;
}

// Whether a mimeinfo.cache lists no type any more.
bool CacheIsEmpty(const std::string& cache) {
  std::string text;
  // A missing or unreadable cache counts as empty; so does one holding only section headers and
  // blank lines.
  if (!ReadText(cache, text)) return true;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);)
    if (!line.empty() && line[0] != '[') return false;
  return true;
}

}  // namespace

// When the setup made the mime folder and no package is left, the generated files are deleted
// rather than regenerated, leaving packages for the recorded folder removal. Otherwise the
// database is rebuilt if the folder exists.
void RefreshMimeDatabase(const std::string& dataFolder, bool folderIsOurs) {
  const std::string mime = dataFolder + "/mime";
  if (folderIsOurs && FolderIsEmptyOrMissing(mime + "/packages")) RemoveGeneratedMimeFiles(mime);
  else if (Exists(mime)) RunDesktopTool("update-mime-database", {mime});
}

// After the tool rewrites mimeinfo.cache, a cache the setup created is deleted once it lists no
// type.
void RefreshDesktopDatabase(const std::string& applications, bool cacheIsOurs) {
  if (!Exists(applications)) return;
  RunDesktopTool("update-desktop-database", {applications});
  const std::string cache = applications + "/mimeinfo.cache";
  if (cacheIsOurs && CacheIsEmpty(cache)) ::unlink(cache.c_str());
}

// Steps run in order while ok holds; after a failure later writes are skipped, and the databases
// are rebuilt only on full success.
bool RegisterDesktopAssociation(const CString& destFolder, const std::string& dataFolder, bool allUsers) {
  const std::string data = dataFolder.empty() ? XdgDataHome() : dataFolder;
  const std::string applications = data + "/applications";
  bool ok = true;
  // What stood before: the databases are generated from this setup's files
  // alone when they did not exist (the uninstaller then removes them).
  const bool mimeOurs = !Exists(data + "/mime");
  const bool cacheOurs = !Exists(applications + "/mimeinfo.cache");
  // Taken back last: the databases without what the run wrote.
  JournalUndo([data, applications, mimeOurs, cacheOurs] {
    // This undo was journaled first, so it runs last on roll-back, after the files it indexes are
    // gone.
    RefreshMimeDatabase(data, mimeOurs);
    RefreshDesktopDatabase(applications, cacheOurs);
  });
  // The MIME package.
  const std::string packages = data + "/mime/packages";
  ok = CreateFolderPathRecorded(FromUtf8(packages)) && ok;
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
      "    <comment>Quillmere bead design</comment>\n"
      "    <comment xml:lang=\"ru\">\xD0\xA1\xD1\x85\xD0\xB5\xD0\xBC\xD0\xB0 \xD0\xB1\xD0\xB8\xD1\x81\xD0\xB5\xD1\x80\xD0\xB0 "
      "\xC2\xAB\xD0\x9A\xD0\xB2\xD0\xB8\xD0\xBB\xD0\xBB\xD0\xBC\xD0\xB8\xD1\x80\xC2\xBB</comment>\n"
      "    <icon name=\"" + std::string(kDocumentIconName) + "\"/>\n"
      "    <glob pattern=\"*.qx\"/>\n"
      "  </mime-type>\n"
      "</mime-info>\n";
  ok = ok && WriteTextRecorded(packages + "/" + kMimePackageName, xml, 0644);
  // As a keep-first line, the first run's value stays, so a later run never loses that the
  // database was made by the setup.
  AddLine("mimedb\t" + data + "\t" + (mimeOurs ? "made" : ""));
  // The icons.
  for (const auto& [id, sub, name] : {std::tuple<UINT, const char*, const char*>{kPayloadProgramIcon, "apps", kDesktopIconName},
                                      {kPayloadDocumentIcon, "mimetypes", kDocumentIconName}}) {
    // The hicolor 48x48 theme: apps for the program icon, mimetypes for the document icon.
    const std::string folder = data + "/icons/hicolor/48x48/" + sub;
    if (!ok || !CreateFolderPathRecorded(FromUtf8(folder))) {
      ok = false;
      continue;
    }
    const CString path = FromUtf8(folder + "/" + name + ".png");
    CStaged staged;
    // The file is recorded with the CRC and size of the bytes actually written.
    if (StagePayloadEntry(id, path, staged) && CommitStagedJournaled(staged))
      RecordInstalledFile(path, staged.written.crc, staged.written.size);
    else
      ok = false;
  }
  // The entry that opens designs.
  ok = ok && CreateFolderPathRecorded(FromUtf8(applications));
  CString program = destFolder;
  // A separator is added unless destFolder ends in one; an empty destFolder gives the bare short
  // name.
  if (!program.IsEmpty() && program[program.GetLength() - 1] != '/' && program[program.GetLength() - 1] != '\\')
    program += "/";
  program += kShortName;
  CDesktopEntry entry;
  entry.name = GetProductDisplayName();
  entry.comment = Pick("Bead design software", "Программа дизайна бисером");
  entry.target = program;
  entry.arguments = "%f";
  entry.icon = kDesktopIconName;
  // MimeType is a semicolon-terminated list.
  entry.mimeType = CString(kMimeType) + ";";
  entry.noDisplay = true;
  ok = ok && WriteDesktopEntry(FromUtf8(applications + "/" + kDocumentEntryName), entry, 0644);
  AddLine("desktopdb\t" + applications + "\t" + (cacheOurs ? "made" : ""));
  // The default application, as xdg-mime default writes it: the user's
  // mimeapps.list, or for all users the one of the system data folder.
  const std::string config = allUsers ? applications : XdgConfigHome();
  if (ok && !CreateFolderPathRecorded(FromUtf8(config))) ok = false;
  const std::string mimeapps = config + "/mimeapps.list";
  std::string text;
  // For a file and section that did not exist, the line ends "\tmade\tmade", and uninstall may
  // delete them.
  const bool hadList = ReadText(mimeapps, text);
  const bool hadSection = text.find("[Default Applications]") != std::string::npos;
  const std::string updated = SetDefaultApplication(text, kMimeType, kDocumentEntryName);
  if (ok && WriteFileJournaled(mimeapps, updated, 0644))
    AddLine("mimeapps\t" + mimeapps + "\t" + kMimeType + "\t" + kDocumentEntryName + "\t" + (hadList ? "" : "made") +
            "\t" + (hadSection ? "" : "made"));
  else
    ok = false;
  if (ok) {
    // Rebuilding both databases makes the new type, its icon and its handler known to the desktop.
    RunDesktopTool("update-mime-database", {data + "/mime"});
    RunDesktopTool("update-desktop-database", {applications});
  }
  return ok;
}

void BeginInstallRecord(const CString& destFolder) {
  // Naming the same destination again keeps the lines gathered so far.
  if (g_record.folder == destFolder && !g_record.folder.IsEmpty()) return;
  g_record = Record();
  g_record.folder = destFolder;
  std::string text;
  const std::string recordPath = Utf8Path(destFolder) + "/" + kInstallRecordName;
  // The existing record's lines go through AddLine, so the key rules merge them with those of this
  // run.
  const bool had = ReadText(recordPath, text);
  // A roll-back leaves the record of an earlier installation as it was.
  if (had)
    JournalUndo([recordPath, text] { WriteFileReplacing(FromUtf8(recordPath), text.data(), text.size(), 0644); });
  else JournalUndo([recordPath] { ::unlink(recordPath.c_str()); });
  if (had) {
    std::stringstream ss(text);
    for (std::string line; std::getline(ss, line);)
      if (!line.empty() && line[0] != '#') AddLine(line);
  }
  std::vector<std::string> pending;
  pending.swap(g_pending);
  // Pending lines come after the earlier record's, so a new file line replaces its older one while
  // keep-first lines of the earlier installation win.
  for (const std::string& line : pending) AddLine(line);
}

void RecordInstalledFile(const char* path, DWORD crc, ULONGLONG size) {
  // "file\t", eight hex digits, a tab, at most twenty size digits and a tab fit in 64 bytes.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "file\t%08x\t%llu\t", static_cast<unsigned>(crc),
                static_cast<unsigned long long>(size));
  AddLine(buffer + Utf8Path(path));
}

void RecordCreatedFolder(const char* path) { AddLine("dir\t" + Utf8Path(path)); }

void RecordMimeappsLine(const std::string& file, const std::string& mime, const std::string& app) {
  // Both "made" fields are empty, so uninstall removes the line but never the file or its section.
  AddLine("mimeapps\t" + file + "\t" + mime + "\t" + app + "\t\t");
}

void RecordRegistryParent(const char* root, const char* key) {
  AddLine(std::string("regparent\t") + root + "\t" + ToUtf8(CString(key)));
}

void RecordRegistryValue(const char* root, const char* key, const char* name) {
  AddLine(std::string("regvalue\t") + root + "\t" + ToUtf8(CString(key)) + "\t" + ToUtf8(CString(name)));
}

// Uninstall deletes the key only while its default value still equals expectedDefault; null or
// empty deletes it without a check.
void RecordRegistryKey(const char* root, const char* key, const char* expectedDefault) {
  AddLine(std::string("regkey\t") + root + "\t" + ToUtf8(CString(key)) + "\t" +
          ToUtf8(CString(expectedDefault ? expectedDefault : "")));
}

std::vector<std::string> GetInstallRecordLines() { return g_record.lines; }

bool SaveInstallRecord() {
  // Returns false with no destination or when its folder is gone.
  if (g_record.folder.IsEmpty() || !FolderExists(g_record.folder)) return false;
  std::string text = "# What the setup of Quillmere made; UnInstall reads it. One line a thing, tab-separated.\n";
  for (const std::string& l : g_record.lines) text += l + "\n";
  const CString path = FromUtf8(Utf8Path(g_record.folder) + "/" + kInstallRecordName);
  return WriteFileReplacing(path, text.data(), text.size(), 0644);
}

namespace {

// A mimeapps.list without our line; a section the setup added goes when
// nothing else is in it, and so does the file the setup made.
void TakeBackMimeappsLine(const std::vector<std::string>& f) {
  // f is a split mimeapps line: kind, file, type, application, then the made flags for the file
  // and the section. A missing file is left alone.
  std::string list;
  if (!ReadText(f[1], list)) return;
  std::string updated = RemoveDefaultApplication(list, f[2], f[3]);
  const bool madeFile = f.size() >= 5 && f[4] == "made";
  const bool madeSection = f.size() >= 6 && f[5] == "made";
  if (madeSection) {
    // The section's lines, up to the next section.
    const size_t at = updated.find("[Default Applications]\n");
    if (at != std::string::npos) {
      const size_t body = at + std::strlen("[Default Applications]\n");
      // The search starts at the header's own newline, so a header right after it is found; next
      // then points at its '[' or at the end.
      size_t next = updated.find("\n[", body - 1);
      next = next == std::string::npos ? updated.size() : next + 1;
      // Only blank lines up to the next section means it holds nothing else.
      if (updated.find_first_not_of("\n", body) >= next) {
        size_t from = at;
        while (from > 0 && updated[from - 1] == '\n' && (from < 2 || updated[from - 2] == '\n')) --from;
        updated.erase(from, next - from);
      }
    }
  }
  // A file the setup made is deleted when only whitespace is left.
  if (madeFile && updated.find_first_not_of(" \t\r\n") == std::string::npos) {
    ::unlink(f[1].c_str());
    return;
  }
  // Written back only when something was taken out.
  if (updated != list) WriteFileReplacing(FromUtf8(f[1]), updated.data(), updated.size(), 0644);
}

bool KeyIsEmpty(HKEY root, const CString& path) {
  HKEY h = nullptr;
  // A key that cannot be opened counts as not empty, so nothing is deleted.
  if (RegOpenKeyEx(root, path, 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  char name[512];
  DWORD size = sizeof name;
  const bool noKeys = RegEnumKeyEx(h, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
  size = sizeof name;
  const bool noValues = RegEnumValue(h, 0, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS;
  RegCloseKey(h);
  return noKeys && noValues;
}

}  // namespace

// Returns false only when the record cannot be read. Files, mimeapps lines and registry values and
// keys are handled in record order. Folders, databases and parent keys wait for the end.
bool UninstallFromRecord(const CString& folder, CUninstallResult& result) {
  const std::string base = Utf8Path(folder);
  const std::string recordPath = base + "/" + kInstallRecordName;
  std::string text;
  if (!ReadText(recordPath, text)) return false;
  std::vector<std::string> dirs;
  std::vector<std::vector<std::string>> databases, parents;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "file" && f.size() >= 4) {
      DWORD fileCrc = 0;
      ULONGLONG size = 0;
      // A file that cannot be read, a missing one included, is skipped without counting.
      if (!FileCrc(f[3], fileCrc, size)) continue;
      char crc[16];
      std::snprintf(crc, sizeof crc, "%08x", static_cast<unsigned>(fileCrc));
      // Compared in the format RecordInstalledFile wrote: eight lowercase hex digits and the
      // decimal size; a changed file is listed in kept.
      if (f[1] == crc && f[2] == std::to_string(size)) {
        if (::unlink(f[3].c_str()) == 0) ++result.removed;
      } else {
        result.kept.push_back(f[3]);
      }
    } else if (f[0] == "dir" && f.size() >= 2) {
      dirs.push_back(f[1]);
    } else if (f[0] == "mimeapps" && f.size() >= 4) {
      TakeBackMimeappsLine(f);
    } else if ((f[0] == "mimedb" || f[0] == "desktopdb") && f.size() >= 2) {
      databases.push_back(f);
    } else if (f[0] == "regparent" && f.size() >= 3) {
      parents.push_back(f);
    } else if (f[0] == "regvalue" && f.size() >= 4) {
      HKEY key = nullptr;
      if (RegOpenKeyEx(RootOf(f[1]), FromUtf8(f[2]), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValue(key, FromUtf8(f[3]));
        RegCloseKey(key);
      }
    } else if (f[0] == "regkey" && f.size() >= 3) {
      const HKEY root = RootOf(f[1]);
      const CString key = FromUtf8(f[2]);
      bool ours = true;
      if (f.size() >= 4 && !f[3].empty()) {
        char value[512] = {};
        // At most 511 bytes are read, so the zeroed buffer keeps a terminating zero.
        DWORD size = sizeof value - 1, type = 0;
        HKEY h = nullptr;
        ours = RegOpenKeyEx(root, key, 0, KEY_READ, &h) == ERROR_SUCCESS &&
               RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
               ToUtf8(CString(value)) == f[3];
        if (h) RegCloseKey(h);
      }
      // With an expected default, a missing key or a different value leaves the key in place.
      if (ours) RegDeleteTree(root, key);
    }
  }
  // The keys made on the way to ours, deepest first, when nothing else is
  // in them.
  std::sort(parents.begin(), parents.end(), [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // A longer path sorts first, so a subkey is checked and removed before its parent.
    return a[2].size() > b[2].size();
  });
  for (const std::vector<std::string>& p : parents)
    if (KeyIsEmpty(RootOf(p[1]), FromUtf8(p[2]))) RegDeleteTree(RootOf(p[1]), FromUtf8(p[2]));
  // The program's undo scratch folder, then the record.
  DeleteFolderTree(FromUtf8(base + "/Undo"));
  ::unlink(recordPath.c_str());
  // The desktop's databases forget the type while their folders still
  // stand; those generated from this setup's files alone go.
  if (databases.empty()) {
    // A record without database lines refreshes the user's XDG data folder.
    const std::string data = XdgDataHome();
    RunDesktopTool("update-mime-database", {data + "/mime"});
    RunDesktopTool("update-desktop-database", {data + "/applications"});
  }
  for (const std::vector<std::string>& d : databases) {
    const bool made = d.size() >= 3 && d[2] == "made";
    if (d[0] == "mimedb") RefreshMimeDatabase(d[1], made);
    else RefreshDesktopDatabase(d[1], made);
  }
  // Last, after files and generated databases are gone; longest first, and rmdir leaves any folder
  // still holding something.
  std::sort(dirs.begin(), dirs.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& d : dirs) ::rmdir(d.c_str());
  return true;
}

}  // namespace qmsetup
