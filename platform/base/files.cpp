/*
 * Emulates Win32 file, folder, listing, time and shell calls on a POSIX system. Program paths are
 * translated with FsPath, errno values with ErrnoToWin32Error, and failures are reported through
 * SetLastError. Open files and directory listings become CKernelObject instances kept in one
 * process-wide handle table. CreateFile and FindFirstFile register them, ReadFile, FindNextFile
 * and the other calls look them up by handle, and CloseHandle or FindClose removes the entry; each
 * object closes itself when its last shared reference goes. Copies, and moves across devices,
 * write a temporary file beside the destination and rename it into place. ShellExecute either
 * defers to an installed hook, starts an executable directly, or hands the target to xdg-open and
 * reports the final outcome from the Qt event loop.
 */
#include "platform/base/files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/base/codepage.h"

namespace {

// ---- paths -----------------------------------------------------------------

// A program path (code page, either separator) as a file-system path.
std::string FsPath(LPCTSTR path) {
  // Converts through the code page to UTF-8 first, then turns every backslash into a slash, so
  // "dir\a.txt" becomes "dir/a.txt"; no other normalization is done.
  std::string s = ToUtf8(CString(path));
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Opposite direction of FsPath's conversion: UTF-8 from the file system back to the program's code
// page, with separators left as they are.
CString FromFs(const std::string& utf8) { return FromUtf8(utf8); }

// Parent folder by the last slash: "a/b" gives "a", "/a" gives "/", and a bare "a" gives "." so
// callers always get a path they can stat. A trailing slash is not stripped first, so "a/b/" gives
// "a/b".
std::string ParentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// True only when stat succeeds and the target, after following links, is a directory; any stat
// failure counts as not a folder.
bool IsDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// FALSE/INVALID results set the error through these.
BOOL Fail(DWORD error) {
  SetLastError(error);
  return FALSE;
}

// ERROR_FILE_NOT_FOUND when the folder exists, ERROR_PATH_NOT_FOUND when not.
DWORD NotFoundError(const std::string& path) {
  return IsDir(ParentOf(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// Only ENOENT gets the folder check that splits it into file-not-found and path-not-found; every
// other errno goes straight through the table.
DWORD ErrorFor(int err, const std::string& path) {
  if (err == ENOENT) return NotFoundError(path);
  return ErrnoToWin32Error(err);
}

// Directories are never read-only. A file is read-only when its owner-write bit is clear, so 0444
// and 0544 are read-only while 0644 is not, whatever the group and other bits say.
bool ReadOnlyMode(mode_t mode) { return !S_ISDIR(mode) && (mode & S_IWUSR) == 0; }

// ---- times ------------------------------------------------------------------

constexpr long long kSecondsFrom1601To1970 = 11644473600LL;
// FILETIME counts 100-nanosecond ticks, ten million per second; the seconds constant above shifts
// Unix seconds onto the 1601 origin.
constexpr long long kTicksPerSecond = 10000000LL;

// Splits a 64-bit tick count into two 32-bit halves; Ticks below joins them back, so
// Ticks(MakeFileTime(x)) == x.
FILETIME MakeFileTime(unsigned long long ticks) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

unsigned long long Ticks(const FILETIME& ft) {
  return (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Unix time 0 becomes (0 + 11644473600) * 10000000 = 116444736000000000 ticks. Nanoseconds are cut
// to whole 100 ns ticks, and any time before 1601 clamps to tick 0.
FILETIME FileTimeFromTimespec(const timespec& ts) {
  const long long secs = static_cast<long long>(ts.tv_sec) + kSecondsFrom1601To1970;
  if (secs < 0) return MakeFileTime(0);
  return MakeFileTime(static_cast<unsigned long long>(secs) * kTicksPerSecond +
                      static_cast<unsigned long long>(ts.tv_nsec / 100));
}

// Directory and read-only flags come from the mode. Hidden comes from a leading dot in name,
// except for "." (size 1) and "..". When no flag is set, FILE_ATTRIBUTE_NORMAL is returned instead
// of 0.
DWORD AttributesFromStat(const struct stat& st, const std::string& name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (ReadOnlyMode(st.st_mode)) a |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// Last path component after trailing slashes are dropped: "/a/b/" gives "b", "name" gives "name",
// and "/" stays "/" because the loop keeps one character.
std::string BaseName(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// ---- handles ----------------------------------------------------------------

struct HandleTable {
  // Guards objects and next; every lookup, insert and erase takes it.
  std::mutex mutex;
  // Handle value to object. The table holds one shared reference, and callers of
  // LookupKernelObject may hold more for a while.
  std::map<std::uintptr_t, std::shared_ptr<CKernelObject>> objects;
  // Next handle value to give out. It starts at 0x1000 and grows by 4, so the first two handles
  // are 0x1000 and 0x1004, and values are not reused within a run.
  std::uintptr_t next = 0x1000;
};

// Never destroyed, so handle calls keep working while other static objects are torn down.
HandleTable& Handles() {
  static HandleTable* table = new HandleTable;  // lives to the very end
  return *table;
}

// Kernel object for an open descriptor plus the access the caller asked for. ReadFile and
// WriteFile check canRead and canWrite rather than the mode the descriptor was opened with.
class FileObject : public CKernelObject {
 public:
  FileObject(int fd, bool canRead, bool canWrite, std::string path, bool deleteOnClose)
      : fd_(fd), canRead_(canRead), canWrite_(canWrite), path_(std::move(path)), deleteOnClose_(deleteOnClose) {}
  // Runs when the last shared reference is dropped, which may be after CloseHandle returns. It
  // closes the descriptor and, for delete-on-close files, removes the path the file was opened
  // under.
  ~FileObject() override {
    ::close(fd_);
    if (deleteOnClose_) ::unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  bool canRead() const { return canRead_; }
  bool canWrite() const { return canWrite_; }

 private:
  int fd_;
  bool canRead_;
  bool canWrite_;
  // Path as opened; used only to unlink on destruction when deleteOnClose_ is set.
  std::string path_;
  bool deleteOnClose_;
};

// One directory entry captured at FindFirstFile time; later changes to the folder are not
// reflected.
struct FindEntry {
  CString name;
  DWORD attributes;
  unsigned long long size;
  FILETIME creation, access, write;
};

// Listing handle: a sorted snapshot of the matching entries and the index of the next one
// FindNextFile returns.
class FindObject : public CKernelObject {
 public:
  std::vector<FindEntry> entries;
  // FindFirstFile hands out entries[0] itself and sets this to 1.
  size_t next = 0;
};

// Returns null and sets ERROR_INVALID_HANDLE both for unknown handles and for handles of another
// kind, such as a listing handle.
std::shared_ptr<FileObject> FileFromHandle(HANDLE h) {
  auto file = std::dynamic_pointer_cast<FileObject>(LookupKernelObject(h));
  if (!file) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// Zeroes the whole structure first, which also terminates cFileName. The name bytes are copied
// without their NUL, relying on FindFirstFile having skipped names of MAX_PATH or more.
void FillFindData(const FindEntry& e, WIN32_FIND_DATA* fd) {
  std::memset(fd, 0, sizeof *fd);
  fd->dwFileAttributes = e.attributes;
  fd->ftCreationTime = e.creation;
  fd->ftLastAccessTime = e.access;
  fd->ftLastWriteTime = e.write;
  fd->nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
  fd->nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
  std::memcpy(fd->cFileName, e.name.GetString(), static_cast<size_t>(e.name.GetLength()));
}

// Copies text into a caller's buffer the way GetTempPath does: the length
// on success, the size needed (NUL included) when it does not fit.
DWORD CopyOutOrNeed(const std::string& text, LPTSTR buffer, DWORD size) {
  // A null buffer, or one no longer than the text, reports the size needed. For "/tmp/" (5 chars)
  // a size of 5 returns 6, while a size of 6 copies it with its NUL and returns 5.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  return static_cast<DWORD>(text.size());
}

// Guards g_moduleProvider, which SetModuleFileNameProvider writes and GetModuleFileName copies.
std::mutex g_moduleMutex;
// Supplies the path for non-null module handles; while it is empty, those lookups fail with
// ERROR_MOD_NOT_FOUND.
std::function<bool(HMODULE, CString&)> g_moduleProvider;

// Reads the link to the running executable into a 4095-byte window. A failed or empty read gives
// an empty string, which callers treat as unknown.
std::string ExecutablePath() {
  std::string buf(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  buf.resize(static_cast<size_t>(n));
  // A program rebuilt while it runs shows its old file as deleted.
  const std::string deleted = " (deleted)";
  if (buf.size() > deleted.size() && buf.compare(buf.size() - deleted.size(), deleted.size(), deleted) == 0)
    buf.resize(buf.size() - deleted.size());
  return buf;
}

// Uses HOME when it is set and non-empty, then the password entry for the real user ID, and "/"
// when neither is available.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir;
  return "/";
}

// Loops over short writes and retries on EINTR. Returns 0 on success or the errno of the first
// real failure, with the earlier bytes already written.
int WriteAllBytes(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return 0;
}

// Copies src's bytes, mode and times into a new temporary file beside dst and
// renames it over dst (or beside it when dst must not be replaced).
DWORD CopyFileBytes(const std::string& src, const std::string& dst, bool replace) {
  // The source is opened before anything is created, so a missing source leaves dst untouched; its
  // ENOENT is judged against the source's folder.
  const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrorFor(errno, src);
  struct stat st;
  if (::fstat(in, &st) != 0) {
    const int e = errno;
    ::close(in);
    return ErrnoToWin32Error(e);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(in);
    return ERROR_ACCESS_DENIED;
  }
  // The counter plus the process ID keep temporary names distinct between threads and processes
  // copying into the same folder.
  static std::atomic<unsigned> counter{0};
  // The temporary file sits in dst's own folder so the final rename stays on one file system; its
  // name starts with a dot and contains dst's base name.
  const std::string tmp = ParentOf(dst) + "/." + BaseName(dst) + ".qmcopy-" + std::to_string(::getpid()) + "-" +
                          std::to_string(counter++);
  // O_EXCL refuses an existing name, and 0600 keeps the partial copy private until fchmod below
  // applies the source's mode.
  const int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int e = errno;
    ::close(in);
    return ErrorFor(e, dst);
  }
  int err = 0;
  // Copies in 64 KiB chunks. A read of 0 marks end of file, EINTR retries, and any other read or
  // write error stops the loop with err set.
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t r = ::read(in, buf.data(), buf.size());
    if (r < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    if (r == 0) break;
    if ((err = WriteAllBytes(out, buf.data(), static_cast<size_t>(r))) != 0) break;
  }
  ::close(in);
  // Mode bits and access and modification times are copied only after all bytes arrived; failures
  // of these two calls are not reported.
  if (!err) {
    ::fchmod(out, st.st_mode & 07777);
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  // A failing close counts as an error unless one is already recorded.
  if (::close(out) != 0 && !err) err = errno;
  if (!err) {
    // Replacing uses plain rename, which swaps dst in one step. Otherwise RENAME_NOREPLACE makes
    // an existing dst fail with EEXIST.
    const int r = replace ? ::rename(tmp.c_str(), dst.c_str())
                          : ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
    if (r != 0) err = errno;
    if (r != 0 && !replace && err == EINVAL) {
      // The file system cannot refuse to replace while renaming: link instead.
      err = ::link(tmp.c_str(), dst.c_str()) == 0 ? 0 : errno;
    }
  }
  ::unlink(tmp.c_str());
  // The temporary name is removed on every path. After a rename it is already gone, after a link
  // it drops the extra name, and after a failure it discards the partial copy. EEXIST becomes
  // ERROR_FILE_EXISTS, and other errors are judged against dst.
  if (err == EEXIST) return ERROR_FILE_EXISTS;
  return err ? ErrorFor(err, dst) : 0;
}

// Splits "a b "c d"" into words, double quotes grouping.
QStringList SplitParameters(const std::string& params) {
  QStringList out;
  QString cur;
  // any marks that a word has started, so an empty pair of quotes still yields an empty word: a "b
  // c" "" gives a, b c and an empty string. Quote characters themselves are never kept.
  bool quoted = false, any = false;
  const QString text = QString::fromStdString(params);
  for (const QChar ch : text) {
    if (ch == u'"') {
      quoted = !quoted;
      any = true;
    } else if (ch.isSpace() && !quoted) {
      if (any) out << cur;
      cur.clear();
      any = false;
    } else {
      cur += ch;
      any = true;
    }
  }
  if (any) out << cur;
  return out;
}

// Compares the first four bytes to a fixed signature, or the first two to "#!". Files that cannot
// be opened, or are shorter than these, do not count.
bool LooksLikeProgram(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[4] = {};
  const ssize_t n = ::read(fd, head, sizeof head);
  ::close(fd);
  return (n >= 4 && std::memcmp(head, "\x7f" "ELF", 4) == 0) || (n >= 2 && head[0] == '#' && head[1] == '!');
}

// Packs a small integer result code into the HINSTANCE type that the shell calls return.
HINSTANCE ShellResult(int code) { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(code)); }

}  // namespace

// ---- errors and handles ----------------------------------------------------

DWORD ErrnoToWin32Error(int err) {
  // Unlisted errno values fall back to ERROR_ACCESS_DENIED. EEXIST maps to ERROR_ALREADY_EXISTS
  // here, so callers that need ERROR_FILE_EXISTS check for it first.
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EIO: return ERROR_READ_FAULT;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_ACCESS_DENIED;
  }
}

// A null object gets INVALID_HANDLE_VALUE and no entry. The id is taken and advanced under the
// lock, so concurrent registrations get distinct handles.
HANDLE RegisterKernelObject(std::shared_ptr<CKernelObject> object) {
  if (!object) return INVALID_HANDLE_VALUE;
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> lock(t.mutex);
  const std::uintptr_t id = t.next;
  t.next += 4;
  t.objects.emplace(id, std::move(object));
  return reinterpret_cast<HANDLE>(id);
}

// Returns a new shared reference, so the object stays alive for this caller even if another thread
// closes the handle meanwhile. Unknown handles give null without setting an error.
std::shared_ptr<CKernelObject> LookupKernelObject(HANDLE handle) {
  HandleTable& t = Handles();
  std::lock_guard<std::mutex> lock(t.mutex);
  const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

// Removes the entry under the lock but drops the table's reference after the lock is released. A
// destructor that closes or unlinks a file therefore does not stall other handle calls. Unknown or
// already closed handles fail with ERROR_INVALID_HANDLE.
BOOL CloseHandle(HANDLE handle) {
  std::shared_ptr<CKernelObject> object;
  {
    HandleTable& t = Handles();
    std::lock_guard<std::mutex> lock(t.mutex);
    const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end()) return Fail(ERROR_INVALID_HANDLE);
    object = std::move(it->second);
    t.objects.erase(it);
  }
  object.reset();  // closed outside the table's lock
  return TRUE;
}

// ---- files --------------------------------------------------------------------

HANDLE CreateFile(LPCTSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                  DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = FsPath(fileName);
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // GENERIC_ALL grants both directions; other access bits grant neither.
  const bool canRead = (desiredAccess & (GENERIC_READ | GENERIC_ALL)) != 0;
  const bool canWrite = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL)) != 0;
  struct stat st;
  // The path is examined before opening to choose Win32 errors and to report ERROR_ALREADY_EXISTS
  // at the end; the later open still decides the real outcome.
  const bool exists = ::stat(path.c_str(), &st) == 0;
  auto fail = [](DWORD e) {
    SetLastError(e);
    return INVALID_HANDLE_VALUE;
  };
  // Directories cannot be opened as files under any disposition.
  if (exists && S_ISDIR(st.st_mode)) return fail(ERROR_ACCESS_DENIED);

  int flags = O_CLOEXEC;
  bool truncates = false;
  // CREATE_NEW refuses existing files up front and also adds O_EXCL, so a file created in between
  // still fails. TRUNCATE_EXISTING needs write access and an existing file. Unknown dispositions
  // are invalid parameters.
  switch (creationDisposition) {
    case CREATE_NEW:
      if (exists) return fail(ERROR_FILE_EXISTS);
      flags |= O_CREAT | O_EXCL;
      break;
    case CREATE_ALWAYS:
      flags |= O_CREAT | O_TRUNC;
      truncates = true;
      break;
    case OPEN_EXISTING:
      if (!exists) return fail(NotFoundError(path));
      break;
    case OPEN_ALWAYS:
      flags |= O_CREAT;
      break;
    case TRUNCATE_EXISTING:
      if (!canWrite) return fail(ERROR_INVALID_PARAMETER);
      if (!exists) return fail(NotFoundError(path));
      flags |= O_TRUNC;
      truncates = true;
      break;
    default:
      return fail(ERROR_INVALID_PARAMETER);
  }
  // Read-only files refuse write access or truncation before open is tried, even when the user
  // could write them.
  if (exists && (canWrite || truncates) && ReadOnlyMode(st.st_mode)) return fail(ERROR_ACCESS_DENIED);

  // Truncating needs a writable descriptor even when the caller only reads;
  // the handle's own access flags still govern ReadFile and WriteFile.
  flags |= canWrite ? (canRead ? O_RDWR : O_WRONLY) : (truncates ? O_RDWR : O_RDONLY);
  // READONLY creates new files as 0444, anything else as 0666; the process umask still trims
  // these, and the mode matters only when open creates the file.
  const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  const int fd = ::open(path.c_str(), flags, mode);
  if (fd < 0) return fail(ErrorFor(errno, path));
  // The FileObject takes ownership of fd; from here on the descriptor is closed when the last
  // reference to the object goes.
  const HANDLE h = RegisterKernelObject(std::make_shared<FileObject>(
      fd, canRead, canWrite, path, (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0));
  // CREATE_ALWAYS and OPEN_ALWAYS leave ERROR_ALREADY_EXISTS when the file was there; every other
  // success clears the error.
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  SetLastError(reportsExisting && exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  // The count is zeroed first, so a caller sees 0 after every early failure.
  if (bytesRead) *bytesRead = 0;
  const auto f = FileFromHandle(file);
  if (!f) return FALSE;
  if (overlapped) return Fail(ERROR_NOT_SUPPORTED);
  if (!f->canRead()) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer && bytesToRead) return Fail(ERROR_INVALID_PARAMETER);
  DWORD done = 0;
  // Loops until bytesToRead bytes arrive or read returns 0 at end of file, so a short result means
  // end of file. On an error the bytes already read are still reported.
  while (done < bytesToRead) {
    const ssize_t r = ::read(f->fd(), static_cast<char*>(buffer) + done, bytesToRead - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (bytesRead) *bytesRead = done;
      return Fail(ErrnoToWin32Error(errno));
    }
    if (r == 0) break;
    done += static_cast<DWORD>(r);
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  const auto f = FileFromHandle(file);
  if (!f) return FALSE;
  if (overlapped) return Fail(ERROR_NOT_SUPPORTED);
  if (!f->canWrite()) return Fail(ERROR_ACCESS_DENIED);
  if (!buffer && bytesToWrite) return Fail(ERROR_INVALID_PARAMETER);
  DWORD done = 0;
  // Keeps writing until every byte is out, resuming after short writes and EINTR; a failure
  // reports how many bytes went out before it.
  while (done < bytesToWrite) {
    const ssize_t w = ::write(f->fd(), static_cast<const char*>(buffer) + done, bytesToWrite - done);
    if (w < 0) {
      if (errno == EINTR) continue;
      if (bytesWritten) *bytesWritten = done;
      return Fail(ErrnoToWin32Error(errno));
    }
    done += static_cast<DWORD>(w);
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
  const auto f = FileFromHandle(file);
  if (!f) return INVALID_SET_FILE_POINTER;
  // With a high part, the two LONGs form one signed 64-bit distance; without it, distance is a
  // signed 32-bit value. Example: FILE_END with distance -1 on a 10-byte file targets 9.
  long long offset = distanceHigh ? static_cast<long long>((static_cast<unsigned long long>(
                                                               static_cast<DWORD>(*distanceHigh))
                                                           << 32) |
                                                          static_cast<DWORD>(distance))
                                  : static_cast<long long>(distance);
  // FILE_BEGIN keeps base 0. A failed lseek or fstat leaves base at -1, and its errno is reported
  // below.
  off_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = ::lseek(f->fd(), 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat st;
    base = ::fstat(f->fd(), &st) == 0 ? st.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (base < 0) {
    SetLastError(ErrnoToWin32Error(errno));
    return INVALID_SET_FILE_POINTER;
  }
  const long long target = static_cast<long long>(base) + offset;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return INVALID_SET_FILE_POINTER;
  }
  // Without a high part the position must fit the 32-bit return, and 0xFFFFFFFF itself is refused,
  // so positions up to 0xFFFFFFFE work.
  if (!distanceHigh && target > 0xFFFFFFFELL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  const off_t pos = ::lseek(f->fd(), static_cast<off_t>(target), SEEK_SET);
  if (pos < 0) {
    SetLastError(ErrnoToWin32Error(errno));
    return INVALID_SET_FILE_POINTER;
  }
  // Returns the low 32 bits and, when asked, stores the high 32 bits back into *distanceHigh. The
  // error is cleared so a low part of all ones can be told from a failure.
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<unsigned long long>(pos) >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(static_cast<unsigned long long>(pos) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, LPDWORD fileSizeHigh) {
  const auto f = FileFromHandle(file);
  if (!f) return INVALID_FILE_SIZE;
  struct stat st;
  if (::fstat(f->fd(), &st) != 0) {
    SetLastError(ErrnoToWin32Error(errno));
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<unsigned long long>(st.st_size);
  // Returns the low 32 bits and stores the high half only when fileSizeHigh is given;
  // ERROR_SUCCESS marks a real size.
  if (fileSizeHigh) *fileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  const auto f = FileFromHandle(file);
  if (!f) return FALSE;
  struct stat st;
  if (::fstat(f->fd(), &st) != 0) return Fail(ErrnoToWin32Error(errno));
  // Creation and last write both come from the modification time; last access comes from the
  // access time.
  if (creation) *creation = FileTimeFromTimespec(st.st_mtim);
  if (lastAccess) *lastAccess = FileTimeFromTimespec(st.st_atim);
  if (lastWrite) *lastWrite = FileTimeFromTimespec(st.st_mtim);
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE file) {
  const auto f = FileFromHandle(file);
  if (!f) return FALSE;
  // Pushes the file's data to storage with fsync; any fsync error is translated and returned as
  // failure.
  if (::fsync(f->fd()) != 0) return Fail(ErrnoToWin32Error(errno));
  return TRUE;
}

BOOL SetEndOfFile(HANDLE file) {
  const auto f = FileFromHandle(file);
  if (!f) return FALSE;
  if (!f->canWrite()) return Fail(ERROR_ACCESS_DENIED);
  // Cuts or extends the file to the current position, which is read back from the descriptor
  // first; requires write access on the handle.
  const off_t pos = ::lseek(f->fd(), 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd(), pos) != 0) return Fail(ErrnoToWin32Error(errno));
  return TRUE;
}

// ---- attributes, copies, moves ------------------------------------------------

DWORD GetFileAttributes(LPCTSTR fileName) {
  if (!fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  const std::string path = FsPath(fileName);
  struct stat st;
  // stat follows links; when it fails, lstat is tried so a link whose target is missing still
  // reports its own attributes. The error comes from the last call made.
  if (path.empty() || (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0)) {
    SetLastError(path.empty() ? ERROR_PATH_NOT_FOUND : ErrorFor(errno, path));
    return INVALID_FILE_ATTRIBUTES;
  }
  // Hidden is judged by the base name, so "/x/.cfg" is hidden and "/x/." is not.
  return AttributesFromStat(st, BaseName(path));
}

BOOL SetFileAttributes(LPCTSTR fileName, DWORD attributes) {
  if (!fileName || attributes == INVALID_FILE_ATTRIBUTES) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = FsPath(fileName);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return Fail(ErrorFor(errno, path));
  // Directories succeed without change, since read-only is never reported for them.
  if (S_ISDIR(st.st_mode)) return TRUE;
  // Only READONLY is honoured. Setting it removes all three write bits (0664 becomes 0444);
  // clearing it on a read-only file adds back only the owner write bit (0444 becomes 0644). Other
  // attribute bits are ignored.
  mode_t mode = st.st_mode & 07777;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  else if (ReadOnlyMode(st.st_mode))
    mode |= S_IWUSR;
  // chmod runs only when the mode actually changes.
  if (mode != (st.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) return Fail(ErrnoToWin32Error(errno));
  return TRUE;
}

BOOL DeleteFile(LPCTSTR fileName) {
  if (!fileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = FsPath(fileName);
  struct stat st;
  // lstat, so that a symbolic link is removed itself rather than its target. A link's mode never
  // makes it read-only, but read-only regular files are refused, like directories.
  if (::lstat(path.c_str(), &st) != 0) return Fail(ErrorFor(errno, path));
  if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (!S_ISLNK(st.st_mode) && ReadOnlyMode(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::unlink(path.c_str()) != 0) return Fail(ErrorFor(errno, path));
  return TRUE;
}

BOOL CopyFile(LPCTSTR existingFileName, LPCTSTR newFileName, BOOL failIfExists) {
  if (!existingFileName || !newFileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string src = FsPath(existingFileName);
  const std::string dst = FsPath(newFileName);
  struct stat ss, ds;
  // Pre-checks give the Win32 errors before any bytes move. A directory source is refused, and an
  // existing destination fails at once under failIfExists. Copying a file onto itself (same device
  // and inode, even under another name) is a sharing violation, and a directory or read-only
  // destination is refused.
  if (::stat(src.c_str(), &ss) != 0) return Fail(ErrorFor(errno, src));
  if (S_ISDIR(ss.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  if (::stat(dst.c_str(), &ds) == 0) {
    if (failIfExists) return Fail(ERROR_FILE_EXISTS);
    if (ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino) return Fail(ERROR_SHARING_VIOLATION);
    if (S_ISDIR(ds.st_mode) || ReadOnlyMode(ds.st_mode)) return Fail(ERROR_ACCESS_DENIED);
  }
  // CopyFileBytes replaces exactly when the caller allowed it, so a destination created between
  // the check and the copy still fails under failIfExists.
  const DWORD e = CopyFileBytes(src, dst, !failIfExists);
  if (e) return Fail(e);
  return TRUE;
}

BOOL MoveFileEx(LPCTSTR existingFileName, LPCTSTR newFileName, DWORD flags) {
  if (!existingFileName || !newFileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string src = FsPath(existingFileName);
  const std::string dst = FsPath(newFileName);
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  struct stat ss, ds;
  // The source must exist (a link counts as itself). Identical path strings then succeed without
  // touching anything, while different spellings of one file go on to rename.
  if (::lstat(src.c_str(), &ss) != 0) return Fail(ErrorFor(errno, src));
  if (src == dst) return TRUE;
  // Without MOVEFILE_REPLACE_EXISTING any existing destination fails at once. With it, directories
  // and read-only files (but not links) are refused.
  if (::lstat(dst.c_str(), &ds) == 0) {
    if (!replace) return Fail(ERROR_ALREADY_EXISTS);
    if (S_ISDIR(ds.st_mode) || (!S_ISLNK(ds.st_mode) && ReadOnlyMode(ds.st_mode))) return Fail(ERROR_ACCESS_DENIED);
  }
  int r = replace ? ::rename(src.c_str(), dst.c_str())
                  : ::renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
  if (r != 0 && !replace && errno == EINVAL) {
    // No atomic "do not replace" here: check, then rename.
    r = ::lstat(dst.c_str(), &ds) == 0 ? (errno = EEXIST, -1) : ::rename(src.c_str(), dst.c_str());
  }
  if (r != 0) {
    const int err = errno;
    if (err == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
    // Across file systems, only regular files are moved, and only with MOVEFILE_COPY_ALLOWED. The
    // bytes are copied under the same replace rule, then the source is unlinked. ERROR_FILE_EXISTS
    // from the copy is reported as ERROR_ALREADY_EXISTS to match the rename path.
    if (err == EXDEV) {
      if (!(flags & MOVEFILE_COPY_ALLOWED) || !S_ISREG(ss.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
      const DWORD e = CopyFileBytes(src, dst, replace);
      if (e) return Fail(e == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : e);
      if (::unlink(src.c_str()) != 0) return Fail(ErrnoToWin32Error(errno));
      return TRUE;
    }
    // The source was just seen to exist, so ENOENT points at the destination's folder; other
    // errors are judged against the source.
    return Fail(ErrorFor(err, err == ENOENT ? dst : src));
  }
  // Write-through syncs the destination's folder so the new name reaches storage; failure to open
  // or sync it is ignored.
  if (flags & MOVEFILE_WRITE_THROUGH) {
    const int dir = ::open(ParentOf(dst).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return TRUE;
}

// Moves without replacing an existing destination, copying across file systems when needed.
BOOL MoveFile(LPCTSTR existingFileName, LPCTSTR newFileName) {
  return MoveFileEx(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectory(LPCTSTR pathName, LPSECURITY_ATTRIBUTES security) {
  if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = FsPath(pathName);
  if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
  // Created with 0777 less the umask. ENOENT means a missing parent and is reported as path not
  // found; an existing name gives ERROR_ALREADY_EXISTS through the errno table.
  if (::mkdir(path.c_str(), 0777) != 0) {
    const int err = errno;
    if (err == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
    return Fail(ErrnoToWin32Error(err));
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCTSTR pathName) {
  if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = FsPath(pathName);
  if (::rmdir(path.c_str()) != 0) {
    const int err = errno;
    // rmdir may report a non-empty folder as either ENOTEMPTY or EEXIST, so both map to
    // ERROR_DIR_NOT_EMPTY.
    if (err == ENOTEMPTY || err == EEXIST) return Fail(ERROR_DIR_NOT_EMPTY);
    // ENOTDIR with an existing parent folder means the path names a file, giving ERROR_DIRECTORY;
    // otherwise a middle component is not a folder.
    if (err == ENOTDIR) return Fail(IsDir(ParentOf(path)) ? ERROR_DIRECTORY : ERROR_PATH_NOT_FOUND);
    return Fail(ErrorFor(err, path));
  }
  return TRUE;
}

// Any path GetFileAttributes can stat, including a link with a missing target, counts as existing.
BOOL PathFileExists(LPCTSTR path) { return path && GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

BOOL PathIsDirectory(LPCTSTR path) {
  if (!path) return FALSE;
  const DWORD a = GetFileAttributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// ---- listing ----------------------------------------------------------------

bool MatchFileNamePattern(const char* name, const char* pattern) {
  if (!name || !pattern) return false;
  std::string p(pattern);
  // "*.*" is treated as "*", so it also matches names with no dot at all.
  if (p == "*.*") p = "*";
  const std::string n(name);
  // Greedy match with backtracking: star remembers the last '*' and mark the name position it
  // stood at. On a mismatch, the '*' absorbs one more name character and matching resumes after
  // it. Example: "a*c" against "abbc" fails at the first 'b', then retries with the star covering
  // "b" and then "bb" until 'c' lines up.
  size_t ni = 0, pi = 0, star = std::string::npos, mark = 0;
  // Characters compare after CodePageToLower, so matching ignores case; '?' matches any single
  // character.
  auto same = [](char a, char b) { return CodePageToLower(a) == CodePageToLower(b); };
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || (p[pi] != '*' && same(p[pi], n[ni])))) {
      ++ni;
      ++pi;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  // "name.*" also matches "name" with no extension, as on Windows.
  if (pi + 2 == p.size() && p[pi] == '.' && p[pi + 1] == '*') return true;
  // Once the name is used up, only trailing stars may remain: "ab*" matches "ab", but "ab?" does
  // not.
  return pi == p.size();
}

HANDLE FindFirstFile(LPCTSTR pattern, LPWIN32_FIND_DATA findData) {
  if (!pattern || !findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string full(pattern);
  // Splits at the last slash or backslash. The folder keeps its separator and defaults to the
  // current folder. The name pattern stays in the program's code page, matching names converted
  // back with FromFs.
  const size_t sep = full.find_last_of("/\\");
  const std::string folder = sep == std::string::npos ? std::string() : full.substr(0, sep + 1);
  const std::string namePattern = sep == std::string::npos ? full : full.substr(sep + 1);
  std::string fsFolder = folder.empty() ? std::string(".") : FsPath(folder.c_str());
  // A pattern ending in a separator has no name part and finds nothing.
  if (namePattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = ::opendir(fsFolder.c_str());
  if (!dir) {
    const int err = errno;
    // A missing folder, or a component that is not a folder, reports ERROR_PATH_NOT_FOUND.
    SetLastError(err == ENOENT || err == ENOTDIR ? ERROR_PATH_NOT_FOUND : ErrnoToWin32Error(err));
    return INVALID_HANDLE_VALUE;
  }
  auto find = std::make_shared<FindObject>();
  const int dfd = ::dirfd(dir);
  // The whole folder is read now, so the handle lists a snapshot; "." and ".." are included when
  // the pattern matches them.
  while (const dirent* de = ::readdir(dir)) {
    const CString name = FromFs(de->d_name);
    // Names of MAX_PATH or more are skipped so that FillFindData's copy always leaves room for the
    // terminator.
    if (name.GetLength() >= MAX_PATH) continue;
    if (!MatchFileNamePattern(name, namePattern.c_str())) continue;
    struct stat st;
    // Entries that vanish, or cannot be stat'ed even as links, are left out rather than failing
    // the listing.
    if (::fstatat(dfd, de->d_name, &st, 0) != 0 && ::fstatat(dfd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    FindEntry e;
    e.name = name;
    e.attributes = AttributesFromStat(st, de->d_name);
    // Directories report size 0; creation time reuses the modification time.
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<unsigned long long>(st.st_size);
    e.creation = FileTimeFromTimespec(st.st_mtim);
    e.access = FileTimeFromTimespec(st.st_atim);
    e.write = FileTimeFromTimespec(st.st_mtim);
    find->entries.push_back(std::move(e));
  }
  ::closedir(dir);
  // When nothing matches, the call fails with ERROR_FILE_NOT_FOUND and no handle is registered.
  if (find->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Sorted case-insensitively, with a case-sensitive tie-break so names differing only in case,
  // like "a" and "A", keep a fixed order.
  std::sort(find->entries.begin(), find->entries.end(), [](const FindEntry& a, const FindEntry& b) {
    const int c = a.name.CompareNoCase(b.name);
    return c != 0 ? c < 0 : a.name.Compare(b.name) < 0;
  });
  // The first entry goes straight to the caller; FindNextFile continues from index 1.
  FillFindData(find->entries[0], findData);
  find->next = 1;
  SetLastError(ERROR_SUCCESS);
  return RegisterKernelObject(find);
}

BOOL FindNextFile(HANDLE find, LPWIN32_FIND_DATA findData) {
  auto f = std::dynamic_pointer_cast<FindObject>(LookupKernelObject(find));
  if (!f) return Fail(ERROR_INVALID_HANDLE);
  if (!findData) return Fail(ERROR_INVALID_PARAMETER);
  // Past the last entry, each call fails with ERROR_NO_MORE_FILES; the handle stays valid until
  // FindClose.
  if (f->next >= f->entries.size()) return Fail(ERROR_NO_MORE_FILES);
  FillFindData(f->entries[f->next++], findData);
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  // Only listing handles are accepted, so a file handle passed here stays open and the call fails
  // with ERROR_INVALID_HANDLE.
  if (!std::dynamic_pointer_cast<FindObject>(LookupKernelObject(find))) return Fail(ERROR_INVALID_HANDLE);
  return CloseHandle(find);
}

// ---- program and folders ------------------------------------------------------

void SetModuleFileNameProvider(std::function<bool(HMODULE, CString&)> provider) {
  // Replaces the provider under the lock; an empty function makes every non-null module lookup
  // fail.
  std::lock_guard<std::mutex> lock(g_moduleMutex);
  g_moduleProvider = std::move(provider);
}

DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size) {
  CString path;
  if (!module) {
    const std::string exe = ExecutablePath();
    if (exe.empty()) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
    path = FromFs(exe);
  } else {
    // The provider is copied under the lock and called after the lock is released, so it may run
    // slowly or install a new provider without blocking other threads.
    std::function<bool(HMODULE, CString&)> provider;
    {
      std::lock_guard<std::mutex> lock(g_moduleMutex);
      provider = g_moduleProvider;
    }
    if (!provider || !provider(module, path)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return 0;
    }
  }
  // With no buffer room the call fails even though the path is known.
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const DWORD len = static_cast<DWORD>(path.GetLength());
  // A path that fits is copied with its NUL, and its length is returned. Otherwise it is cut: for
  // a 10-character path and size 10, nine characters and a NUL are written, 10 is returned and
  // ERROR_INSUFFICIENT_BUFFER is set.
  if (len < size) {
    std::memcpy(fileName, path.GetString(), len + 1);
    SetLastError(ERROR_SUCCESS);
    return len;
  }
  std::memcpy(fileName, path.GetString(), size - 1);
  fileName[size - 1] = '\0';
  SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return size;
}

DWORD GetTempPath(DWORD size, LPTSTR buffer) {
  std::string dir = "/tmp";
  // TMPDIR is used only when it is absolute and names an existing folder; otherwise /tmp is used.
  if (const char* t = std::getenv("TMPDIR"); t && *t == '/' && IsDir(t)) dir = t;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes are trimmed, then exactly one is added: "/var/tmp//" gives "/var/tmp/", and
  // "/" stays "/".
  if (dir != "/") dir += '/';
  return CopyOutOrNeed(FromFs(dir).str(), buffer, size);
}

DWORD GetCurrentDirectory(DWORD size, LPTSTR buffer) {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) {
    SetLastError(ErrnoToWin32Error(ec.value()));
    return 0;
  }
  // No trailing separator is added, unlike GetTempPath; buffer sizing follows CopyOutOrNeed.
  return CopyOutOrNeed(FromFs(cwd.string()).str(), buffer, size);
}

BOOL SetCurrentDirectory(LPCTSTR pathName) {
  if (!pathName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string path = FsPath(pathName);
  // Changes the working folder of the whole process, which affects every relative path used by any
  // thread.
  if (::chdir(path.c_str()) != 0) return Fail(ErrorFor(errno, path));
  return TRUE;
}

UINT GetTempFileName(LPCTSTR pathName, LPCTSTR prefix, UINT unique, LPTSTR tempFileName) {
  if (!pathName || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The folder is used as given, with a '/' added when it ends in neither separator, and it must
  // already be a directory.
  std::string folder(pathName);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  if (!IsDir(FsPath(folder.c_str()))) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // At most the first three prefix characters are used; a null prefix means none.
  const std::string pre = std::string(prefix ? prefix : "").substr(0, 3);
  auto nameFor = [&](UINT n) {
    char hex[16];
    // The number is printed as uppercase hex of its low 16 bits: unique 0x12345 with prefix "tmp"
    // names "tmp2345.tmp".
    std::snprintf(hex, sizeof hex, "%X", n & 0xFFFFu);
    return folder + pre + hex + ".tmp";
  };
  auto put = [&](const std::string& name) {
    // Names of MAX_PATH or more are refused, which caps the copy at MAX_PATH bytes including the
    // NUL.
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return true;
  };
  // A nonzero unique only builds the name: no file is created, and the result is unique's low 16
  // bits.
  if (unique != 0) return put(nameFor(unique)) ? (unique & 0xFFFFu) : 0;
  std::random_device rd;
  // Starts at a random odd number in 1..0xFFFF and walks all 65535 values once, wrapping so 0
  // never appears: start 0xFFFF is followed by 1, 2 and so on.
  UINT start = (rd() & 0xFFFFu) | 1u;
  for (UINT i = 0; i < 0xFFFFu; ++i) {
    UINT n = ((start + i - 1) % 0xFFFFu) + 1;
    const std::string name = nameFor(n);
    // O_EXCL claims the name in one step. The empty file stays as the reservation, and an existing
    // name moves the search on to the next number.
    const int fd = ::open(FsPath(name.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      if (!put(name)) {
        ::unlink(FsPath(name.c_str()).c_str());
        return 0;
      }
      return n;
    }
    // Any error other than an existing name stops the search.
    if (errno != EEXIST) {
      SetLastError(ErrnoToWin32Error(errno));
      return 0;
    }
  }
  // Reached only when all 65535 names were taken.
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

CString GetProgramFolder() {
  std::string exe = ExecutablePath();
  // Without a readable executable path, the current folder is used and a warning goes to stderr.
  if (exe.empty()) {
    std::error_code ec;
    std::fprintf(stderr, "Quillmere: cannot find the program's own file (/proc/self/exe); using the current folder.\n");
    return FromFs(std::filesystem::current_path(ec).string());
  }
  return FromFs(ParentOf(exe));
}

CString GetUserDataFolder() {
  std::string base;
  // XDG_DATA_HOME counts only when absolute; otherwise the share folder under the home folder is
  // used. Trailing slashes are trimmed before the program's own subfolder is appended.
  if (const char* d = std::getenv("XDG_DATA_HOME"); d && *d == '/') base = d;
  else base = HomeFolder() + "/.local/share";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return FromFs(base + "/Quillmere");
}

CString GetWritableProgramFolder() {
  const CString program = GetProgramFolder();
  // The program folder is returned when the process may write to it. Otherwise the per-user data
  // folder is created if needed and returned, even when creating it failed.
  if (::access(FsPath(program).c_str(), W_OK) == 0) return program;
  const CString data = GetUserDataFolder();
  if (!CreateFolderTree(data))
    std::fprintf(stderr, "Quillmere: cannot create the data folder %s\n", FsPath(data).c_str());
  return data;
}

bool CreateFolderTree(const CString& path) {
  const std::string fs = FsPath(path);
  if (fs.empty()) return false;
  std::error_code ec;
  // Errors from create_directories are ignored; success is judged only by whether the path is a
  // folder afterwards, so an existing folder counts as success.
  std::filesystem::create_directories(fs, ec);
  return IsDir(fs);
}

// ---- path splitting -----------------------------------------------------------

void SplitPath(const CString& path, CString* drive, CString* dir, CString* fname, CString* ext) {
  // There is no drive part, so drive always comes back empty. dir keeps its trailing separator and
  // ext keeps its dot, taken from the name's last dot: "a/b.tar.gz" gives "a/", "b.tar" and ".gz",
  // while ".bashrc" gives an empty name and ext ".bashrc".
  const std::string& p = path.str();
  const size_t sep = p.find_last_of("/\\");
  const size_t nameStart = sep == std::string::npos ? 0 : sep + 1;
  const std::string name = p.substr(nameStart);
  const size_t dot = name.find_last_of('.');
  if (drive) drive->Empty();
  if (dir) *dir = CString(p.substr(0, nameStart));
  if (fname) *fname = CString(dot == std::string::npos ? name : name.substr(0, dot));
  if (ext) *ext = CString(dot == std::string::npos ? std::string() : name.substr(dot));
}

// Joins the parts, adding '/' after a dir that lacks a separator and '.' before an ext without
// one: ("", "a", "b", "txt") gives "a/b.txt".
CString MakePath(const CString& drive, const CString& dir, const CString& fname, const CString& ext) {
  CString out = drive;
  out += dir;
  if (!dir.IsEmpty() && dir[dir.GetLength() - 1] != '/' && dir[dir.GetLength() - 1] != '\\') out += '/';
  out += fname;
  if (!ext.IsEmpty() && ext[0] != '.') out += '.';
  out += ext;
  return out;
}

namespace {
// Copies at most capacity-1 characters and always terminates. A null out is skipped, so callers
// may pass null for parts they do not want.
void CopyCut(char* out, const CString& s, int capacity) {
  if (!out) return;
  const int n = std::min(s.GetLength(), capacity - 1);
  std::memcpy(out, s.GetString(), static_cast<size_t>(n));
  out[n] = '\0';
}
}  // namespace

// The drive output is always set to an empty string; each other part is cut to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  CString d, f, e;
  SplitPath(CString(path), nullptr, &d, &f, &e);
  CopyCut(drive, CString(), _MAX_DRIVE);
  CopyCut(dir, d, _MAX_DIR);
  CopyCut(fname, f, _MAX_FNAME);
  CopyCut(ext, e, _MAX_EXT);
}

// The joined path is cut to _MAX_PATH - 1 characters.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  CopyCut(path, MakePath(CString(drive), CString(dir), CString(fname), CString(ext)), _MAX_PATH);
}

// ---- times ---------------------------------------------------------------------

namespace {
// tm_sec can be 60 during a leap second; clamping it to 59 keeps the result acceptable to
// SystemTimeToFileTime.
void FillSystemTime(const std::tm& tm, long ms, SYSTEMTIME* out) {
  out->wYear = static_cast<WORD>(tm.tm_year + 1900);
  out->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  out->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  out->wDay = static_cast<WORD>(tm.tm_mday);
  out->wHour = static_cast<WORD>(tm.tm_hour);
  out->wMinute = static_cast<WORD>(tm.tm_min);
  out->wSecond = static_cast<WORD>(std::min(tm.tm_sec, 59));
  out->wMilliseconds = static_cast<WORD>(ms);
}
}  // namespace

// Current wall-clock time broken down in the local time zone, with milliseconds taken from the
// nanoseconds.
void GetLocalTime(SYSTEMTIME* time) {
  if (!time) return;
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::localtime_r(&ts.tv_sec, &tm);
  FillSystemTime(tm, ts.tv_nsec / 1000000, time);
}

// Same clock as GetLocalTime, but broken down in UTC.
void GetSystemTime(SYSTEMTIME* time) {
  if (!time) return;
  timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  ::gmtime_r(&ts.tv_sec, &tm);
  FillSystemTime(tm, ts.tv_nsec / 1000000, time);
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
  if (!fileTime || !systemTime) return Fail(ERROR_INVALID_PARAMETER);
  const unsigned long long ticks = Ticks(*fileTime);
  // Tick counts with the top bit set are refused, keeping the value within signed 64-bit range.
  if (ticks >> 63) return Fail(ERROR_INVALID_PARAMETER);
  using namespace std::chrono;
  // Ticks become whole milliseconds, then days and milliseconds within the day. Tick 0 gives day
  // -134774 from 1970, which is 1601-01-01, a Monday (c_encoding 1).
  const long long totalMs = static_cast<long long>(ticks / 10000);
  const long long daysSince1601 = totalMs / 86400000LL;
  const long long msOfDay = totalMs % 86400000LL;
  // 1601-01-01 is 134774 days before 1970-01-01.
  const sys_days day{days{daysSince1601 - 134774}};
  const year_month_day ymd{day};
  const weekday wd{day};
  systemTime->wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
  systemTime->wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
  systemTime->wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
  systemTime->wDayOfWeek = static_cast<WORD>(wd.c_encoding());
  systemTime->wHour = static_cast<WORD>(msOfDay / 3600000);
  systemTime->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
  systemTime->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
  systemTime->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* fileTime) {
  if (!st || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
  using namespace std::chrono;
  const year_month_day ymd{year{st->wYear}, month{st->wMonth}, day{st->wDay}};
  // Years outside 1601..30827, impossible dates such as February 30, and out-of-range time fields
  // are refused.
  if (st->wYear < 1601 || st->wYear > 30827 || !ymd.ok() || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999)
    return Fail(ERROR_INVALID_PARAMETER);
  // For 1970-01-01 00:00, d is 134774, so ms is 134774 * 86400000 and the ticks are
  // 116444736000000000, the same value FileTimeFromTimespec gives for Unix time 0.
  const long long d = sys_days{ymd}.time_since_epoch().count() + 134774;
  const long long ms =
      ((d * 24 + st->wHour) * 60 + st->wMinute) * 60000LL + st->wSecond * 1000LL + st->wMilliseconds;
  *fileTime = MakeFileTime(static_cast<unsigned long long>(ms) * 10000ULL);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
  if (!utc || !local) return Fail(ERROR_INVALID_PARAMETER);
  const unsigned long long ticks = Ticks(*utc);
  // The UTC offset is looked up for this instant, so the daylight-saving rule in force on that
  // date applies, not the current one.
  const time_t secs = static_cast<time_t>(static_cast<long long>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970);
  std::tm tm{};
  ::localtime_r(&secs, &tm);
  // A negative result clamps to tick 0.
  const long long shifted = static_cast<long long>(ticks) + static_cast<long long>(tm.tm_gmtoff) * kTicksPerSecond;
  *local = MakeFileTime(shifted < 0 ? 0 : static_cast<unsigned long long>(shifted));
  return TRUE;
}

// Milliseconds from the monotonic clock, which changes to the wall clock do not move.
ULONGLONG GetTickCount64() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000ULL + static_cast<ULONGLONG>(ts.tv_nsec / 1000000);
}

// Low 32 bits of GetTickCount64, so the value wraps to 0 about every 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFFu); }

// ---- shell -----------------------------------------------------------------------

namespace {
// Created on first use and never destroyed; an empty hook means Launch does the work itself.
QmShellExecuteHook& ShellHook() {
  static auto* hook = new QmShellExecuteHook;
  return *hook;
}
}  // namespace

// Replaces the hook without a lock; Launch reads it on every call.
void QmSetShellExecuteHook(QmShellExecuteHook hook) { ShellHook() = std::move(hook); }

namespace {

// Answers at once; `ended` (when given) hears the final outcome exactly
// once: at once for everything known at once, else from the event loop
// when xdg-open has finished.
HINSTANCE Launch(HWND owner, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory,
                 INT showCommand, const QmShellOutcome& ended) {
  // Reports code to ended, when one is given, and returns it as the immediate result; used for
  // every outcome known before any process runs.
  const auto answer = [&ended](int code) {
    if (ended) ended(code);
    return ShellResult(code);
  };
  // A set hook takes over entirely. It gets the call with null strings replaced by "", and its
  // result is both returned and passed to ended.
  if (ShellHook()) {
    const QmShellExecuteHook hook = ShellHook();
    const HINSTANCE r = hook(owner, operation ? operation : "", file ? file : "", parameters ? parameters : "",
                             directory ? directory : "", showCommand);
    if (ended) ended(static_cast<int>(reinterpret_cast<std::intptr_t>(r)));
    return r;
  }
  const std::string op = operation ? operation : "";
  // Only an empty operation, "open" and "explore" are handled; any other is reported on stderr and
  // answered with SE_ERR_NOASSOC.
  if (!op.empty() && op != "open" && op != "explore") {
    std::fprintf(stderr, "Quillmere: the shell operation \"%s\" is not available on this system.\n", op.c_str());
    return answer(SE_ERR_NOASSOC);
  }
  if (!file || !*file) return answer(SE_ERR_FNF);
  const std::string target = ToUtf8(CString(file));
  // Text containing "://" or starting with "mailto:" is treated as an address and passed on
  // unchanged; anything else must exist as a file.
  const bool isAddress = target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0;
  std::string path;
  if (!isAddress) {
    path = FsPath(file);
    // A relative path is resolved against directory when one is given, otherwise against the
    // current folder.
    if (!path.empty() && path[0] != '/' && directory && *directory) path = FsPath(directory) + "/" + path;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      const DWORD e = ErrorFor(errno, path);
      // stat errors become shell codes: a missing folder gives SE_ERR_PNF, a missing file
      // SE_ERR_FNF, and anything else SE_ERR_ACCESSDENIED.
      return answer(e == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : e == ERROR_FILE_NOT_FOUND ? SE_ERR_FNF
                                                                                       : SE_ERR_ACCESSDENIED);
    }
    // A regular file with the owner execute bit and a program signature is started directly and
    // detached, with the split parameters and directory as its working folder. Everything else,
    // including folders, goes to xdg-open.
    if (S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR) && LooksLikeProgram(path)) {
      const QString workDir = directory && *directory ? QString::fromStdString(FsPath(directory)) : QString();
      const QStringList args = SplitParameters(parameters ? ToUtf8(CString(parameters)) : std::string());
      if (!QProcess::startDetached(QString::fromStdString(path), args, workDir)) {
        std::fprintf(stderr, "Quillmere: cannot start %s\n", path.c_str());
        return answer(SE_ERR_ACCESSDENIED);
      }
      return answer(33);
    }
  }
  // xdg-open is searched for on PATH; without it, nothing can be opened.
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  const std::string what = isAddress ? target : path;
  if (opener.isEmpty()) {
    std::fprintf(stderr,
                 "Quillmere: cannot open %s: the program xdg-open is not installed (it comes with xdg-utils).\n",
                 what.c_str());
    return answer(SE_ERR_NOASSOC);
  }
  // xdg-open hands the file to the desktop's program and ends, after a few
  // seconds when it has to search for one; its exit code tells whether a
  // program took it (failures answer SE_ERR_NOASSOC, or SE_ERR_FNF when
  // xdg-open found no file, and are reported on stderr). Without a desktop
  // it may run the program itself and end only with it. So nobody waits for
  // it: the window keeps running and the outcome arrives when it ends,
  // however long that takes.
  auto* process = new QProcess(QCoreApplication::instance());
  // The process is parented to the application object, and the target is its only argument.
  process->start(opener, QStringList{QString::fromStdString(what)});
  // If xdg-open does not start within 5 seconds, the process is deleted at once and the call
  // answers SE_ERR_NOASSOC.
  if (!process->waitForStarted(5000)) {
    std::fprintf(stderr, "Quillmere: cannot start xdg-open for %s\n", what.c_str());
    delete process;
    return answer(SE_ERR_NOASSOC);
  }
  QObject::connect(process, &QProcess::finished, process,
                   [process, what, ended](int exitCode, QProcess::ExitStatus status) {
                     // Exit 0 counts as opened. Exit code 2 maps to SE_ERR_FNF, and any other exit
                     // or a crash to SE_ERR_NOASSOC. The process object deletes itself after this
                     // handler returns.
                     const bool opened = status == QProcess::NormalExit && exitCode == 0;
                     int code = 33;
                     if (!opened) {
                       std::fprintf(stderr, "Quillmere: no program opened %s (xdg-open ended with %d)\n",
                                    what.c_str(), exitCode);
                       code = status == QProcess::NormalExit && exitCode == 2 ? SE_ERR_FNF : SE_ERR_NOASSOC;
                     }
                     process->deleteLater();
                     if (ended) ended(code);
                   });
  // The immediate result is the success code whatever xdg-open later reports; only ended learns
  // the final outcome.
  return ShellResult(33);
}

}  // namespace

HINSTANCE ShellExecute(HWND owner, LPCTSTR operation, LPCTSTR file, LPCTSTR parameters, LPCTSTR directory,
                       INT showCommand) {
  // No outcome callback: the caller sees only the immediate result.
  return Launch(owner, operation, file, parameters, directory, showCommand, QmShellOutcome());
}

HINSTANCE QmShellExecuteThen(HWND owner, LPCTSTR operation, LPCTSTR file, QmShellOutcome ended) {
  // Opens file with no parameters or working folder and show command 1, and reports the final
  // outcome to ended.
  return Launch(owner, operation, file, nullptr, nullptr, 1 /* SW_SHOWNORMAL */, ended);
}
