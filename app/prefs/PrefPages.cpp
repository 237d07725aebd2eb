/*
 * Holds preference pages, each a CPropDlg that reads the application settings when built or
 * initialised and writes them back in Apply. They cover reopening the last design and the
 * recent-list size, the virtual screen percentage with maximum beads and image quality, ruler
 * units, status bar boxes, and PDF page size and zoom. The memory and PDF pages check each value
 * in turn. The first bad one shows a message, takes the focus and returns before anything is
 * stored. After storing, a page updates or repaints the frame parts it affects, but only when the
 * main frame exists.
 */
#include "app/prefs/PrefPages.h"

#include "app/MainFrm.h"
#include <cstdlib>

#include "app/bars/AppStatusBar.h"
#include "controls/DrawUtils.h"
#include "controls/RecentFiles.h"
#include "controls/RulerUnitCombo.h"
#include "core/FrameServices.h"
#include "core/Registry.h"
#include "core/TextUtils.h"
#include "lang/ids/shell.h"
#include "settings/AppSettings.h"
#include "view/TabView.h"

namespace {

// Null when there is no main frame, so callers must test the result.
CTabView* ActiveView() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->GetTabView() : nullptr;
}

// Widened before multiplying, so the pixel count of a large screen cannot overflow int.
long long ScreenArea() {
  return static_cast<long long>(::GetSystemMetrics(SM_CXSCREEN)) * ::GetSystemMetrics(SM_CYSCREEN);
}

// The single-precision 2.54 the page sizes are converted with.
constexpr double kInch = static_cast<double>(2.54f);

}  // namespace

// ---- Start-up ----

CStartupOpt::CStartupOpt(CWnd* parent) : CPropDlg(IDD_PREF_STARTUP, parent) {
  const CAppSettings& s = GetAppSettings();
  m_reload = s.m_reopenLastDesign ? 1 : 0;
  m_count = s.m_recentListSize;
}

void CStartupOpt::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_PREF_RECENT_SPIN, m_spin);
  DDX_Check(pDX, IDC_PREF_RELOAD, m_reload);
  DDX_Text(pDX, IDC_PREF_RECENT_COUNT, m_count);
  // A count outside 0 to kMaxRecentListSize makes UpdateData(TRUE) fail, and Apply then stores
  // nothing.
  DDV_MinMaxInt(pDX, m_count, 0, CAppSettings::kMaxRecentListSize);
}

BOOL CStartupOpt::OnInitDialog() {
  CPropDlg::OnInitDialog();
  m_spin.SetBase(10);
  m_spin.SetRange32(0, CAppSettings::kMaxRecentListSize);
  m_spin.SetPos32(m_count);
  m_spin.SetBuddy(GetDlgItem(IDC_PREF_RECENT_COUNT));
  return TRUE;
}

void CStartupOpt::Apply() {
  if (!UpdateData(TRUE)) return;
  CAppSettings& s = GetAppSettings();
  s.m_reopenLastDesign = m_reload ? 1 : 0;
  s.m_recentListSize = m_count;
  // The recent list is trimmed or widened at once, not only at the next start.
  if (CMainFrame* frame = GetMainFrame()) frame->GetRecentDesigns()->SetMaxCount(m_count);
}

// ---- Memory Usage ----

BEGIN_MESSAGE_MAP(CVirtualScreenSize, CPropDlg)
  ON_WM_HSCROLL()
  ON_EN_CHANGE(IDC_PREF_PERCENT, OnPercentChanged)
END_MESSAGE_MAP()

CVirtualScreenSize::CVirtualScreenSize(CWnd* parent)
    : CPropDlg(IDD_PREF_MEMORY, parent),
      m_text1(RGB(0, 0, 192)),
      m_text2(RGB(0, 0, 192)),
      m_maxBeads(false, false) {
  const CAppSettings& s = GetAppSettings();
  const long long area = ScreenArea();
  // The stored size is a pixel count shown as a percentage of the screen. On 1920 x 1080
  // (2,073,600 pixels), a stored 4,147,200 gives 200. A zero area gives 100.
  m_percent = area > 0 ? static_cast<int>(static_cast<long long>(s.GetVirtualScreenSize()) * 100 / area) : 100;
  m_quality = s.m_advancedImageQuality ? 1 : 0;
}

CString CVirtualScreenSize::KilobyteText(int percent) {
  // Integer steps: for 100, 104,857,600 / 100 = 1,048,576, / 1000 = 1048, × 4 = 4192, shown as "4
  // 192". A negative percent shows 0.
  const long long kb = (static_cast<long long>(percent) * 1048576 / 100 / 1000) * 4;
  return FormatGroupedNumber(static_cast<unsigned long long>(kb < 0 ? 0 : kb), ' ');
}

