// The files the setup carries: a zip archive appended to the setup program
// after linking, one entry per resource id (its name the decimal id) with
// the file's Unix mode. minizip finds the archive behind the program's own
// bytes, checks every entry's CRC and streams it out.
#pragma once

#include <string>
#include <vector>

#include "platform/base.h"

namespace qmsetup {

// Payload ids beyond the installed files: the setup's own resource pack and
// the desktop icons of the program and of its design files.
constexpr UINT kPayloadSetupPack = 100;
constexpr UINT kPayloadProgramIcon = 500;
constexpr UINT kPayloadDocumentIcon = 501;

// The file that holds the payload: the running program, unless tests set
// another (empty restores the running program).
void SetPayloadFile(const CString& path);
CString GetPayloadFile();

// The whole entry in memory; false (out emptied) when it is missing,
// damaged (CRC) or unreadable.
bool ReadPayloadEntry(UINT id, std::vector<BYTE>& out);

// Checks the whole payload before anything is installed: the archive's
// directory (against the CRC-32 the build sealed it with), then every entry
// read to its end, its size and CRC-32 compared with the directory and its
// local header; and every id of required is there. False at the first
// damage, with its id in damaged (0 for the directory). A setup cut short
// or changed by one byte fails here.
bool VerifyPayload(const std::vector<UINT>& required, UINT* damaged = nullptr);
// The unpacked size of the entries of the ids (what they take installed).
ULONGLONG PayloadUnpackedSize(const std::vector<UINT>& ids);

// What one extraction wrote.
struct CExtracted {
  DWORD crc = 0;
  ULONGLONG size = 0;
  DWORD mode = 0644;
};
// Streams the entry into a new file beside path and renames it over path,
// with the entry's mode: the target is never half-written, a program that
// runs from the old file keeps it. False, with the target untouched and
// GetLastError set, when the entry is missing or damaged, the folder cannot
// be written or the target is read-only.
bool ExtractPayloadEntry(UINT id, const CString& path, CExtracted* written = nullptr);

// The two halves of an extraction, so that a whole set is written and
// checked before any file is replaced: Stage writes the entry into a new
// file beside the target (mode set, size and CRC-32 checked) and leaves the
// target alone; Commit renames it over the target; Discard removes it.
struct CStaged {
  std::string target, tmp;  // UTF-8
  CExtracted written;
};
bool StagePayloadEntry(UINT id, const CString& path, CStaged& staged);
bool CommitStaged(CStaged& staged);
void DiscardStaged(CStaged& staged);

// Writes bytes the same way (temporary name, rename), with the mode given.
bool WriteFileReplacing(const CString& path, const void* data, size_t size, DWORD mode);

}  // namespace qmsetup
