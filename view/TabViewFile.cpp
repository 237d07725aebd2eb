// CTabView's file operations: opening, importing and saving designs, the
// palette and picture exports and the clipboard copy. The work is done by
// ReadDesignForView (designfile/DesignRead.h) and the functions of
// DesignIO.h and BeadedImageExport.h over the view's design, palette and
// pictures; the view takes over what was read only when everything
// succeeded.
#include <cstring>

#include "controls/CommandName.h"
#include "controls/RecentFiles.h"
#include "controls/ExportFolder.h"
#include "controls/ShellOpen.h"
#include "core/DialogServices.h"
#include "core/FileUtils.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "core/Registry.h"
#include "design/CommonUndo.h"
#include "designfile/DesignRead.h"
#include "image/ImageView.h"
#include "lang/ids/designfile.h"
#include "lang/ids/file.h"
#include "palette/PaletteXml.h"
#include "settings/AppSettings.h"
#include "settings/GraphicOutput.h"
#include "view/BeadedImageExport.h"
#include "view/DesignIO.h"
#include "view/FramePorts.h"
#include "view/PreViewFileDlg.h"
#include "view/TabView.h"

namespace {

// Posted to the main window as a WM_COMMAND identifier when a design read in an older form must be
// written back. Because it is posted rather than sent, the command runs only after TakeOverDesign
// and OpenDesignFile have returned.
constexpr UINT kSaveCommand = 32002;

// Each of these three helpers accepts a null services pointer. The getters then give null and
// AddTempFile does nothing, so callers only need to check the pointer that comes back.
CRecentFiles* RecentDesigns(IFrameServices* services) {
  return services != nullptr ? services->GetRecentDesigns() : nullptr;
}

IProgress* ReadProgress(IFrameServices* services) { return services != nullptr ? services->GetReadProgress() : nullptr; }

void AddTempFile(IFrameServices* services, const CString& path) {
  if (services != nullptr) services->AddTempFile(path);
}

// A written file opens with the desktop's program, or its place is told.
void ShellOpen(CWnd* owner, const CString& path) { OpenWrittenFile(owner != nullptr ? owner->m_hWnd : nullptr, path); }

}  // namespace

// ---- Opening ----

bool CTabView::OpenDesignFile(const char* path) {
  // A null path is treated as an empty one. The request is recorded before the read, so it stays
  // set even when the read fails.
  const CString given = path != nullptr ? path : "";
  m_lastOpenRequest = given;
  ClearLatestMarlowispDesignFileName();
  // The read fills a separate CDesignForView. m_design, the palette and the picture are replaced
  // only by TakeOverDesign after a kDesignOpenOk result, so a failed read leaves the current
  // design untouched.
  CDesignForView read;
  CString message;
  const int result = ReadDesignForView(given, read, message, &m_imageOwner, ReadProgress(m_frameServices));
  if (result != kDesignOpenOk) {
    // A file that failed to read leaves the recent list; a corrupt one
    // stays, so that it can be tried again.
    if (result == kDesignOpenFailed) {
      if (CRecentFiles* recent = RecentDesigns(m_frameServices)) recent->RemoveFile(given);
      // The remembered last design is forgotten only when it names the failed path. The comparison
      // ignores case.
      CAppSettings& settings = GetAppSettings();
      if (settings.m_lastDesign.CompareNoCase(given) == 0) settings.m_lastDesign.Empty();
    }
    AppMessageBox(message, kMbIconStop);
    // The view shows again what it holds: the design, or the hint lines
    // that start a new one or open another (also when the failure came
    // while the program was starting and the view was not yet painted).
    if (GetSafeHwnd()) Invalidate();
    return false;
  }
  TakeOverDesign(read, given);
  return true;
}

