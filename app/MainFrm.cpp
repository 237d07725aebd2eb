// The main frame: creation, the splitter's layout, the caption, closing and
// the services it gives the lower levels. The command table is in
// MainFrmCommands.cpp.
#include "app/MainFrm.h"

#include "app/AboutDlg.h"
#include "app/App.h"
#include "app/FrameProgress.h"
#include "app/ViewDialogs.h"
#include "dialogs/PatternPreviewDlg.h"
#include "controls/3dColorStatic.h"
#include "core/FileUtils.h"
#include "lang/ids/base.h"
#include "lang/ids/shell.h"
#include "settings/AppSettings.h"
#include "settings/GridSettings.h"
#include "view/CtrlPane.h"
#include "view/TabView.h"

namespace {

// The frame's window class, registered as a copy of the framework's with the
// program's icon.
constexpr const char* kFrameClassName = kMainWindowClassName;

// The 24 x 24 icons of the toolbar buttons, in button order.
constexpr UINT kToolbarIcons[] = {IDI_TB_NEW,        IDI_TB_OPEN,        IDI_TB_SAVE,         IDI_TB_PDF,
                                  IDI_TB_PICTURE,    IDI_TB_PROPERTIES,  IDI_TB_SUMMARY,      IDI_TB_UNDO,
                                  IDI_TB_REDO,       IDI_TB_PARTIAL,     IDI_TB_ADJUST,       IDI_TB_COLOR_GROUP,
                                  IDI_TB_TEXT,       IDI_TB_USE_ONLY,    IDI_TB_REMOVE_SEPARATE, IDI_TB_PREVIEW,
                                  IDI_TB_INTERESTING, IDI_EFFECT_ROUND,  IDI_MAINFRAME,       IDI_TB_UPDATE,
                                  IDI_TB_DOWNLOAD,   IDI_TB_OTHER_PRODUCT};

// The preferences page index, shared through CMainFrame's static getter and setter, so it lasts
// for the whole process.
int g_preferencesPage = 0;
// Set in OnCreate and cleared by the destructor only while it still points at that frame.
CMainFrame* g_mainFrame = nullptr;

}  // namespace

CMainFrame* GetMainFrame() { return g_mainFrame; }

int CMainFrame::GetPreferencesPage() { return g_preferencesPage; }
void CMainFrame::SetPreferencesPage(int page) { g_preferencesPage = page; }

// ---- CFWSplitterWnd ----

