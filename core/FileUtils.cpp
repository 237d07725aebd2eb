// File and folder helpers over the platform's file calls.
#include "core/FileUtils.h"

#include <cstdint>
#include <new>
#include <vector>

#include "core/FrameServices.h"
#include "platform/base/codepage.h"
#include "platform/base/files.h"
#include "platform/base/msgbox.h"

namespace {
// Empty means no override; tests set it to redirect every folder the program creates.
CString g_dataFolderOverride;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A name taken from a title never leaves its folder.
CString SafeFileName(const char* name) {
  // Only the separators are replaced, so a title such as "a/b" becomes the single name "a_b"
  // inside the chosen folder.
  CString out(name);
  out.Replace('/', '_');
  out.Replace('\\', '_');
  return out;
}

// Today as "%B %d" with English month names ("December 09").
CString TodayText() {
  static const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CString text;
  // A month outside 1..12 falls back to January instead of indexing past the table.
  const int month = now.wMonth >= 1 && now.wMonth <= 12 ? now.wMonth - 1 : 0;
  text.Format("%s %02d", kMonths[month], static_cast<int>(now.wDay));
  return text;
}

// Settles the design folder: the given one when it exists, else the
// program's "Design" folder, created when missing.
bool SettleDesignFolder(CString& folder) {
  // The caller's folder string is replaced when it does not exist, so callers learn which folder
  // was actually used.
  if (!FolderExists(folder)) folder = GetDesignFolder();
  // Creation is tried only when the folder is missing.
  return FolderExists(folder) || CreateFolderPath(folder);
}
}  // namespace

CString GetProgramDataFolder() {
  if (!g_dataFolderOverride.IsEmpty()) return g_dataFolderOverride;
  return GetWritableProgramFolder();
}

void SetProgramDataFolder(const CString& folder) { g_dataFolderOverride = folder; }

CString GetDesignFolder() { return GetProgramDataFolder() + "/Design"; }

// An absolute path is one that starts with either separator; anything else counts as relative.
bool DriveExists(const char* path) { return path && IsSeparator(path[0]); }