// The order matters. The edit history and the undo folder are cleared before the new design is
// copied in, so no undo step refers to the old design. The pattern view is dropped before
// OnPatternChanged. The recent-list entry is added only if a pattern view exists afterwards,
// because AddFile takes it.
void CTabView::TakeOverDesign(CDesignForView& read, const CString& path) {
  ClearEditHistory();
  m_design = *read.contents.design;
  m_design.m_pdfData = read.contents.design->m_pdfData;
  m_palette.CopyConstruct(*read.contents.palette);
  m_palettePath = read.contents.palettePath;
  // The picture file read with the design is registered with the frame as a temporary file. An
  // empty picture path registers nothing.
  if (!read.picturePath.IsEmpty()) AddTempFile(m_frameServices, read.picturePath);
  // release() hands the picture pointer over to SetOriginalView, so read no longer holds it.
  SetOriginalView(read.picture.release(), read.picturePath);
  if (m_frameServices != nullptr)
    if (CCommonUndo* undo = m_frameServices->GetUndoFolder()) undo->Clear();
  GetAppSettings().m_lastDesign = path;
  DropPatternView();
  SetZoomMode(1);
  OnPatternChanged(false);
  if (IViewToolSource* pane = GetToolSource()) pane->RefreshColorList();
  if (CRecentFiles* recent = RecentDesigns(m_frameServices))
    if (m_patternView != nullptr) recent->AddFile(path, *m_patternView, m_design.m_title);
  if (read.saveNow) {
    // Read in an older form: written back at once in the current one.
    if (CWnd* frame = AfxGetMainWnd()) frame->PostMessage(WM_COMMAND, kSaveCommand, 0);
  }
}

// The dialog starts in the folder of the design's own file, with that file's title as the name. A
// design without a file starts in the configured design folder, or the default one when none is
// set, with a unique name made from the design title. If that folder holds no designs and has a
// SAMPLES subfolder, the dialog starts there. The proposed name is passed only to the save dialog.
bool CTabView::ShowDesignFileDialog(CString& path, bool open) {
  CString folder, name, own;
  if (m_design.GetFilePath(own)) {
    folder = GetPathFolder(own);
    name = GetPathTitle(own);
  } else {
    folder = GetAppSettings().m_designFolder;
    if (folder.IsEmpty()) folder = GetDesignFolder();
    CString proposed;
    if (MakeUniqueDesignName(folder, proposed, m_design.m_title)) name = GetPathTitle(proposed);
    if (IsFolderWithoutDesigns(folder)) {
      CString samples = folder;
      // A separator is added only when missing, so "X/" and "X" both become "X/SAMPLES".
      if (samples.Right(1) != "/") samples += "/";
      samples += "SAMPLES";
      if (FolderExists(samples)) folder = samples;
    }
  }
  const CString filter = LoadResString(open ? IDS_DESIGN_FILTER_OPEN : IDS_DESIGN_FILTER_SAVE);
  // Open requires an existing file; Save asks before creating a new one.
  const DWORD flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_CREATEPROMPT);
  CPreViewDesignFileDlg dlg(open, kDesignExtension, open ? nullptr : name.GetString(), flags, filter, this);
  // lpstrInitialDir points into folder's buffer, so folder must stay unchanged and in scope until
  // DoModal returns. The same holds for the title and folder strings in the export dialogs below.
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return false;
  path = dlg.GetPathName();
  return true;
}

bool CTabView::ShowImportDialog(CString& path) {
  CPreViewDesignFileDlg dlg(TRUE, kImportedDesignExtension, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            LoadResString(IDS_IMPORT_FILTER), this);
  dlg.SetTitle(LoadResString(IDS_IMPORT_TITLE));
  if (dlg.DoModal() != IDOK) return false;
  path = dlg.GetPathName();
  return true;
}

void CTabView::OnFileOpen() {
  CString path;
  if (!ShowDesignFileDialog(path, true)) return;
  // The area uncovered by the closed dialog is repainted before the read, which may take a while,
  // begins.
  UpdateWindow();
  OpenDesignFile(path);
}

void CTabView::OnFileImport() {
  CString path;
  if (!ShowImportDialog(path)) return;
  UpdateWindow();
  OpenDesignFile(path);
}