void CFWSplitterWnd::RecalcLayout() {
  // After the splitter's own layout, the design view is shrunk to make room for the rulers: its
  // top moves down by the horizontal ruler's thickness, and its left moves right by the vertical
  // ruler's thickness minus 2. The horizontal ruler then spans 0..r.right with a height of
  // thickness + 2, and its corner button sits 8 x 13 at the right end. The vertical ruler runs
  // from below the horizontal one to r.bottom. With rulers off, both are hidden and the view keeps
  // its full pane.
  CSplitterWnd::RecalcLayout();
  if (!m_frame) return;
  CTabView* view = m_frame->GetTabView();
  if (!view || !view->m_hWnd) return;
  CRulerBar& horz = view->GetHorzRuler();
  CRulerBar& vert = view->GetVertRuler();
  const bool rulers = IsRulerBarVisible();
  CRect r;
  view->GetWindowRect(&r);
  if (rulers) {
    r.top += horz.GetThickness();
    r.left += vert.GetThickness() - 2;
  }
  ScreenToClient(&r);
  view->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // Before the rulers have windows, only the view is moved.
  if (!horz.m_hWnd || !vert.m_hWnd) return;
  if (rulers) {
    const int thick = horz.GetThickness();
    if (!horz.IsWindowVisible()) horz.ShowWindow(SW_SHOWNA);
    horz.SetWindowPos(nullptr, 0, 0, r.right, thick + 2, SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* corner = horz.GetCornerButton())
      corner->SetWindowPos(nullptr, r.right - 8, 3, 8, 13, SWP_NOZORDER | SWP_NOACTIVATE);
    if (!vert.IsWindowVisible()) vert.ShowWindow(SW_SHOWNA);
    vert.SetWindowPos(nullptr, 0, thick + 2, vert.GetThickness(), r.bottom - (thick + 2),
                      SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    horz.ShowWindow(SW_HIDE);
    vert.ShowWindow(SW_HIDE);
  }
}

// Width for column 0: frame client width + 5 minus the pane's ideal width. For example, 1600 - 300
// + 5 gives 1305. When the pane is shorter than its ideal height, a further SM_CYHSCROLL + 2 is
// taken off. Without a pane, CCtrlPane::kIdealWidth is used.
int CFWSplitterWnd::GetFittedWidth() const {
  if (!m_frame) return 0;
  CRect client;
  m_frame->GetClientRect(&client);
  CCtrlPane* pane = m_frame->GetCtrlPane();
  CSize ideal(CCtrlPane::kIdealWidth, 0);
  if (pane) pane->GetIdealSize(ideal);
  int width = client.Width() + 5 - ideal.cx;
  if (pane && pane->m_hWnd) {
    CRect paneClient;
    pane->GetClientRect(&paneClient);
    if (paneClient.Height() < ideal.cy) width -= ::GetSystemMetrics(SM_CYHSCROLL) + 2;
  }
  return width;
}

// Does nothing until the splitter window exists; the minimum width is 0.
void CFWSplitterWnd::FitPanes() {
  if (!m_hWnd) return;
  SetColumnInfo(0, GetFittedWidth(), 0);
  RecalcLayout();
}

// The second pass measures the pane after the first pass has resized it, so the height-based
// deduction in GetFittedWidth follows the new layout.
void CFWSplitterWnd::RefitPanes() {
  FitPanes();
  FitPanes();
}

// ---- CMainFrame ----

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

CMainFrame::CMainFrame()
    : m_recentDesigns("RecentDesignMenu26Sept2016", ID_RECENT_DESIGN_FIRST, 16),
      m_recentPictures(20100, "RecentOriginalMenu01Oct2017", 16),
      m_recentPalettes(20200, "RecentPaletteMenu01Oct2017", 16) {}

// Ends a running progress, which also restores a wait cursor begun by Begin. The globals are
// cleared only if this frame is the one registered.
CMainFrame::~CMainFrame() {
  if (m_progress) End();
  m_toolbarImages.reset();
  if (g_mainFrame == this) {
    g_mainFrame = nullptr;
    SetMainWindowHandle(nullptr);
  }
}

// Copies the framework's window class under kFrameClassName with the program icon taken from the
// resource handle. An existing registration is reused. If neither lookup nor registration
// succeeds, the framework's class stays in use. The style is then replaced outright.
BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
  WNDCLASS wc{};
  if (cs.lpszClass && ::GetClassInfo(AfxGetInstanceHandle(), cs.lpszClass, &wc)) {
    WNDCLASS mine = wc;
    mine.lpszClassName = kFrameClassName;
    mine.hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_MAINFRAME));
    WNDCLASS existing{};
    if (::GetClassInfo(AfxGetInstanceHandle(), kFrameClassName, &existing) || AfxRegisterClass(&mine))
      cs.lpszClass = kFrameClassName;
  }
  cs.style = WS_OVERLAPPEDWINDOW | WS_MAXIMIZE | FWS_ADDTOTITLE;
  return TRUE;
}