bool FolderExists(const char* path) {
  if (!path || !*path || !DriveExists(path)) return false;
  CString p(path);
  if (p.GetLength() == 1) return true;  // the root
  // Exactly one trailing separator is dropped, so "/a/b/" is tested as "/a/b".
  if (IsSeparator(p[p.GetLength() - 1])) p = p.Left(p.GetLength() - 1);
  const DWORD attributes = GetFileAttributes(p);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const char* path) {
  if (!path || !*path || !DriveExists(path)) return false;
  const DWORD attributes = GetFileAttributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// For a folder only the attributes are filled and the times and size stay zero. A file is opened
// with read and write sharing so that one held open elsewhere can still be queried.
bool GetFileStatus(const char* path, CFileStatus& status) {
  if (!path || !*path) return false;
  const DWORD attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  status = CFileStatus();
  status.attributes = attributes;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return true;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  // The result depends on the time query; the size is filled either way from its two 32-bit
  // halves.
  const bool ok = GetFileTime(file, &status.created, &status.accessed, &status.modified) != 0;
  status.size = (static_cast<ULONGLONG>(high) << 32) | low;
  CloseHandle(file);
  return ok;
}

bool CreateFolderPath(const char* path) {
  if (!path || !*path) return false;
  const CString p(path);
  // The loop starts at 1 to skip the root separator, so "/a/b/c" creates "/a", then "/a/b", then
  // the whole path.
  for (int i = 1; i < p.GetLength(); ++i) {
    if (!IsSeparator(p[i])) continue;
    const CString prefix = p.Left(i);
    // The second existence test accepts a folder that appeared between the first test and the
    // failed creation.
    if (!FolderExists(prefix) && !CreateDirectory(prefix, nullptr) && !FolderExists(prefix)) return false;
  }
  if (!FolderExists(p) && !CreateDirectory(p, nullptr) && !FolderExists(p)) return false;
  return true;
}

// When the attributes cannot be read the answer is false and readOnly keeps its old value.
bool IsReadOnly(const char* path, bool& readOnly) {
  const DWORD attributes = path ? GetFileAttributes(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  return true;
}

bool SetReadOnly(const char* path) {
  const DWORD attributes = path ? GetFileAttributes(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // Only the read-only bit is added; every other attribute is kept.
  return SetFileAttributes(path, attributes | FILE_ATTRIBUTE_READONLY) != 0;
}

bool ClearReadOnly(const char* path) {
  const DWORD attributes = path ? GetFileAttributes(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return SetFileAttributes(path, attributes & ~FILE_ATTRIBUTE_READONLY) != 0;
}

bool RemoveFile(const char* path) {
  // A missing path or a file that does not exist counts as removed.
  if (!path || !*path) return true;
  const DWORD attributes = GetFileAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !ClearReadOnly(path)) return false;
  return DeleteFile(path) != 0;
}

bool WriteFileBlock(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  // A short write counts as a failure even when WriteFile itself succeeds.
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

bool ReadFileBlock(HANDLE file, void* buffer, DWORD size) {
  DWORD read = 0;
  return ReadFile(file, buffer, size, &read, nullptr) && read == size;
}

bool ReadWholeFile(const char* path, unsigned long long maxSize, const std::function<BYTE*(size_t)>& allocate) {
  if (!path || !*path) return false;
  HANDLE file = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  const unsigned long long size = (static_cast<unsigned long long>(high) << 32) | low;
  // A low word equal to INVALID_FILE_SIZE is a real size unless the last error is set, so both are
  // checked.
  bool ok = !(low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) && size <= maxSize &&
            size <= static_cast<unsigned long long>(SIZE_MAX);
  BYTE* room = nullptr;
  if (ok) {
    try {
      room = allocate(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
      room = nullptr;
    }
    // An empty file succeeds even when the allocator returns null.
    ok = room != nullptr || size == 0;
  }
  for (unsigned long long done = 0; ok && done < size;) {
    const unsigned long long left = size - done;
    // ReadFile takes a DWORD count, so reads go in pieces of at most 2^30 bytes; a file of three
    // such units takes three reads.
    const DWORD piece = left < 0x40000000ull ? static_cast<DWORD>(left) : 0x40000000u;
    DWORD got = 0;
    // Zero bytes read means the file ended early, for example because it shrank; this stops the
    // loop instead of spinning.
    if (!ReadFile(file, room + done, piece, &got, nullptr) || got == 0) ok = false;
    done += got;
  }
  // The handle is closed on every path once the file was opened.
  CloseHandle(file);
  return ok;
}

void MakeTempFileName(const char* extension, CString& out) {
  GUID guid{};
  CoCreateGuid(&guid);
  CString uuid;
  UuidToCString(guid, uuid);
  out = GetProgramDataFolder() + "/" + uuid + (extension ? extension : "");
}

bool MakeUniqueDesignNameForDate(CString& folder, CString& fileName, const char* name, const char* date) {
  // The name is emptied first so that every failure leaves it empty.
  fileName.Empty();
  if (!SettleDesignFolder(folder)) return false;
  const bool named = name && *name;
  const CString safe = named ? SafeFileName(name) : CString();
  for (int n = 1; n <= 1000; ++n) {
    CString candidate;
    // For name "Rose" and date "December 09" the candidates are "Rose.qx", then "Rose December 09
    // #2.qx", and so on; numbering starts at #2 because n = 1 is the plain name.
    if (named && n == 1) candidate.Format("%s%s", safe.GetString(), kDesignExtension);
    else if (named) candidate.Format("%s %s #%d%s", safe.GetString(), date, n, kDesignExtension);
    else candidate.Format("%s #%d%s", date, n, kDesignExtension);
    if (!FileExists(folder + "/" + candidate)) {
      fileName = candidate;
      return true;
    }
  }
  return false;
}

bool MakeUniqueDesignName(CString& folder, CString& fileName, const char* name) {
  // The date is taken at each call, so names made on different days differ.
  return MakeUniqueDesignNameForDate(folder, fileName, name, TodayText());
}

namespace {
// The longest file name the file systems take, in bytes of the name as it
// is stored there (UTF-8).
constexpr size_t kMaxFileNameBytes = 255;

// How many bytes of UTF-8 each character of a narrow text becomes.
std::vector<size_t> Utf8Widths(const CString& text) {
  std::vector<size_t> widths;
  widths.reserve(static_cast<size_t>(text.GetLength()));
  // Each character is converted on its own, and widths[i] is the UTF-8 byte count of character i.
  for (int i = 0; i < text.GetLength(); ++i) widths.push_back(ToUtf8(CString(text[i], 1)).size());
  return widths;
}

// The longest start of `text` whose UTF-8 takes at most `room` bytes.
CString FitStart(const CString& text, size_t room) {
  const std::vector<size_t> widths = Utf8Widths(text);
  int keep = 0;
  // Characters are kept while they fit: with room 5 and widths {2, 2, 2}, two characters (4 bytes)
  // are kept. The result is empty when the first character alone is too wide.
  for (size_t used = 0; keep < text.GetLength() && used + widths[static_cast<size_t>(keep)] <= room; ++keep)
    used += widths[static_cast<size_t>(keep)];
  return text.Left(keep);
}

// "name<number>extension" shortened to a file name the file system takes:
// the name gives way first, the number and the extension stay; a name cut
// to nothing becomes "Original", and only then the extension is cut.
CString FittedFileName(const CString& name, const CString& number, const CString& extension) {
  const size_t numberBytes = ToUtf8(number).size();
  const size_t extensionBytes = ToUtf8(extension).size();
  if (ToUtf8(name).size() + numberBytes + extensionBytes <= kMaxFileNameBytes) return name + number + extension;
  // The strict comparison leaves room for at least one byte of the name.
  if (numberBytes + extensionBytes < kMaxFileNameBytes) {
    const CString start = FitStart(name, kMaxFileNameBytes - numberBytes - extensionBytes);
    // A cut that leaves nothing, or leaves "." or "..", would name a folder rather than a file, so
    // it falls through to the fallback.
    if (!start.IsEmpty() && start != "." && start != "..") return start + number + extension;
  }
  const CString fallback = CString("Original") + number;
  // Only the extension is cut here: with number "12", "Original12" takes 10 bytes and the
  // extension keeps its first 245.
  return fallback + FitStart(extension, kMaxFileNameBytes - ToUtf8(fallback).size());
}
}  // namespace

bool MakeUniqueDesignFolderPath(const char* path, CString& out) {
  CString folder;
  // The folder starts empty, so SettleDesignFolder always settles on the program's Design folder,
  // creating it when missing.
  if (!SettleDesignFolder(folder)) return false;
  CString name, extension;
  // Only the name and extension of the given path are used; its folder is discarded.
  SplitPath(CString(path), nullptr, nullptr, &name, &extension);
  for (int i = 0; i <= 9999; ++i) {
    CString number;
    // Index 0 adds no number, so up to 10000 candidates are tried.
    if (i > 0) number.Format("%d", i);
    const CString candidate = folder + "/" + FittedFileName(name, number, extension);
    if (!FileExists(candidate)) {
      out = candidate;
      return true;
    }
  }
  return false;
}

void LoadResStdString(UINT id, std::string& out) {
  const CString text = LoadResString(id);
  // The text is cut to its first 255 characters.
  out = text.str().substr(0, 255);
}