bool CTabView::LoadOriginalImage(const char* path) {
  bool loaded = false;
  CImageView* view = nullptr;
  {
    CWaitCursor wait;
    // Success is reported through loaded as an out parameter. The wait cursor lasts only while the
    // view is built.
    view = new CImageView(&m_imageOwner, path, loaded, -1, ReadProgress(m_frameServices));
  }
  // The view is deleted if either failure sign is set, so only a valid view reaches
  // SetOriginalView.
  if (!loaded || !view->IsValid()) {
    delete view;
    CString text = LoadResString(IDS_FAILED_LOAD_IMAGE);
    text += "\n";
    text += path;
    AppMessageBox(text, kMbIconStop);
    return false;
  }
  view->SetFitToWindow(true, false);
  SetOriginalView(view, path);
  return true;
}

bool CTabView::LoadPaletteBlob(const BYTE* bytes, size_t size) {
  // If the bytes are rejected, nothing below runs. On success the colour counts are redone for the
  // new palette before the tool pane rebuilds its colour list.
  if (!m_palette.LoadPaletteFromBytes(bytes, size)) {
    AppMessageBoxId(IDS_LOAD_PALETTE_FAILED, kMbIconStop);
    return false;
  }
  CountUsedColors();
  if (IViewToolSource* pane = GetToolSource()) pane->RefreshColorList();
  return true;
}

// ---- Saving ----

bool CTabView::OnFileSave() {
  CString own;
  // A design that has a file is saved over it; otherwise Save As asks for a name. On this path the
  // editing-window refusal happens inside SaveDesignFile.
  if (m_design.GetFilePath(own)) return SaveDesignFile(own, true);
  return OnFileSaveAs();
}

bool CTabView::OnFileSaveAs() {
  // Refused before the file dialog, not after the user picked a name.
  if (RefuseSaveWhileEditing()) return false;
  CString path;
  if (!ShowDesignFileDialog(path, false)) return false;
  return SaveDesignFile(path, true);
}

bool CTabView::RefuseSaveWhileEditing() {
  // Returns true, after telling the user, when a save must stop. The first tool window with a live
  // window handle gives the name. The editing command's name is used only when no such caption was
  // found.
  if (!IsEditingWindowOpen()) return false;
  // The window is named by its caption, a modal one by its command.
  CString name;
  for (CWnd* window : m_toolWindows) {
    if (window && window->GetSafeHwnd()) {
      window->GetWindowText(name);
      break;
    }
  }
  if (name.IsEmpty() && m_editingCommand != 0) {
    name = GetCommandName(m_editingCommand);
    name.TrimRight('.');  // "Adjust colors..." is named without its dots
  }
  CString text;
  text.Format(LoadResString(IDS_SAVE_WHILE_WINDOW_OPEN), name.GetString());
  AppMessageBox(text, kMbIconStop);
  return true;
}

bool CTabView::SaveDesignFile(const CString& path, bool addToRecent) {
  // The design on screen is a change in progress (or tinted) while an
  // editing window is open: what the file would get is not the design.
  if (RefuseSaveWhileEditing()) return false;
  CString own;
  m_design.GetFilePath(own);
  // Another design's file (".txt" made ".qx", the ".qx" beside a ".fw")
  // is replaced only when the user says so.
  if (WouldReplaceOtherFile(path, own) && AppMessageBox(FormatReplaceQuestion(path), kMbYesNoQuestion) != IDYES)
    return false;
  // picturePath goes in as the current picture file and can come back changed. written receives
  // the path that was actually written, which the settings and the recent list then record instead
  // of path.
  CString picturePath = m_originalPath, written, message;
  const bool ok = SaveDesignForView(path, m_design, m_palette, m_palettePath, picturePath, m_originalView, written,
                                    message);
  if (ok) {
    if (picturePath != m_originalPath) {
      // The picture was stored from memory into a new file: kept for the
      // next saves, deleted at exit.
      m_originalPath = picturePath;
      AddTempFile(m_frameServices, picturePath);
    }
    // Only a save made with addToRecent updates the remembered last design and the recent list.
    if (addToRecent) {
      GetAppSettings().m_lastDesign = written;
      if (CRecentFiles* recent = RecentDesigns(m_frameServices))
        if (m_patternView != nullptr) recent->AddFile(written, *m_patternView, m_design.m_title);
    }
  } else {
    AppMessageBox(message, kMbIconStop);
  }
  OnPatternChanged(true);
  return ok;
}

