/*
 * Shows the recent designs as a popup list below the toolbar's Open button. Selecting an entry
 * shows that entry's thumbnail to the right of the list and its path on the main frame's status
 * bar. A click on an entry, or Enter, posts that entry's recent-design command to the owner and
 * closes the dialog. A low-level mouse hook posts a registered message when a button goes down
 * outside the dialog, and that message cancels the dialog. The hook and the window it reports to
 * are global to this file, so only one dialog at a time can use the hook.
 */
#include "app/RecentFileDlg.h"

#include "app/MainFrm.h"
#include "app/bars/AppStatusBar.h"
#include "controls/DrawUtils.h"
#include "controls/RecentFiles.h"
#include "core/FrameServices.h"
#include "image/Image.h"
#include "lang/ids/shell.h"
#include "platform/wnd/hooks.h"

// The message is registered by name, so every window that registers the same name gets the same
// number.
const UINT g_msgClickOut = RegisterWindowMessage("m_uiMsgClickOutWindow");

namespace {

HHOOK g_hook = nullptr;
HWND g_hookDialog = nullptr;

// The hook sees every mouse event on the desktop. Only a left or right button press outside the
// dialog's window rectangle posts the message, and each event is always passed on to the next
// hook.
LRESULT ClickOutProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code >= 0 && (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN) && g_hookDialog) {
    const auto* info = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    RECT r;
    if (::GetWindowRect(g_hookDialog, &r) && !::PtInRect(&r, info->pt))
      ::PostMessage(g_hookDialog, GetClickOutMessage(), 0, 0);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

}  // namespace

UINT GetClickOutMessage() { return g_msgClickOut; }

// The target is set before the check, so a second call while a hook exists only changes which
// dialog the hook reports to, and it answers false.
bool InstallClickOutHook(CWnd* dialog) {
  g_hookDialog = dialog ? dialog->m_hWnd : nullptr;
  if (g_hook) return false;
  g_hook = SetWindowsHookEx(WH_MOUSE_LL, ClickOutProc, nullptr, 0);
  return g_hook != nullptr;
}

void RemoveClickOutHook() {
  if (g_hook) UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_hookDialog = nullptr;
}

bool IsClickOutHookInstalled() { return g_hook != nullptr; }

BEGIN_MESSAGE_MAP(CRecentFileDlg, CDialog)
  ON_WM_PAINT()
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_PREF_LIST, OnItemChanged)
  ON_NOTIFY(NM_CLICK, IDC_PREF_LIST, OnItemClick)
  ON_REGISTERED_MESSAGE(g_msgClickOut, OnClickOut)
END_MESSAGE_MAP()

CRecentFileDlg::CRecentFileDlg(CRecentFiles* files, CPoint topLeft, CWnd* owner)
    : CDialog(IDD_RECENT_DESIGNS, owner), m_files(files), m_topLeft(topLeft), m_owner(owner) {}

// The dialog removes the hook only while the hook still reports to this dialog's window, so it
// does not remove a hook that another dialog installed.
CRecentFileDlg::~CRecentFileDlg() {
  if (IsClickOutHookInstalled() && g_hookDialog == m_hWnd) RemoveClickOutHook();
}

// The popup is moved up, then left, by exactly its overflow. For example, with the top-left corner
// at x = screenWidth − 10, the popup moves left by kWidth − 10. The left and top edges are not
// clamped.
CRect CRecentFileDlg::PlaceOnScreen(CPoint topLeft, int screenWidth, int screenHeight) {
  CRect r(topLeft.x, topLeft.y, topLeft.x + kWidth, topLeft.y + kHeight);
  if (r.bottom > screenHeight) r.OffsetRect(0, -(r.bottom - screenHeight));
  if (r.right > screenWidth) r.OffsetRect(-(r.right - screenWidth), 0);
  return r;
}

BOOL CRecentFileDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(IDC_PREF_LIST, this);
  CLogFont lf;
  lf.SetFaceName("MS Sans Serif");
  lf.lfHeight = 10;
  m_font.CreateFontIndirect(&lf);
  m_list.SetFont(&m_font);
  m_list.SetItemFont(&m_font);
  m_list.MoveWindow(0, 0, kListWidth, kHeight);
  m_list.InsertColumn(0, "", LVCFMT_LEFT, 100);
  m_list.SetBkColor(::GetSysColor(COLOR_BTNFACE));
  m_list.SetTextBkColor(::GetSysColor(COLOR_BTNFACE));
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_TRACKSELECT | LVS_EX_ONECLICKACTIVATE);
  const CRect place = PlaceOnScreen(m_topLeft, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  MoveWindow(place);
  // Each list row index equals the entry's index in m_files, and Confirm relies on this to turn
  // the selection into a command.
  for (int i = 0; i < m_files->GetCount(); ++i) m_list.InsertItem(i, m_files->GetItemText(i));
  // The first entry starts out selected, so Enter alone confirms it.
  if (m_files->GetCount() > 0) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  InstallClickOutHook(this);
  return TRUE;
}

void CRecentFileDlg::OnPaint() {
  CPaintDC dc(this);
  const CRect area(kListWidth, 0, kWidth, kHeight);
  dc.FillSolidRect(area, ::GetSysColor(COLOR_BTNFACE));
  const int sel = m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
  if (sel >= 0 && sel < m_files->GetCount()) {
    const CRecentFiles::Entry& e = m_files->GetEntry(sel);
    if (e.thumbnail) e.thumbnail->DrawFitCentred(&dc, area);
  }
  ShowSelectedPath();
}

void CRecentFileDlg::ShowSelectedPath() {
  const int sel = m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
  if (sel < 0 || sel >= m_files->GetCount()) return;
  if (CMainFrame* frame = GetMainFrame())
    if (CAppStatusBar* bar = frame->GetStatusBar()) bar->SetWindowText(m_files->GetEntry(sel).path);
}

void CRecentFileDlg::OnItemChanged(NMHDR*, LRESULT* pResult) {
  InvalidateRect(CRect(kListWidth, 0, kWidth, kHeight), FALSE);
  *pResult = 0;
}

void CRecentFileDlg::OnItemClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  Confirm();
}

void CRecentFileDlg::Confirm() {
  const int sel = m_list.GetNextItem(-1, LVNI_SELECTED);
  // The command is posted rather than sent, so it runs after the dialog has ended. With no
  // selection or no owner, nothing is posted. The command for row 2 is GetFirstCommand() + 2.
  if (sel >= 0 && m_owner) m_owner->PostMessage(WM_COMMAND, m_files->GetFirstCommand() + static_cast<UINT>(sel));
  RemoveClickOutHook();
  EndDialog(IDOK);
}

void CRecentFileDlg::OnOK() { Confirm(); }

void CRecentFileDlg::OnCancel() {
  RemoveClickOutHook();
  EndDialog(IDCANCEL);
}

// A click outside the dialog closes it just as Escape does.
LRESULT CRecentFileDlg::OnClickOut(WPARAM, LPARAM) {
  OnCancel();
  return 0;
}