// The global and the window handle are set first, so lower levels can find the frame during the
// rest of creation. Drop-down arrows are added to the open-design and bead-effect buttons only
// when the recent list size is non-zero. Hidden bars are toggled through posted commands, so their
// normal handlers run after creation finishes.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  g_mainFrame = this;
  SetMainWindowHandle(m_hWnd);
  // The start-up splash fades and closes itself.
  CAboutDlg::ShowSplash(this);
  if (!CreateToolbar()) return -1;
  m_recentDesigns.Load();
  // The size the user chose in the preferences, from the start.
  m_recentDesigns.SetMaxCount(GetAppSettings().m_recentListSize);
  m_recentPictures.Load();
  m_recentPalettes.Load();
  if (GetAppSettings().m_recentListSize != 0) {
    CToolBarCtrl& ctrl = GetToolbar().GetToolBarCtrl();
    ctrl.SetExtendedStyle(ctrl.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    for (UINT command : {static_cast<UINT>(ID_FILE_OPEN_DESIGN), static_cast<UINT>(ID_BEAD_EFFECT)}) {
      const int index = m_toolbar.CommandToIndex(command);
      if (index >= 0) m_toolbar.SetButtonStyle(index, m_toolbar.GetButtonStyle(index) | TBBS_DROPDOWN);
    }
  } else {
    CToolBarCtrl& ctrl = GetToolbar().GetToolBarCtrl();
    ctrl.SetExtendedStyle(ctrl.GetExtendedStyle() & ~TBSTYLE_EX_DRAWDDARROWS);
  }
  m_toolbar.CreateZoomCombo();
  m_toolbar.LoadEffectIcons(m_toolbarImages.get());
  if (!CreateStatusBar()) return -1;
  const CAppSettings& settings = GetAppSettings();
  if (!settings.m_toolbarShown) PostMessage(WM_COMMAND, ID_VIEW_TOOLBAR_BAR);
  if (!settings.m_statusBarShown) PostMessage(WM_COMMAND, ID_VIEW_STATUS_BAR_BAR);
  m_titleTimer = SetTimer(kTitleTimer, kTitlePeriod, nullptr);
  return 0;
}

bool CMainFrame::CreateToolbar() {
  // Each icon comes from the resource handle and is copied into the image list, so its handle is
  // destroyed right away. Buttons are the icon size plus 8 by 6 pixels of padding.
  if (!m_toolbar.CreateEx(this, TBSTYLE_FLAT, 0x50002810, CRect(0, 0, 0, 0), ID_VIEW_TOOLBAR_BAR) ||
      !m_toolbar.LoadToolBarResource(IDR_MAINFRAME))
    return false;
  m_toolbarImages = std::make_unique<CImageList>();
  if (!m_toolbarImages->Create(24, 24, ILC_COLOR24 | ILC_MASK, 0, 1)) return false;
  for (UINT id : kToolbarIcons) {
    HICON icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    m_toolbarImages->Add(icon);
    if (icon) ::DestroyIcon(icon);
  }
  m_toolbar.GetToolBarCtrl().SetImageList(m_toolbarImages.get());
  m_toolbar.SetSizes(CSize(24 + 8, 24 + 6), CSize(24, 24));
  return true;
}

bool CMainFrame::CreateStatusBar() {
  // The status bar has three panes: the message pane, then the design and palette indicators.
  static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_DESIGN, ID_INDICATOR_PALETTE};
  return m_statusBar.Create(this, 0x50008200, ID_VIEW_STATUS_BAR_BAR) && m_statusBar.SetIndicators(indicators, 3);
}

// A one-row, two-column static splitter. The view starts at the screen width minus kPaneWidth and
// the control pane at kPaneWidth; FitPanes corrects these sizes later. If either view fails, the
// splitter is destroyed and frame creation fails. On success, the pane and the view are wired to
// each other, the view gets the frame as progress host and service provider, and the rulers become
// children of the splitter, so its RecalcLayout places them.
BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_splitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  const int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
  if (!m_splitter.CreateView(0, 0, RUNTIME_CLASS(CTabView), CSize(w - kPaneWidth, h), pContext) ||
      !m_splitter.CreateView(0, 1, RUNTIME_CLASS(CCtrlPane), CSize(kPaneWidth, h), pContext)) {
    m_splitter.DestroyWindow();
    return FALSE;
  }
  m_splitter.SetFrame(this);
  CTabView* view = GetTabView();
  CCtrlPane* pane = GetCtrlPane();
  if (pane) {
    pane->SetDesignView(view);
    pane->SetPaneFitter(&m_splitter);
  }
  if (view) {
    view->SetProgressHost(this);
    view->SetFrameServices(this);
    view->SetToolSource(pane);
    view->GetHorzRuler().Create(&m_splitter, &m_splitter);
    view->GetVertRuler().Create(&m_splitter, &m_splitter);
  }
  return TRUE;
}

