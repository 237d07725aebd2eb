/*
 * Adapts the main frame to the interface the new-design wizard calls through. Recent-file queries
 * copy the frame's lists into vectors, and additions go straight back into those lists. Status
 * text and the bead budget are forwarded to the frame and the app. Each file prompt builds a
 * preview dialog from resource filters and titles and runs it through RunFileDialog. Only the
 * picture-open prompt picks its own start folder when given none, falling back through
 * PictureStartFolder.
 */
#include "app/WizardFrameHost.h"

#include "app/App.h"
#include "app/MainFrm.h"
#include "controls/ExportFolder.h"
#include "controls/RecentFiles.h"
#include "core/PathUtils.h"
#include "core/FileUtils.h"
#include "lang/ids/file.h"
#include "lang/ids/shared.h"
#include "lang/ids/wizard.h"
#include "view/PreViewFileDlg.h"
#include "view/TabView.h"
#include "view/PreViewPaletteFileDlg.h"

namespace {

// Clears the output first, so it holds exactly the list's entries in the list's order.
void CopyPaths(const CRecentFileLst& list, std::vector<CString>& out) {
  out.clear();
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetAt(i));
}

// Runs a file dialog that starts in the folder (when one is given); true
// with the chosen path on OK.
bool RunFileDialog(CFileDialog& dialog, const CString& folder, CString& path) {
  // The dialog borrows the folder's buffer; the folder stays alive until DoModal returns because
  // both happen inside this call.
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  // An OK that yields an empty path is reported the same as a cancel.
  return !path.IsEmpty();
}

}  // namespace

CWizardFrameHost::CWizardFrameHost(CMainFrame& frame)
    : CWizardViewHost(*frame.GetTabView(), frame.GetCtrlPane()), m_frame(frame) {}
CWizardFrameHost::~CWizardFrameHost() = default;

void CWizardFrameHost::GetRecentPictures(std::vector<CString>& out) { CopyPaths(*m_frame.GetRecentPictures(), out); }

void CWizardFrameHost::AddRecentPicture(const CString& path) { m_frame.GetRecentPictures()->AddFile(path.GetString()); }

void CWizardFrameHost::GetRecentPalettes(std::vector<CString>& out) { CopyPaths(*m_frame.GetRecentPalettes(), out); }

void CWizardFrameHost::AddRecentPalette(const CString& path) { m_frame.GetRecentPalettes()->AddFile(path.GetString()); }

void CWizardFrameHost::GetRecentDesigns(std::vector<CString>& out) {
  out.clear();
  const CRecentFiles& list = *m_frame.GetRecentDesigns();
  // Designs come from a differently typed list whose entries carry the path in a field.
  for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetEntry(i).path);
}

void CWizardFrameHost::SetStatusText(const CString& text) {
  // Does nothing while the frame has no window, so calls before creation or after destruction have
  // no effect.
  if (m_frame.GetSafeHwnd()) m_frame.SetMessageText(text.GetString());
}

unsigned long long CWizardFrameHost::GetMaxBeadCount() {
  const CApp* app = GetApp();
  const int maximum = app ? app->GetMaxBeadCount() : 0;
  // A missing app and any maximum of zero or below both give 0, so a negative int is never
  // converted into a huge unsigned count.
  return maximum > 0 ? static_cast<unsigned long long>(maximum) : 0;
}

bool CWizardFrameHost::AskPictureToOpen(CWnd* parent, const CString& folder, CString& path) {
  CPreViewImageFileDlg dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                              LoadResString(IDS_WIZ_PICTURE_FILTER), parent, IDI_WIZ_PICTURE_FILE);
  dialog.SetTitle(LoadResString(IDS_WIZ_PICTURE_TITLE));
  // An empty folder hands the choice to PictureStartFolder; the ternary's temporary CString lives
  // until RunFileDialog returns.
  return RunFileDialog(dialog, folder.IsEmpty() ? PictureStartFolder() : folder, path);
}

CString CWizardFrameHost::PictureStartFolder() {
  // The folder of the last picture opened that still exists, else the
  // design's own folder, else the folder of the design dialogs.
  const CRecentFileLst& pictures = *m_frame.GetRecentPictures();
  // Entries are tried in list order; the first whose folder is non-empty and still on disk wins.
  for (int i = 0; i < pictures.GetCount(); ++i) {
    const CString folder = GetPathFolder(pictures.GetAt(i));
    if (!folder.IsEmpty() && FolderExists(folder)) return folder;
  }
  CString own;
  if (CTabView* view = m_frame.GetTabView()) view->GetPattern()->GetFilePath(own);
  return ExportStartFolder(ExportKind::kNone, own);
}

bool CWizardFrameHost::AskPictureToSave(CWnd* parent, SIZE size, CString& path, int& filterIndex) {
  CPreViewImageFileDlg dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                              LoadResString(IDS_PICTURE_SAVE_FILTER), parent, IDI_WIZ_PICTURE_FILE);
  dialog.SetTitle(LoadResString(IDS_WIZ_PASTE_SAVE_TITLE));
  dialog.SetOutputSize(size.cx, size.cy);
  // Saving passes no folder, so the dialog keeps its own default start location.
  if (!RunFileDialog(dialog, CString(), path)) return false;
  // nFilterIndex is the 1-based index of the filter selected when OK was pressed, handed back so
  // the caller knows which entry was chosen.
  filterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
  return true;
}

bool CWizardFrameHost::AskPaletteToOpen(CWnd* parent, const CString& folder, const CString& picture, CString& path) {
  CPreViewPaletteFileDlg dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                                LoadResString(IDS_PALETTE_FILE_FILTER), parent, IDI_PALETTE_FILE);
  dialog.SetTitle(LoadResString(IDS_SELECT_PALETTE_FILE));
  // The palette preview gets the wizard's picture only when one is given.
  if (!picture.IsEmpty()) dialog.LoadOriginalImage(picture);
  dialog.SetProgressHost(GetProgressHost());
  return RunFileDialog(dialog, folder, path);
}

bool CWizardFrameHost::AskDesignToOpen(CWnd* parent, const CString& folder, CString& path) {
  // kDesignExtension is the default extension the dialog appends when the typed name has none.
  CPreViewDesignFileDlg dialog(TRUE, kDesignExtension, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                               LoadResString(IDS_DESIGN_FILTER_OPEN), parent);
  return RunFileDialog(dialog, folder, path);
}