void CVirtualScreenSize::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_PREF_TEXT1, m_text1);
  DDX_Control(pDX, IDC_PREF_SLIDER, m_slider);
  DDX_Text(pDX, IDC_PREF_PERCENT, m_percent);
  DDX_Control(pDX, IDC_PREF_TEXT2, m_text2);
  DDX_Control(pDX, IDC_PREF_MAX_BEADS, m_maxBeads);
  DDX_Check(pDX, IDC_PREF_QUALITY, m_quality);
}

BOOL CVirtualScreenSize::OnInitDialog() {
  CPropDlg::OnInitDialog();
  m_slider.SetRange(kMinPercent, kMaxPercent);
  m_slider.SetPos(m_percent);
  m_slider.SetTicFreq(100);
  WriteControls();
  CString beads;
  beads.Format("%d", GetAppSettings().m_maxBeads);
  m_maxBeads.SetWindowText(beads);
  // Set only after the first fill, so the change notice from the initial UpdateData(FALSE) is
  // ignored.
  m_updating = true;
  return TRUE;
}

void CVirtualScreenSize::WriteControls() {
  // The flag is cleared while the edit is rewritten so OnPercentChanged does not reparse the text,
  // and its prior value is restored afterwards.
  const bool was = m_updating;
  m_updating = false;
  UpdateData(FALSE);
  ShowKilobytes();
  m_updating = was;
}

void CVirtualScreenSize::ShowKilobytes() { SetDlgItemText(IDC_PREF_KILOBYTES, KilobyteText(m_percent)); }

void CVirtualScreenSize::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // Only the slider's scrolling counts, and positions outside the percent range are ignored.
  if (!pScrollBar || pScrollBar->m_hWnd != m_slider.m_hWnd) return;
  const int pos = m_slider.GetPos();
  if (pos < kMinPercent || pos > kMaxPercent) return;
  m_percent = pos;
  WriteControls();
}

void CVirtualScreenSize::OnPercentChanged() {
  if (!m_updating) return;
  CString text;
  GetDlgItemText(IDC_PREF_PERCENT, text);
  // Text that is not a number reads as 0. The slider still moves, and the range is checked only in
  // Apply.
  m_percent = std::atoi(text);
  m_slider.SetPos(m_percent);
  ShowKilobytes();
}

void CVirtualScreenSize::Apply() {
  if (!UpdateData(TRUE)) return;
  // An out-of-range percent resets to 100 and focuses the edit. Maximum beads and quality are then
  // left unstored as well.
  if (m_percent < kMinPercent || m_percent > kMaxPercent) {
    CString message;
    message.Format(LoadResString(IDS_WRONG_MEMORY), m_percent, kMinPercent, kMaxPercent);
    AppMessageBox(message, kMbIconStop);
    m_percent = 100;
    m_slider.SetPos(m_percent);
    WriteControls();
    GetDlgItem(IDC_PREF_PERCENT)->SetFocus();
    return;
  }
  CString text;
  m_maxBeads.GetWindowText(text);
  // Text that is not a number reads as 0 and goes through the same range check.
  const long long beads = std::atoll(text);
  if (beads < CAppSettings::kMinMaxBeads || beads > CAppSettings::kMaxMaxBeads) {
    CString message;
    message.Format(LoadResString(IDS_WRONG_MAX_BEADS), CAppSettings::kMinMaxBeads, CAppSettings::kMaxMaxBeads);
    AppMessageBox(message, kMbIconStop);
    m_maxBeads.SetFocus();
    return;
  }
  CAppSettings& s = GetAppSettings();
  s.m_maxBeads = static_cast<int>(beads);
  // The inverse of the constructor: 200 percent on 1920 x 1080 stores 4,147,200. It is computed in
  // long long before narrowing.
  s.SetVirtualScreenSize(static_cast<int>(static_cast<long long>(m_percent) * ::GetSystemMetrics(SM_CYSCREEN) *
                                          ::GetSystemMetrics(SM_CXSCREEN) / 100));
  const BYTE quality = m_quality ? 1 : 0;
  // Compared before storing, so the view is repainted only when quality actually changed.
  const bool changed = quality != s.m_advancedImageQuality;
  s.m_advancedImageQuality = quality;
  CTabView* view = ActiveView();
  if (changed && view && view->GetPatternView()) view->Invalidate(TRUE);
}

// ---- Ruler bars metrics ----

CRulerMetricsDlg::CRulerMetricsDlg(CWnd* parent) : CPropDlg(IDD_PREF_RULER, parent) {}

BOOL CRulerMetricsDlg::OnInitDialog() {
  CPropDlg::OnInitDialog();
  int units = GetAppSettings().m_rulerUnits;
  // An out-of-range stored unit falls back to 1. Buttons are addressed as IDC_RULER_BEADS plus the
  // unit, so unit 2 checks the third button.
  if (units < 0 || units > 3) units = 1;
  CheckRadioButton(IDC_RULER_BEADS, IDC_RULER_MM, IDC_RULER_BEADS + units);
  return TRUE;
}