// Null before the splitter exists, or when pane 0,0 is not a CTabView.
CTabView* CMainFrame::GetTabView() {
  if (!m_splitter.m_hWnd) return nullptr;
  return dynamic_cast<CTabView*>(m_splitter.GetPane(0, 0));
}

CCtrlPane* CMainFrame::GetCtrlPane() {
  if (!m_splitter.m_hWnd) return nullptr;
  return dynamic_cast<CCtrlPane*>(m_splitter.GetPane(0, 1));
}

// The title timer and the view's tool windows go before the child windows are destroyed.
void CMainFrame::OnDestroy() {
  if (m_titleTimer) KillTimer(m_titleTimer);
  m_titleTimer = 0;
  CloseViewToolWindows(GetTabView());
  // The previews have no owner: they would outlive the main window.
  CCurrentPatternViewDlg::CloseAll();
  // The view and the pane go with the splitter, in no set order: neither
  // may reach the other after this.
  if (CTabView* view = GetTabView()) view->SetToolSource(nullptr);
  if (CCtrlPane* pane = GetCtrlPane()) pane->SetDesignView(nullptr);
  CFrameWnd::OnDestroy();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  // The control pane keeps its width when the window changes size; the
  // design view takes the rest.
  if (nType != SIZE_MINIMIZED && m_splitter.m_hWnd && GetCtrlPane()) m_splitter.FitPanes();
}

// ---- Temporary files ----

void CMainFrame::AddTempFile(const char* path) { m_tempFiles.emplace_back(path ? path : ""); }

void CMainFrame::DeleteTempFiles() {
  for (const CString& path : m_tempFiles) RemoveFile(path);
}

// ---- The caption ----

CString CMainFrame::GetDesignName() {
  // The name is chosen in this order: the design's title when it has beads and a non-empty title,
  // then the file title of its path, then IDS_UNTITLED. GetPattern's result is used without a null
  // check.
  CTabView* view = GetTabView();
  CString name;
  if (view) {
    CPattern* design = view->GetPattern();
    CString path;
    if (design->HasBeads() && !design->m_title.IsEmpty()) {
      name = design->m_title;
    } else if (design->GetFilePath(path)) {
      GetFileTitleFromPath(path, name);
    } else {
      name = LoadResString(IDS_UNTITLED);
    }
  } else {
    name = LoadResString(IDS_UNTITLED);
  }
  // A pack without an untitled name: the framework's own ("Untitled").
  if (name.IsEmpty()) name = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
  return name;
}

// Produces "App title - design name", with " ***" appended while the design is modified. It is
// compared with both the remembered caption and the live window text, so a caption changed
// elsewhere is set back.
void CMainFrame::RefreshFrameTitle() {
  CString caption;
  caption.Format("%s - %s", LoadResString(IDS_APP_TITLE).GetString(), GetDesignName().GetString());
  CTabView* view = GetTabView();
  if (view && view->GetPattern()->IsModified()) caption += " ***";
  CString shown;
  GetWindowText(shown);
  // Set only on a change, so the window is not repainted every 3 seconds.
  if (caption == m_lastCaption && caption == shown) return;
  m_lastCaption = caption;
  SetWindowText(caption);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  // Only the title timer is handled here; any other timer goes to the base class.
  if (m_titleTimer != 0 && nIDEvent == m_titleTimer) {
    RefreshFrameTitle();
    return;
  }
  CFrameWnd::OnTimer(nIDEvent);
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) {
  return CFrameWnd::OnCopyData(pWnd, pCopyDataStruct);
}

// ---- Save prompt and close ----

