/*
 * Shows the "use only N colours" window over copies of the view's design and palette, and hands
 * the copies back only after OK. Run checks the view, snapshots the design and shows the window
 * modally. The colour list's check boxes reach OnUsageChanged, which sets the working palette's
 * in-use flags. Each Apply reduces the working copy again to the checked colours under the typed
 * limit and recounts it for the list and the count label. Only OK after at least one Apply returns
 * IDOK; Run then copies both working objects into the view, renumbers the symbols and records one
 * history step against the snapshot.
 */
#include "dialogs/ReduceColorsDlg.h"

#include <cctype>
#include <cstdlib>

#include "builder/ColorOps.h"
#include "core/FrameServices.h"
#include "lang/ids/shared.h"
#include "lang/ids/palette.h"
#include "lang/ids/shell.h"
#include "lang/ids/wholedesign.h"
#include "settings/AppSettings.h"
#include "view/TabView.h"

BEGIN_MESSAGE_MAP(CReduceColorsNumberDlg, CDialog)
  ON_BN_CLICKED(IDC_ONLY_APPLY, OnApply)
  ON_BN_CLICKED(IDC_ONLY_COLUMNS, OnColumns)
  ON_REGISTERED_MESSAGE(g_msgColorPaletteUsageChanged, OnUsageChanged)
END_MESSAGE_MAP()

CReduceColorsNumberDlg::CReduceColorsNumberDlg(CTabView* view, CWnd* parent)
    : CDialog(IsSmallScreen() ? IDD_USE_ONLY_COLORS_SMALL : IDD_USE_ONLY_COLORS, parent),
      m_view(view),
      m_working(*view->GetPattern()),
      m_workingPalette(*view->GetColorSet()) {}

CReduceColorsNumberDlg::~CReduceColorsNumberDlg() {
  if (m_icon) ::DestroyIcon(m_icon);
}

INT_PTR CReduceColorsNumberDlg::Run(CTabView* view, CWnd* frame) {
  // No view, a design without beads or another tool window already open all end at once as
  // IDCANCEL, so the caller changes nothing.
  if (!view || !view->GetPattern()->HasBeads() || view->IsToolDialogOpen()) return IDCANCEL;
  // The design before the window: RecordChanges diffs against it, so the whole reduction becomes
  // one history step.
  const CPattern kept(*view->GetPattern());
  CReduceColorsNumberDlg dialog(view, frame);
  const INT_PTR answer = dialog.DoModal();
  if (answer != IDOK) return answer;
  // The frame is painted at once, so the area the closed window covered is redrawn before the view
  // is updated.
  if (frame && frame->GetSafeHwnd()) frame->UpdateWindow();
  *view->GetPattern() = dialog.GetWorkingPattern();
  *view->GetColorSet() = dialog.GetWorkingPalette();
  view->SetPaletteModified();
  // The colours left are numbered again from the design's symbols, most
  // used first, as a new design is: no colour keeps the symbol it had among
  // more colours.
  view->GetColorSet()->AssignSymbolsByUsage(*view->GetPattern());
  // The order matters: usage counts first, then the view redraw, then the history step against the
  // snapshot.
  view->CountUsedColors();
  view->OnPatternChanged(true);
  view->RecordChanges(kept);
  if (IViewToolSource* pane = view->GetToolSource()) pane->RefreshColorList();
  return answer;
}

// Leading and trailing spaces are skipped. A sign, a non-digit after the number, 0, or anything
// above noLimit gives noLimit; so does an overflow, because strtoll then returns a value above
// noLimit. With noLimit 5000: "  250 " gives 250, "12a" gives 5000, "-5" gives 5000, "9000" gives
// 5000.
int CReduceColorsNumberDlg::ReadLimit(const CString& text, int noLimit) {
  const char* s = text.GetString();
  while (*s == ' ') ++s;
  // The cast to unsigned char keeps isdigit defined for characters above 127.
  if (!std::isdigit(static_cast<unsigned char>(*s))) return noLimit;
  char* end = nullptr;
  const long long value = std::strtoll(s, &end, 10);
  while (end && *end == ' ') ++end;
  if (!end || *end != '\0' || value <= 0 || value > noLimit) return noLimit;
  return static_cast<int>(value);
}