void CRulerMetricsDlg::Apply() {
  const int checked = GetCheckedRadioButton(IDC_RULER_BEADS, IDC_RULER_MM);
  // Returns 0 when no button is checked, and nothing changes.
  if (checked == 0) return;
  const int units = checked - IDC_RULER_BEADS;
  CAppSettings& s = GetAppSettings();
  // An unchanged unit leaves both rulers untouched.
  if (units == s.m_rulerUnits) return;
  s.m_rulerUnits = units;
  if (CTabView* view = ActiveView()) {
    view->GetHorzRuler().SetUnits(units);
    view->GetVertRuler().SetUnits(units);
  }
}

// ---- Status Bar Info ----

CStatusbarInfoDlg::CStatusbarInfoDlg(CWnd* parent) : CPropDlg(IDD_PREF_STATUSBAR, parent) {}

BOOL CStatusbarInfoDlg::OnInitDialog() {
  CPropDlg::OnInitDialog();
  const CAppSettings& s = GetAppSettings();
  CheckDlgButton(IDC_PREF_BEAD_COLOR, s.m_beadRealColorShown ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PREF_PATTERN_INFO, s.m_designInfoShown ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PREF_PALETTE_INFO, s.m_paletteInfoShown ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void CStatusbarInfoDlg::Apply() {
  CAppSettings& s = GetAppSettings();
  // Only a full check counts as 1. The status bar is repainted so the chosen boxes show at once.
  s.m_beadRealColorShown = IsDlgButtonChecked(IDC_PREF_BEAD_COLOR) == BST_CHECKED ? 1 : 0;
  s.m_designInfoShown = IsDlgButtonChecked(IDC_PREF_PATTERN_INFO) == BST_CHECKED ? 1 : 0;
  s.m_paletteInfoShown = IsDlgButtonChecked(IDC_PREF_PALETTE_INFO) == BST_CHECKED ? 1 : 0;
  if (CMainFrame* frame = GetMainFrame())
    if (CAppStatusBar* bar = frame->GetStatusBar()) bar->Invalidate(TRUE);
}

// ---- PDF page size ----

BEGIN_MESSAGE_MAP(CPDFPageSizeDlg, CPropDlg)
  ON_BN_CLICKED(IDC_PREF_BY_DEFAULT, OnByDefault)
  ON_CBN_SELCHANGE(IDC_PREF_FORMAT, OnFormatChanged)
END_MESSAGE_MAP()

CPDFPageSizeDlg::CPDFPageSizeDlg(CWnd* parent)
    : CPropDlg(IDD_PREF_PDF_PAGE, parent),
      m_text1(RGB(96, 64, 0)),
      m_zoomText(RGB(96, 64, 0)),
      m_height(3, static_cast<DWORD>(-1)),
      m_width(3, static_cast<DWORD>(-1)),
      m_zoomEdit(3, static_cast<DWORD>(-1)) {
  const CAppSettings& s = GetAppSettings();
  m_widthValue = s.m_pdfPageWidth;
  m_heightValue = s.m_pdfPageHeight;
  m_zoom = s.m_pdfZoom;
  m_pageFormat = s.m_pdfPageFormat;
}

void CPDFPageSizeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_PREF_TEXT1, m_text1);
  DDX_Control(pDX, IDC_PREF_ZOOM_TEXT, m_zoomText);
  DDX_Control(pDX, IDC_PREF_PAGE_HEIGHT, m_height);
  DDX_Control(pDX, IDC_PREF_PAGE_WIDTH, m_width);
  DDX_Control(pDX, IDC_PREF_ZOOM, m_zoomEdit);
  DDX_Control(pDX, IDC_PREF_UNITS, m_units);
  DDX_Control(pDX, IDC_PREF_FORMAT, m_format);
  // The page texts are read in Apply: a text that is not a number is a
  // wrong width or height, not a framework parse message.
  if (!pDX->m_bSaveAndValidate) {
    CString zoom;
    // Zoom shows with three decimals. On saving, non-numeric text reads as 0 and meets Apply's
    // zoom range check.
    zoom.Format("%.3f", m_zoom);
    m_zoomEdit.SetWindowText(zoom);
  } else {
    CString zoom;
    m_zoomEdit.GetWindowText(zoom);
    m_zoom = std::atof(zoom);
  }
}

// Any unit other than 1 or 2 selects the first item.
void CPDFPageSizeDlg::SetUnits(int units) { m_units.SetCurSel(units == 1 ? 1 : units == 2 ? 2 : 0); }

