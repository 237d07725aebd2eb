/*
 * Chooses the folder where an export's file dialog starts, trying candidates in a fixed order and
 * taking the first that exists on disk. The order is the folder remembered for that export kind,
 * then the design file's own folder, then the design folder from the settings, then
 * GetDesignFolder. RememberExportFolder fills the per-kind memory from the path the user picked.
 * ForgetExportFolders empties it. The memory lives only as long as the process.
 */
#include "controls/ExportFolder.h"

#include <array>

#include "core/FileUtils.h"
#include "core/PathUtils.h"
#include "settings/AppSettings.h"

namespace {

// One slot per kind below kNone, so kNone has no slot and every caller checks for it before
// indexing; the array is built on first use.
std::array<CString, static_cast<size_t>(ExportKind::kNone)>& Remembered() {
  static std::array<CString, static_cast<size_t>(ExportKind::kNone)> folders;
  return folders;
}

}  // namespace

CString ExportStartFolder(ExportKind kind, const CString& designPath) {
  if (kind != ExportKind::kNone) {
    const CString& last = Remembered()[static_cast<size_t>(kind)];
    // A remembered folder that has since been deleted is passed over rather than offered to the
    // dialog.
    if (!last.IsEmpty() && FolderExists(last)) return last;
  }
  if (!designPath.IsEmpty()) {
    const CString folder = GetPathFolder(designPath);
    if (!folder.IsEmpty() && FolderExists(folder)) return folder;
  }
  CString folder = GetAppSettings().m_designFolder;
  // GetDesignFolder is the last resort and is returned without checking that it exists.
  if (folder.IsEmpty() || !FolderExists(folder)) folder = GetDesignFolder();
  return folder;
}

void RememberExportFolder(ExportKind kind, const CString& chosenPath) {
  const CString folder = GetPathFolder(chosenPath);
  if (kind != ExportKind::kNone && !folder.IsEmpty()) Remembered()[static_cast<size_t>(kind)] = folder;
}

void ForgetExportFolders() {
  for (CString& folder : Remembered()) folder.Empty();
}