bool CMainFrame::PromptSaveModified() {
  // True means the caller may continue. No discards the changes, Cancel stops, and Yes continues
  // only if the save succeeded.
  CTabView* view = GetTabView();
  if (!view || !view->GetPattern()->IsModified()) return true;
  const int answer = AppMessageBoxId(IDS_SAVE_PROMPT, kMbYesNoCancelQuestion);
  if (answer == IDCANCEL) return false;
  if (answer == IDYES) {
    // A design that was not saved (a failed save, a cancelled Save As)
    // stops the command: the work stays.
    return view->OnFileSave();
  }
  return true;
}

// A cancelled prompt returns before anything is saved. Otherwise the recent lists, column widths
// and settings are written, and the bar visibility is read while those windows still exist, all
// before the base class destroys the frame.
void CMainFrame::OnClose() {
  CloseViewToolWindows(GetTabView());
  if (!PromptSaveModified()) return;
  m_recentDesigns.Save();
  m_recentPictures.Save();
  m_recentPalettes.Save();
  if (CCtrlPane* pane = GetCtrlPane()) pane->StoreColumnWidths();
  DeleteTempFiles();
  CAppSettings& settings = GetAppSettings();
  settings.m_toolbarShown = (m_toolbar.m_hWnd && m_toolbar.IsWindowVisible()) ? 1 : 0;
  settings.m_statusBarShown = (m_statusBar.m_hWnd && m_statusBar.IsWindowVisible()) ? 1 : 0;
  settings.Save();
  GetGridSettings().SaveGridSettings();
  CFrameWnd::OnClose();
}

// ---- The status texts and the close box ----

void CMainFrame::ResetStatusTexts() {
  // Invalidates without erasing, so the bar repaints with the cleared texts.
  m_statusText1.Empty();
  m_statusText2.Empty();
  if (m_statusBar.m_hWnd) m_statusBar.Invalidate(FALSE);
}

// Only the system menu's Close item is greyed or re-enabled.
void CMainFrame::EnableClose(bool enable) {
  if (CMenu* menu = GetSystemMenu(FALSE))
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

// ---- IProgressHost ----

IStatusProgressDisplay* CMainFrame::CreateProgressDisplay(int total, const CString* caption, bool simple) {
  // Null when the status bar has no window.
  return CreateStatusBarProgress(GetStatusBar(), total, caption, simple);
}

// ---- IProgress ----

void CMainFrame::Begin(int total, const char* caption) {
  // A new run replaces one still running.
  m_progress.reset();
  // The frame itself is the progress host. The wait cursor is started once, however many Begin
  // calls overlap.
  m_progress = std::make_unique<CStatusProgress>(static_cast<IProgressHost*>(this), total, caption, true);
  if (!m_cursorWaiting) {
    BeginWaitCursor();
    m_cursorWaiting = true;
  }
}

// The cursor is restored only if this frame started it.
void CMainFrame::End() {
  m_progress.reset();
  if (m_cursorWaiting) {
    EndWaitCursor();
    m_cursorWaiting = false;
  }
}

// Reports outside a Begin/End run are ignored.
void CMainFrame::SetPos(int position) {
  if (m_progress) m_progress->SetPos(position);
}

// ---- The main menu ----

HMENU CMainFrame::BuildMainMenu() {
  // Returns null if the menu resource fails to load; SetupMainFrame then leaves the menu alone.
  // The image list is deleted before it is recreated, so repeated builds start fresh. If its
  // creation fails, the menu is still returned, without toolbar icons.
  if (!m_mainMenu.LoadResourceMenu(IDR_MAINFRAME)) return nullptr;
  // The bead effects keep their radio marks: they get no pictures here.
  static const UINT toolbars[] = {IDR_MAINFRAME, IDR_MENU_ICONS};
  m_mainMenu.LoadToolbars(toolbars, 2);
  m_menuImages.DeleteImageList();
  if (m_menuImages.Create(IDR_MAINFRAME, 16, 1, ::GetSysColor(COLOR_BTNFACE)))
    m_mainMenu.AddToolbarIcons(IDR_MAINFRAME, &m_menuImages);
  // The drop-downs keep their 16 x 15 layout.
  m_mainMenu.SetIconSize(16, 15);
  return m_mainMenu.m_hMenu;
}