// ---- Exports ----

void CTabView::SavePaletteAs() {
  CString folder, name;
  // The palette's own file gives the start folder and name only while that file still exists.
  // Otherwise the dialog opens with no name.
  if (!m_palettePath.IsEmpty() && FileExists(m_palettePath)) {
    folder = GetPathFolder(m_palettePath);
    name = GetPathFileName(m_palettePath);
  }
  CFileDialog dlg(FALSE, "pal", name.IsEmpty() ? nullptr : name.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  LoadResString(IDS_PALETTE_SAVE_FILTER), this);
  const CString title = LoadResString(IDS_SAVE_PALETTE_AS);
  dlg.m_ofn.lpstrTitle = title.GetString();
  if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return;
  CString path = dlg.GetPathName();
  const CString ext = GetPathExtension(path);
  // The extension reported by GetPathExtension is cut off and ".pal" is put in its place, whatever
  // the user typed.
  path = path.Left(path.GetLength() - ext.GetLength()) + ".pal";
  if (m_palette.SavePaletteAs(path)) {
    // The modified flag is cleared only after a successful write.
    m_palette.SetModified(false);
    return;
  }
  CString text = LoadResString(IDS_SAVE_PALETTE_FAILED);
  text += "\n";
  text += path;
  AppMessageBox(text, kMbIconStop);
}

CString CTabView::ExportFolder(int kind) const {
  CString own;
  m_design.GetFilePath(own);
  // kind arrives as an int cast from ExportKind and is cast back here.
  return ExportStartFolder(static_cast<ExportKind>(kind), own);
}

void CTabView::ExportPaletteXml(CWnd* owner) {
  // owner defaults to the view. It parents the dialog and the error box, and ShellOpen uses its
  // window handle.
  if (owner == nullptr) owner = this;
  CFileDialog dlg(FALSE, "xml", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LoadResString(IDS_XML_FILE_FILTER),
                  owner);
  const CString title = LoadResString(IDS_EXPORT_PALETTE_XML);
  dlg.m_ofn.lpstrTitle = title.GetString();
  const CString folder = ExportFolder(static_cast<int>(ExportKind::kPaletteXml));
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return;
  const CString path = dlg.GetPathName();
  // The folder is remembered as soon as the user confirms, before the export is tried, so a failed
  // export still changes the next start folder.
  RememberExportFolder(ExportKind::kPaletteXml, path);
  CPaletteXmlInfo info(false);
  GetProductTitle(info.software);
  GetBuildDateText(info.versionId);
  GetWebSiteLink(info.webLink);
  bool ok = false;
  {
    CWaitCursor wait;
    ok = m_palette.ExportXml(path, info);
  }
  if (ok)
    ShellOpen(owner, path);
  else
    AppMessageBoxId(IDS_COULD_NOT_SAVE_FILE, kMbIconStop, owner->GetSafeHwnd());
}

