/*
 * Reads the zip appended to the setup program and turns its entries into files. StreamPayloadEntry
 * is the one source of entry bytes: it reads through minizip's directory, or, when the archive
 * cannot be opened, walks the local headers from the entry named "100"; on both paths the count
 * and CRC-32 of the bytes are compared here. StagePayloadEntry writes into a mkstemp file in the
 * target's folder and CommitStaged renames it over the target; ExtractPayloadEntry chains the two,
 * and WriteFileReplacing does the same for bytes in memory. VerifyPayload checks the sealed
 * directory and reads every entry before installation. The payload path is process-wide state in
 * g_payloadFile, looked up again by each call.
 */
#include "setup/Payload.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace qmsetup {

namespace {

// Set only by SetPayloadFile; while empty, GetPayloadFile resolves the running program on every
// call.
CString g_payloadFile;

// minizip and the POSIX calls take UTF-8 with '/', so a path such as "Doc\Velloran.doc" becomes
// "Doc/Velloran.doc".
std::string PathUtf8(const CString& path) {
  std::string p = ToUtf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// An open archive, closed when it goes.
class CZip {
 public:
  // zip_ stays null when the file cannot be opened as an archive; every caller tests get() before
  // using it.
  explicit CZip(const CString& file) : zip_(unzOpen64(PathUtf8(file).c_str())) {}
  ~CZip() {
    if (zip_) unzClose(zip_);
  }
  unzFile get() const { return zip_; }

 private:
  unzFile zip_;
};

// Opens the entry of the id as the current file; false when missing.
bool OpenEntry(unzFile zip, UINT id, unz_file_info64& info) {
  const std::string name = std::to_string(id);
  // A case-sensitive (1) lookup of the decimal name, e.g. id 200 finds the entry "200".
  if (unzLocateFile(zip, name.c_str(), 1) != UNZ_OK) return false;
  // info carries the directory's uncompressed size and CRC that StreamEntry later compares with
  // the bytes.
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  return unzOpenCurrentFile(zip) == UNZ_OK;
}

// Reads the open entry through sink; false on a read error, or when the
// bytes read differ from what the directory says (their count or their
// CRC-32). minizip compares the CRC only when every declared byte came out,
// so a stream that ends early would pass its own check: the count and the
// CRC are compared here, always.
template <typename Sink>
bool StreamEntry(unzFile zip, const unz_file_info64& info, Sink&& sink) {
  std::vector<char> buffer(1 << 16);
  uLong crc = crc32(0L, Z_NULL, 0);
  ZPOS64_T total = 0;
  for (;;) {
    const int n = unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (n < 0) {
      unzCloseCurrentFile(zip);
      return false;
    }
    if (n == 0) break;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(n));
    total += static_cast<ZPOS64_T>(n);
    // The count is checked before the sink sees the chunk, so bytes beyond the declared size never
    // reach it.
    if (total > info.uncompressed_size || !sink(buffer.data(), static_cast<size_t>(n))) {
      unzCloseCurrentFile(zip);
      return false;
    }
  }
  // The entry is always closed so the next one can be opened; a failed close counts as damage.
  const bool closed = unzCloseCurrentFile(zip) == UNZ_OK;  // UNZ_CRCERROR on a damaged entry
  return closed && total == info.uncompressed_size && crc == info.crc;
}

bool TargetIsReadOnly(const std::string& path) {
  struct stat st {};
  // Only an existing regular file without the owner's write bit counts; a missing target (first
  // install) passes.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

// A new file beside the target; -1 when it cannot be made.
int MakeTemporary(const std::string& target, std::string& tmp) {
  // The temporary goes in the target's own folder so the later rename stays on one filesystem; a
  // bare name uses the current folder.
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  // mkstemp replaces the six X's and creates the file exclusively, e.g. "/opt/v/Velloran" gives
  // something like "/opt/v/.setup-a1B2c3".
  tmp = folder + "/.setup-XXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  // tmp receives the real name only on success; on failure it still holds the template.
  if (fd >= 0) tmp = name.data();
  return fd;
}

// The temporary file that will replace the target once written; -1 with
// the last error set when the target is read-only or no file can be made.
int OpenReplacement(const std::string& target, std::string& tmp) {
  // Checked here because rename obeys the folder's permissions, not the target's, and would
  // otherwise replace a read-only file.
  if (TargetIsReadOnly(target)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  const int fd = MakeTemporary(target, tmp);
  if (fd < 0) SetLastError(ErrnoToWin32Error(errno));
  return fd;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // An interrupted write is retried; a short write advances data and loops until every byte is
      // out.
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Finishes a temporary file: mode, close, rename over the target.
bool Commit(int fd, const std::string& tmp, const std::string& target, DWORD mode) {
  // Only the permission bits are applied; the close result is combined so a write error reported
  // late also fails.
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
  ok = ::close(fd) == 0 && ok;
  // The rename swaps the target in one step; on any failure the temporary is removed and the
  // target is left as it was.
  if (ok && ::rename(tmp.c_str(), target.c_str()) == 0) return true;
  SetLastError(ErrnoToWin32Error(errno ? errno : EIO));
  ::unlink(tmp.c_str());
  return false;
}

}  // namespace

void SetPayloadFile(const CString& path) { g_payloadFile = path; }

CString GetPayloadFile() {
  if (!g_payloadFile.IsEmpty()) return g_payloadFile;
  // readlink writes no terminator, so its count gives the length; a failure yields an empty path,
  // which every later open then fails on.
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return n > 0 ? FromUtf8(std::string_view(self, static_cast<size_t>(n))) : CString();
}

namespace {

using Sink = std::function<bool(const char* data, size_t size)>;

// kMissing also covers a payload that cannot be opened or mapped; kSinkFailed means the consumer
// refused bytes, e.g. a failed write.
enum class StreamResult { kOk, kMissing, kDamaged, kSinkFailed };

// A little-endian number of the bytes at p.
unsigned Le(const unsigned char* p, int bytes) {
  unsigned v = 0;
  // Bytes 0x34 0x12 with bytes 2 give 0x1234.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The archive read without its directory (which a file cut short has
// lost): from the local header of the first entry (the setup's pack, id
// 100) on, one entry after another. The mode is not in local headers: a
// program (ELF) gets 0755, anything else 0644.
StreamResult StreamWithoutDirectory(const std::string& file, UINT id, const Sink& sink, DWORD& mode) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return StreamResult::kMissing;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_size < 64) {
    ::close(fd);
    return StreamResult::kMissing;
  }
  const size_t size = static_cast<size_t>(st.st_size);
  // The descriptor can be closed right after mapping; the mapping stays valid until munmap.
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return StreamResult::kMissing;
  const auto* bytes = static_cast<const unsigned char*>(map);
  const unsigned char first[] = {'P', 'K', 3, 4};
  StreamResult result = StreamResult::kMissing;
  // The first local header whose entry is named "100".
  size_t at = std::string::npos;
  // The search leaves 33 bytes at the end so the signature, the name length at offset 26 and a
  // 3-byte name at offset 30 all lie inside the mapping.
  for (size_t i = 0; i + 33 < size;) {
    const void* hit = std::memchr(bytes + i, 'P', size - 33 - i);
    if (!hit) break;
    const unsigned char* p = static_cast<const unsigned char*>(hit);
    if (std::memcmp(p, first, 4) == 0 && Le(p + 26, 2) == 3 && std::memcmp(p + 30, "100", 3) == 0) {
      at = static_cast<size_t>(p - bytes);
      break;
    }
    // A false hit, such as a 'P' inside program bytes, resumes the search one byte later.
    i = static_cast<size_t>(p - bytes) + 1;
  }
  const std::string wanted = std::to_string(id);
  // Each round reads one local header and jumps past its data; the walk ends at the first bytes
  // that are no local header, such as the central directory.
  while (at != std::string::npos && at + 30 <= size && std::memcmp(bytes + at, first, 4) == 0) {
    const unsigned char* h = bytes + at;
    const unsigned flags = Le(h + 6, 2), method = Le(h + 8, 2), crc = Le(h + 14, 4);
    const size_t packed = Le(h + 18, 4), unpacked = Le(h + 22, 4), nameLength = Le(h + 26, 2),
                 extraLength = Le(h + 28, 2);
    const size_t data = at + 30 + nameLength + extraLength;
    // With flag bit 3 the header's sizes are not filled in, so the next header cannot be located
    // and the walk ends with kMissing.
    if ((flags & 8) != 0 || data > size) break;  // sizes after the data, or cut in the header
    const std::string name(reinterpret_cast<const char*>(h + 30), std::min(nameLength, size - at - 30));
    if (name == wanted) {
      // Only stored (0) and deflate (8) are read; data running past the end of a file cut short
      // inside this entry is damage.
      if (data + packed > size || (method != 0 && method != 8)) {
        result = StreamResult::kDamaged;
        break;
      }
      mode = packed >= 4 && std::memcmp(bytes + data, "\x7f" "ELF", 4) == 0 ? 0755 : 0644;
      uLong sum = crc32(0L, Z_NULL, 0);
      size_t total = 0;
      bool sinkFailed = false, ok = true;
      if (method == 0) {
        mode = std::memcmp(bytes + data, "\x7f" "ELF", std::min<size_t>(4, packed)) == 0 ? 0755 : 0644;
        sum = crc32(sum, bytes + data, static_cast<uInt>(packed));
        total = packed;
        sinkFailed = !sink(reinterpret_cast<const char*>(bytes + data), packed);
      } else {
        z_stream z{};
        // Negative window bits select raw deflate without the zlib header, as zip stores it.
        ok = inflateInit2(&z, -MAX_WBITS) == Z_OK;
        z.next_in = const_cast<Bytef*>(bytes + data);
        z.avail_in = static_cast<uInt>(packed);
        std::vector<unsigned char> out(1 << 16);
        bool elfChecked = false;
        while (ok) {
          z.next_out = out.data();
          z.avail_out = static_cast<uInt>(out.size());
          const int rc = inflate(&z, Z_NO_FLUSH);
          const size_t n = out.size() - z.avail_out;
          // The mode is judged from the first output chunk of at least four bytes.
          if (!elfChecked && n >= 4) {
            mode = std::memcmp(out.data(), "\x7f" "ELF", 4) == 0 ? 0755 : 0644;
            elfChecked = true;
          }
          sum = crc32(sum, out.data(), static_cast<uInt>(n));
          total += n;
          if (n && !sink(reinterpret_cast<const char*>(out.data()), n)) {
            sinkFailed = true;
            break;
          }
          if (rc == Z_STREAM_END) break;
          // Any code but Z_OK ends the loop as damage, including the error inflate gives when
          // input runs out before the stream's end.
          if (rc != Z_OK) ok = false;
        }
        inflateEnd(&z);
      }
      result = sinkFailed ? StreamResult::kSinkFailed
                          : (ok && sum == crc && total == unpacked ? StreamResult::kOk : StreamResult::kDamaged);
      break;
    }
    // The next header follows the packed data directly, which holds because entries with flag bit
    // 3 were refused above.
    at = data + packed;
  }
  ::munmap(map, size);
  return result;
}

// One entry through the sink: by the archive's directory (minizip), or,
// when the directory cannot be read, from the local headers.
StreamResult StreamPayloadEntry(UINT id, const Sink& sink, DWORD& mode) {
  const std::string file = PathUtf8(GetPayloadFile());
  CZip zip(GetPayloadFile());
  // Only an archive that cannot be opened falls back to the headers; once the directory is read,
  // an absent id is simply kMissing.
  if (!zip.get()) return StreamWithoutDirectory(file, id, sink, mode);
  unz_file_info64 info{};
  if (!OpenEntry(zip.get(), id, info)) return StreamResult::kMissing;
  // The Unix mode sits in the high 16 bits of the external attributes, e.g. 0100755 << 16 masks to
  // 0755; an archive without modes gives 0 and so 0644.
  mode = (info.external_fa >> 16) & 07777;
  if (mode == 0) mode = 0644;
  bool sinkFailed = false;
  // The flag tells a refused write apart from damage found by StreamEntry.
  const bool ok = StreamEntry(zip.get(), info, [&](const char* data, size_t n) {
    sinkFailed = !sink(data, n);
    return !sinkFailed;
  });
  if (sinkFailed) return StreamResult::kSinkFailed;
  return ok ? StreamResult::kOk : StreamResult::kDamaged;
}

}  // namespace

namespace {

// The archive's directory against the CRC-32 in its comment ("qmdir:" and
// eight hex digits, written by the build): read from the end of the file,
// where the archive ends.
bool DirectoryIsSound(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = false;
  static const char kTag[] = "qmdir:";
  // The end record is 22 bytes plus a 14-byte comment, so it must sit exactly 36 bytes from the
  // end, or the check fails.
  const size_t commentSize = sizeof kTag - 1 + 8, endSize = 22 + commentSize;
  if (::fstat(fd, &st) == 0 && static_cast<size_t>(st.st_size) >= endSize) {
    const size_t size = static_cast<size_t>(st.st_size);
    std::vector<unsigned char> end(endSize);
    // Offsets follow the zip end record: signature at 0, directory size at 12, comment length at
    // 20, comment at 22.
    if (::pread(fd, end.data(), endSize, static_cast<off_t>(size - endSize)) == static_cast<ssize_t>(endSize) &&
        std::memcmp(end.data(), "PK\x05\x06", 4) == 0 && Le(end.data() + 20, 2) == commentSize &&
        std::memcmp(end.data() + 22, kTag, sizeof kTag - 1) == 0) {
      const size_t dirSize = Le(end.data() + 12, 4);
      const std::string hex(reinterpret_cast<const char*>(end.data() + 22 + sizeof kTag - 1), 8);
      // The directory lies right before the end record; a size larger than the rest of the file is
      // refused.
      if (dirSize <= size - endSize) {
        std::vector<unsigned char> dir(dirSize);
        if (::pread(fd, dir.data(), dirSize, static_cast<off_t>(size - endSize - dirSize)) ==
            static_cast<ssize_t>(dirSize)) {
          char want[16];
          // Printed as lowercase hex, so a comment written in capitals would not match.
          std::snprintf(want, sizeof want, "%08lx",
                        crc32(crc32(0L, Z_NULL, 0), dir.data(), static_cast<uInt>(dirSize)) & 0xFFFFFFFFul);
          ok = hex == want;
        }
      }
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool VerifyPayload(const std::vector<UINT>& required, UINT* damaged) {
  if (damaged) *damaged = 0;
  const std::string file = PathUtf8(GetPayloadFile());
  CZip zip(GetPayloadFile());
  if (!zip.get() || !DirectoryIsSound(file)) {
    std::fprintf(stderr, "setup: the directory of the payload is damaged or missing (%s)\n", file.c_str());
    return false;
  }
  std::vector<UINT> seen;
  // Every entry in the directory is read, not only the required ones.
  for (int rc = unzGoToFirstFile(zip.get()); rc == UNZ_OK; rc = unzGoToNextFile(zip.get())) {
    char name[32] = {};
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    // A name that is not a decimal number gives id 0.
    const UINT id = static_cast<UINT>(std::strtoul(name, nullptr, 10));
    // minizip compares the local header with the directory when it opens
    // the entry; the bytes are compared with both here.
    const bool sound = unzOpenCurrentFile(zip.get()) == UNZ_OK &&
                       StreamEntry(zip.get(), info, [](const char*, size_t) { return true; });
    if (!sound) {
      std::fprintf(stderr, "setup: entry %s of the payload is damaged\n", name);
      if (damaged) *damaged = id;
      return false;
    }
    seen.push_back(id);
  }
  for (UINT id : required)
    if (std::find(seen.begin(), seen.end(), id) == seen.end()) {
      std::fprintf(stderr, "setup: the payload holds no entry %u\n", id);
      if (damaged) *damaged = id;
      return false;
    }
  return true;
}

ULONGLONG PayloadUnpackedSize(const std::vector<UINT>& ids) {
  CZip zip(GetPayloadFile());
  if (!zip.get()) return 0;
  ULONGLONG total = 0;
  // An id without an entry adds nothing, e.g. entries of 1000 and 500 bytes plus an absent id give
  // 1500.
  for (UINT id : ids) {
    unz_file_info64 info{};
    if (unzLocateFile(zip.get(), std::to_string(id).c_str(), 1) == UNZ_OK &&
        unzGetCurrentFileInfo64(zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK)
      total += info.uncompressed_size;
  }
  return total;
}

bool ReadPayloadEntry(UINT id, std::vector<BYTE>& out) {
  out.clear();
  DWORD mode = 0;
  const StreamResult result = StreamPayloadEntry(id, [&out](const char* data, size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  }, mode);
  if (result == StreamResult::kOk) return true;
  out.clear();
  SetLastError(result == StreamResult::kMissing ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_INVALID_DATA);
  return false;
}

bool StagePayloadEntry(UINT id, const CString& path, CStaged& staged) {
  staged = CStaged();
  staged.target = PathUtf8(path);
  // Fails on a read-only target or a folder where no file can be made, with the last error set by
  // OpenReplacement.
  const int fd = OpenReplacement(staged.target, staged.tmp);
  if (fd < 0) return false;
  uLong crc = crc32(0L, Z_NULL, 0);
  ULONGLONG size = 0;
  int writeError = 0;
  // The fallback mode in case the stream fails before it reports one.
  DWORD mode = 0644;
  const StreamResult result = StreamPayloadEntry(id, [&](const char* data, size_t n) {
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(n));
    size += n;
    if (!WriteAll(fd, data, n)) {
      // errno is saved at once because close and unlink below may change it.
      writeError = errno;
      return false;
    }
    return true;
  }, mode);
  if (result != StreamResult::kOk) {
    ::close(fd);
    ::unlink(staged.tmp.c_str());
    // Clearing tmp makes CommitStaged refuse and DiscardStaged do nothing for this failed stage.
    staged.tmp.clear();
    if (result == StreamResult::kMissing) {
      std::fprintf(stderr, "setup: the payload holds no entry %u (%s)\n", id, ToUtf8(GetPayloadFile()).c_str());
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    } else if (result == StreamResult::kDamaged) {
      std::fprintf(stderr, "setup: entry %u of the payload is damaged\n", id);
      SetLastError(ERROR_INVALID_DATA);
    } else {
      SetLastError(ErrnoToWin32Error(writeError ? writeError : EIO));
    }
    return false;
  }
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
  // fchmod's errno is kept before close can overwrite it.
  const int err = errno;
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    SetLastError(ErrnoToWin32Error(err ? err : EIO));
    ::unlink(staged.tmp.c_str());
    staged.tmp.clear();
    return false;
  }
  // The CRC and size of what actually reached the file, for the caller to check against the
  // payload.
  staged.written.crc = static_cast<DWORD>(crc);
  staged.written.size = size;
  staged.written.mode = mode;
  return true;
}

bool CommitStaged(CStaged& staged) {
  // An empty tmp means nothing is staged, or it was already committed or discarded; the last error
  // is left unchanged.
  if (staged.tmp.empty()) return false;
  if (::rename(staged.tmp.c_str(), staged.target.c_str()) != 0) {
    SetLastError(ErrnoToWin32Error(errno ? errno : EIO));
    DiscardStaged(staged);
    return false;
  }
  // The temporary name no longer exists, and clearing it keeps a later DiscardStaged from
  // unlinking anything.
  staged.tmp.clear();
  return true;
}

void DiscardStaged(CStaged& staged) {
  if (!staged.tmp.empty()) ::unlink(staged.tmp.c_str());
  staged.tmp.clear();
}

bool ExtractPayloadEntry(UINT id, const CString& path, CExtracted* written) {
  CStaged staged;
  // Commit runs only after a sound stage; written is filled only on success.
  if (!StagePayloadEntry(id, path, staged) || !CommitStaged(staged)) return false;
  if (written) *written = staged.written;
  return true;
}

bool WriteFileReplacing(const CString& path, const void* data, size_t size, DWORD mode) {
  const std::string target = PathUtf8(path);
  std::string tmp;
  const int fd = OpenReplacement(target, tmp);
  if (fd < 0) return false;
  if (!WriteAll(fd, static_cast<const char*>(data), size)) {
    SetLastError(ErrnoToWin32Error(errno));
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  // Commit applies the mode, closes and renames, removing the temporary if any step fails.
  return Commit(fd, tmp, target, mode);
}

}  // namespace qmsetup