BOOL CPDFPageSizeDlg::OnInitDialog() {
  CPropDlg::OnInitDialog();
  const CAppSettings& s = GetAppSettings();
  FillRulerUnitCombo(&m_units);
  SetUnits(s.m_pdfPageUnits);
  m_width.SetWindowText(s.m_pdfPageWidthText);
  m_height.SetWindowText(s.m_pdfPageHeightText);
  for (const char* name : {"A2", "A3", "A4"}) m_format.AddString(name);
  // Formats 0 and 1 select A2 and A3, and any other value selects A4.
  m_format.SetCurSel(m_pageFormat == 0 ? 0 : m_pageFormat == 1 ? 1 : 2);
  CLogFont lf;
  lf.SetFaceName("Arial");
  lf.lfHeight = 16;
  m_text1.SetLogFont(lf);
  m_zoomText.SetLogFont(lf);
  return TRUE;
}

void CPDFPageSizeDlg::OnByDefault() {
  // Restores the defaults: zoom 100, the default page size with its units, and A4.
  m_zoom = 100.0;
  UpdateData(FALSE);
  int units = 0;
  CString width, height;
  GetDefaultPageSize(units, width, height);
  SetUnits(units);
  m_width.SetWindowText(width);
  m_height.SetWindowText(height);
  m_format.SetCurSel(2);
}

// Sizes derive from the default (A4) page. A2 doubles both sides, and A3 takes the A4 height as
// width and twice the A4 width as height. With 210 x 297, A3 is 297 x 420 and A2 is 420 x 594;
// other indexes keep A4.
void CPDFPageSizeDlg::FormatSizeTexts(int format, CString& widthText, CString& heightText) {
  int units = 0;
  CString w, h;
  GetDefaultPageSize(units, w, h);
  const double a4w = std::atof(w), a4h = std::atof(h);
  double width = a4w, height = a4h;
  if (format == 0) {
    width = 2 * a4w;
    height = 2 * a4h;
  } else if (format == 1) {
    width = a4h;
    height = 2 * a4w;
  }
  const char* f = IsRussianInterface() ? "%.0f" : "%.3f";
  widthText.Format(f, width);
  heightText.Format(f, height);
}

void CPDFPageSizeDlg::OnFormatChanged() {
  int units = 0;
  CString w, h;
  GetDefaultPageSize(units, w, h);
  // The units are reset to the default page's, since the derived texts are in those units.
  SetUnits(units);
  CString width, height;
  FormatSizeTexts(m_format.GetCurSel(), width, height);
  m_width.SetWindowText(width);
  m_height.SetWindowText(height);
}

void CPDFPageSizeDlg::Apply() {
  if (!UpdateData(TRUE)) return;
  CString widthText, heightText;
  m_width.GetWindowText(widthText);
  m_height.GetWindowText(heightText);
  const double width = std::atof(widthText);
  // Written as !(x > 0) so zero, negatives and NaN all fail. Non-numeric text reads as 0.
  if (!(width > 0)) {
    AppMessageBoxId(IDS_WRONG_PAGE_WIDTH, kMbIconStop);
    m_width.SetFocus();
    return;
  }
  const double height = std::atof(heightText);
  if (!(height > 0)) {
    AppMessageBoxId(IDS_WRONG_PAGE_HEIGHT, kMbIconStop);
    m_height.SetFocus();
    return;
  }
  if (m_zoom < CAppSettings::kMinPdfZoom || m_zoom > CAppSettings::kMaxPdfZoom) {
    CString message;
    message.Format(LoadResString(IDS_WRONG_ZOOM), CAppSettings::kMinPdfZoom, CAppSettings::kMaxPdfZoom);
    AppMessageBox(message, kMbIconStop);
    m_zoomEdit.SetFocus();
    return;
  }
  CAppSettings& s = GetAppSettings();
  const int units = m_units.GetCurSel();
  // A missing selection (-1) keeps the stored units.
  if (units >= 0 && units <= 2) s.m_pdfPageUnits = units;
  // Unit 1 divides by kInch and unit 2 takes a tenth first. For example, 21 under unit 1 and 210
  // under unit 2 both give about 8.27; unit 0 values pass unchanged.
  auto toInches = [&](double v) {
    if (s.m_pdfPageUnits == 1) return v / kInch;
    if (s.m_pdfPageUnits == 2) return v * 0.1 / kInch;
    return v;
  };
  s.m_pdfPageWidth = toInches(width);
  s.m_pdfPageHeight = toInches(height);
  // The typed texts are kept as well, so OnInitDialog shows them unchanged next time.
  s.m_pdfPageWidthText = widthText;
  s.m_pdfPageHeightText = heightText;
  s.m_pdfZoom = m_zoom;
  // The format is stored as the combo index, which OnInitDialog maps back.
  s.m_pdfPageFormat = m_format.GetCurSel();
}