void CTabView::SaveOriginalImageAs() {
  // Nothing happens without a valid original picture.
  if (m_originalView == nullptr || !m_originalView->IsValid()) return;
  CGraphicOutputParams params;
  CPreViewImageFileDlg dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                           LoadResString(IDS_PICTURE_SAVE_FILTER), this, IDI_SAVE_DESIGN);
  // The output size starts at the picture's own width and height; the value the dialog returns is
  // what gets written.
  dlg.SetOutputSize(m_originalView->GetWidth(), m_originalView->GetHeight());
  // The filter preselected is the one matching the file type of a default CGraphicOutputParams.
  dlg.m_ofn.nFilterIndex = static_cast<DWORD>(CSelectExportBeadImageFileDlg::FilterForFileType(params.m_fileType));
  dlg.SetTitle(LoadResString(IDS_SAVE_ORIGINAL_AS));
  const CString folder = ExportFolder(static_cast<int>(ExportKind::kOriginalPicture));
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return;
  RememberExportFolder(ExportKind::kOriginalPicture, dlg.GetPathName());
  const int filter = static_cast<int>(dlg.m_ofn.nFilterIndex);
  // Only filter indexes 1 to 3 map to a file type. Any other choice ends without writing, although
  // the folder has already been remembered.
  if (filter < 1 || filter > 3) return;
  const int type = CSelectExportBeadImageFileDlg::FileTypeForFilter(filter);
  // The path's extension is made to match the chosen type.
  const CString path = WithTypeExtension(dlg.GetPathName(), type);
  const CSize size = dlg.GetOutputSize();
  if (SaveOriginalPicture(*m_originalView, m_originalPath, path, type, SIZE{size.cx, size.cy})) {
    ShellOpen(this, path);
    Invalidate();
    return;
  }
  CString text = LoadResString(IDS_SAVE_ORIGINAL_FAILED);
  text += "\n";
  text += path;
  AppMessageBox(text, kMbIconStop);
}

bool CTabView::ComposeBeadedImage(const CString& path, const CGraphicOutputParams& params) {
  // Returns false without a valid pattern view. Otherwise the colour counts are refreshed before
  // the palette is handed to the composer, and the symbol font and nominal size are taken from the
  // design.
  if (m_patternView == nullptr || !m_patternView->IsValid()) return false;
  CountUsedColors();
  LOGFONT symbols{};
  m_design.m_symbolSet.GetLogFont(symbols);
  double width = 0, height = 0;
  m_design.GetNominalSize(width, height);
  return ::ComposeBeadedImage(*m_patternView, width, height, m_palette, symbols, params, path);
}

void CTabView::ExportBeadedImage() {
  if (m_patternView == nullptr || !m_patternView->IsValid()) return;
  CGraphicOutputParams params;
  // params starts from the pattern view's pixel size and the design's column and row counts. The
  // dialog takes params by pointer, and m_fileType is read back from it after DoModal.
  params.m_outputWidth = m_patternView->GetWidth();
  params.m_outputHeight = m_patternView->GetHeight();
  params.m_columns = static_cast<int>(m_design.GetColumnCount());
  params.m_rows = static_cast<int>(m_design.GetRowCount());
  CSelectExportBeadImageFileDlg dlg(&params, nullptr, m_design.m_title, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                    LoadResString(IDS_PICTURE_SAVE_FILTER), this, IDI_EXPORT_BEAD_IMAGE);
  dlg.SetTitle(LoadResString(IDS_EXPORT_BEAD_IMAGE_AS));
  const CString folder = ExportFolder(static_cast<int>(ExportKind::kBeadedImage));
  dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return;
  RememberExportFolder(ExportKind::kBeadedImage, dlg.GetPathName());
  const CString path = WithTypeExtension(dlg.GetPathName(), params.m_fileType);
  // The main window is repainted before the wait cursor appears, so the area of the closed dialog
  // is not left blank while the image is composed.
  if (CWnd* frame = AfxGetMainWnd()) frame->UpdateWindow();
  bool ok = false;
  {
    CWaitCursor wait;
    ok = ComposeBeadedImage(path, params);
  }
  if (ok) {
    ShellOpen(this, path);
    return;
  }
  CString text;
  text.Format("%s\n%s", LoadResString(IDS_EXPORT_BEAD_IMAGE_FAILED).GetString(), path.GetString());
  AppMessageBox(text, kMbIconStop);
}

// Returns false without a pattern view; the && stops before the call.
bool CTabView::CopyPatternToClipboard() { return m_patternView != nullptr && m_patternView->CopyToClipboard(); }