BOOL CReduceColorsNumberDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWaitCursor wait;
  m_apply.SubclassDlgItem(IDC_ONLY_APPLY, this);
  m_count.SubclassDlgItem(IDC_ONLY_COUNT, this);
  m_from.SubclassDlgItem(IDC_ONLY_FROM, this);
  m_noMore.SubclassDlgItem(IDC_ONLY_NO_MORE, this);
  m_list.SubclassDlgItem(IDC_ONLY_LIST, this);
  m_limit.SubclassDlgItem(IDC_ONLY_LIMIT, this);
  m_after.SubclassDlgItem(IDC_ONLY_AFTER, this);
  m_before.SubclassDlgItem(IDC_ONLY_BEFORE, this);
  CString text;
  // The colours in use after a recount (the recount itself answers beads).
  m_view->CountUsedColors();
  text.Format(LoadResString(IDS_ONLY_COLORS_NUMBER), static_cast<unsigned>(m_view->GetColorSet()->GetUsedCount()));
  m_count.SetText(text);
  m_list.Init();
  m_list.SetColorSet(&m_workingPalette, 1);
  CString from;
  // The template's own text is used as the format, with the usage column's title put into it.
  GetDlgItemText(IDC_ONLY_FROM, from);
  text.Format(from, LoadResString(IDS_COLUMN_USAGE).GetString());
  m_from.SetText(text);
  if (m_working.m_blank) m_working.RefreshBeadColors(m_workingPalette);
  m_before.SetPattern(&m_working, &m_workingPalette);
  m_after.SetPattern(&m_working, &m_workingPalette);
  m_apply.SetBitmap(IDB_APPLY_BUTTON, 16, 15, RGB(192, 192, 192));
  m_apply.SetIconTextSpacing(-4);
  m_icon = static_cast<HICON>(
      ::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_TB_USE_ONLY), IMAGE_ICON, 16, 16, 0));
  if (m_icon) SetIcon(m_icon, FALSE);
  return TRUE;
}

LRESULT CReduceColorsNumberDlg::OnUsageChanged(WPARAM index, LPARAM checked) {
  m_workingPalette.SetColorInUse(static_cast<int>(index), checked != 0);
  return 1;
}

void CReduceColorsNumberDlg::OnColumns() { m_list.OnColumns(); }

void CReduceColorsNumberDlg::OnApply() {
  // At least one colour must stay checked; the message box blocks the reduction and m_applied
  // keeps its value.
  if (m_workingPalette.GetCheckedCount() == 0) {
    AppMessageBoxId(IDS_ONLY_CHECK_ONE, kMbIconStop, GetSafeHwnd());
    return;
  }
  // Set before the reduction, so OK returns IDOK after any Apply, even one that left the colours
  // unchanged.
  m_applied = true;
  CString text;
  GetDlgItemText(IDC_ONLY_LIMIT, text);
  const int limit = ReadLimit(text, GetAppSettings().m_maxBeads);
  {
    CWaitCursor wait;
    const CString caption = LoadResString(IDS_ONLY_APPLYING);
    ReduceColors(m_working, m_workingPalette, limit, caption, m_view ? m_view->GetProgressHost() : nullptr);
    m_working.RefreshBeadColors(m_workingPalette);
  }
  m_after.SetPattern(&m_working, &m_workingPalette);
  // Recounts the working palette, so the list and the label below show the reduced usage.
  m_workingPalette.CountUsageQuick(m_working);
  m_list.SetColorSet(&m_workingPalette, 1);
  // The number of colours the working copy now uses.
  text.Format(LoadResString(IDS_ONLY_COLORS_NUMBER), static_cast<unsigned>(m_workingPalette.GetUsedCount()));
  m_count.SetText(text);
}

// Without an Apply there is nothing to hand over, so OK ends the same way as Cancel.
void CReduceColorsNumberDlg::OnOK() {
  EndDialog(m_applied ? IDOK : IDCANCEL);
}

void CReduceColorsNumberDlg::OnCancel() { EndDialog(IDCANCEL); }
