/*
 * Draws progress on the status bar: a painted caption, a gradient bar that reports whether its
 * picture changed, and a pacing helper that throttles synchronous repaints.
 * CreateStatusBarProgress builds a CStatusDisplay, which lays out an optional caption and then
 * either a plain common progress control or the gradient bar in the remaining client area. Each
 * SetPos report goes to the active bar, which returns true only when its filled extent changes;
 * CRepaintPace then calls UpdateWindow at once or leaves the invalid area for a later report or
 * the message loop. The colour setters reset the gradient's remembered state, so the next position
 * change repaints.
 */
#include "app/FrameProgress.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>

#include "app/bars/AppStatusBar.h"
#include "controls/DrawUtils.h"
#include "controls/MemDC.h"

namespace {
// Child ids on the status bar for the bar and its caption; CStatusDisplay creates at most one of
// each.
constexpr UINT kBarId = 7;
constexpr UINT kCaptionId = 8;
}  // namespace

// ---- CCaptionProgress ----

BEGIN_MESSAGE_MAP(CCaptionProgress, CStatic)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CCaptionProgress::~CCaptionProgress() {
  if (m_hWnd) DestroyWindow();
}

void CCaptionProgress::MakeFont(CFont& font) {
  CLogFont lf;
  lf.SetFaceName("Tahoma");
  lf.lfHeight = 14;
  font.CreateFontIndirect(&lf);
}

// The font is made on the first Create only, so a second Create reuses it. The text is kept in
// m_text because OnPaint draws it itself rather than relying on the static's default painting.
bool CCaptionProgress::Create(const CString& text, const CRect& rect, CWnd* parent, UINT id) {
  m_text = text;
  if (!m_font.m_hObject) MakeFont(m_font);
  return CStatic::Create(text, WS_CHILD | WS_VISIBLE, rect, parent, id) != FALSE;
}

// Background erasing is suppressed, so this fill is the only background. Text is drawn 3 pixels
// from the left and centred vertically: with a client height of 20 and a text height of 14 it
// starts at y = 3. It is clipped to the client rectangle.
void CCaptionProgress::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(r, ::GetSysColor(COLOR_BTNFACE));
  CFont* old = dc.SelectObject(&m_font);
  dc.SetTextColor(RGB(0, 0, 128));
  dc.SetBkColor(::GetSysColor(COLOR_BTNFACE));
  dc.SetBkMode(TRANSPARENT);
  const CSize size = dc.GetTextExtent(m_text);
  dc.ExtTextOut(3, (r.Height() - size.cy) / 2, ETO_CLIPPED, &r, m_text, nullptr);
  dc.SelectObject(old);
}

// ---- CGradientProgressCtrl ----

BEGIN_MESSAGE_MAP(CGradientProgressCtrl, CProgressCtrl)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGradientProgressCtrl::CGradientProgressCtrl() : m_background(::GetSysColor(COLOR_BTNFACE)) {}

CGradientProgressCtrl::~CGradientProgressCtrl() {
  if (m_hWnd) DestroyWindow();
}

// Resetting the position to the lower bound and m_drawn to -1 (the empty-face state) means that
// the next SetPos moving inside the range reports a change. Before the window exists, only the
// fields are stored.
void CGradientProgressCtrl::SetRange(int lower, int upper) {
  m_lower = lower;
  m_upper = upper;
  m_position = lower;
  m_drawn = -1;
  if (m_hWnd) {
    CProgressCtrl::SetRange32(lower, upper);
    Invalidate(FALSE);
  }
}

// The position is stored even when nothing is redrawn. True only when DrawnState at the current
// client width differs from the last reported state; without a window it always returns false,
// though the position is kept for later.
bool CGradientProgressCtrl::SetPos(int position) {
  if (position == m_position) return false;
  m_position = position;
  if (!m_hWnd) return false;
  CRect client;
  GetClientRect(&client);
  const int drawn = DrawnState(client.Width());
  if (drawn == m_drawn) return false;
  m_drawn = drawn;
  CProgressCtrl::SetPos(position);
  Invalidate(FALSE);
  return true;
}

void CGradientProgressCtrl::SetStartColor(COLORREF color) {
  if (color == m_start) return;
  m_start = color;
  // INT_MIN matches no DrawnState result (those run from -1 to the band count), so the next SetPos
  // with a new position reports a change.
  m_drawn = INT_MIN;  // told again by the next position
  if (m_hWnd) Invalidate(FALSE);
}

void CGradientProgressCtrl::SetEndColor(COLORREF color) {
  if (color == m_end) return;
  m_end = color;
  m_drawn = INT_MIN;
  if (m_hWnd) Invalidate(FALSE);
}

namespace {
// The bands of the gradient between two colours: one per unit of the
// largest component difference.
int GradientSteps(COLORREF start, COLORREF end) {
  // The largest per-channel difference; for example, from RGB(0,0,96) to RGB(0,0,255) it gives 159
  // bands. Equal colours give 0.
  return std::max({std::abs(GetRValue(end) - GetRValue(start)), std::abs(GetGValue(end) - GetGValue(start)),
                   std::abs(GetBValue(end) - GetBValue(start))});
}
}  // namespace

// Mirrors PaintBar's arithmetic without drawing. The filled width is position / upper * width, not
// measured from the lower bound. Example: width 159, 159 bands (band 1.0), upper 100, position 50
// gives filled 79, and the first band whose right edge exceeds 79 is t = 79, so the result is 80.
int CGradientProgressCtrl::DrawnState(int width) const {
  if (!(m_lower < m_position && m_position < m_upper)) return -1;
  const int steps = GradientSteps(m_start, m_end);
  if (steps == 0) return 0;
  // As PaintBar: bands up to and including the first whose right edge
  // passes the filled width.
  const int filled = static_cast<int>(static_cast<double>(m_position) / m_upper * width);
  const double band = static_cast<double>(width) / steps;
  for (int t = 0; t < steps; ++t)
    if (static_cast<int>((t + 1) * band) > filled) return t + 1;
  return steps;
}

// A position at either end of the range, or outside it, shows the plain face. Otherwise a white
// base is drawn, then bands are laid left to right. Drawing stops after the first band whose right
// edge passes the filled width, and the rest is painted in m_background. Heights are one pixel
// taller than the client area.
void CGradientProgressCtrl::PaintBar(CDC* dc, const CRect& client) {
  if (!(m_lower < m_position && m_position < m_upper)) {
    dc->FillSolidRect(client, ::GetSysColor(COLOR_BTNFACE));
    return;
  }
  const int width = client.Width();
  const int filled = static_cast<int>(static_cast<double>(m_position) / m_upper * width);
  dc->FillSolidRect(client, RGB(255, 255, 255));
  const int dr = GetRValue(m_end) - GetRValue(m_start);
  const int dg = GetGValue(m_end) - GetGValue(m_start);
  const int db = GetBValue(m_end) - GetBValue(m_start);
  const int steps = GradientSteps(m_start, m_end);
  if (steps == 0) return;
  const double band = static_cast<double>(width) / steps;
  for (int t = 0; t < steps; ++t) {
    const int left = static_cast<int>(t * band);
    const int right = static_cast<int>((t + 1) * band);
    // Integer division truncates toward zero. Because the band count equals the largest channel
    // difference, that channel moves by exactly one unit per band.
    const COLORREF c = RGB(GetRValue(m_start) + t * dr / steps, GetGValue(m_start) + t * dg / steps,
                           GetBValue(m_start) + t * db / steps);
    dc->FillSolidRect(client.left + left, client.top, right - left, client.Height() + 1, c);
    if (right > filled) {
      dc->FillSolidRect(client.left + right, client.top, width - right, client.Height() + 1, m_background);
      return;
    }
  }
}

// m_paints counts every WM_PAINT for GetPaintCount. The bar is drawn by PaintBar through the
// CMemDC built on the paint DC.
void CGradientProgressCtrl::OnPaint() {
  ++m_paints;
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC dc(&paint);
  PaintBar(&dc, client);
}

// ---- The displays ----

namespace {

// Paces the synchronous repaints of one progress window: a change is drawn
// at once when the last repaint is kProgressRepaintMs old (or the change is
// the end), else it stays invalid until a later report finds the time come,
// or the message loop draws it.
class CRepaintPace {
 public:
  // A report that changed the picture marks it pending. An end report (end == true) draws
  // immediately, ignoring the interval.
  void Changed(CWnd& window, bool end) {
    m_pending = true;
    Draw(window, end);
  }
  // A report that changed nothing: draws a change still waiting when due.
  // The clock is read on every 64th such report only.
  void Unchanged(CWnd& window) {
    // The unsigned counter may wrap without harm; only every 64th unchanged report with a change
    // still pending reaches Draw and the clock.
    if (m_pending && (++m_skipped & 63) == 0) Draw(window, false);
  }

 private:
  // Skips drawing only when it is not forced, an earlier draw happened, and fewer than
  // kProgressRepaintMs have passed. The very first change is therefore always drawn. UpdateWindow
  // paints the invalid region synchronously.
  void Draw(CWnd& window, bool now) {
    const auto time = std::chrono::steady_clock::now();
    if (!now && m_drawn && time - m_last < std::chrono::milliseconds(kProgressRepaintMs)) return;
    m_pending = false;
    m_drawn = true;
    m_last = time;
    window.UpdateWindow();
  }

  std::chrono::steady_clock::time_point m_last;
  bool m_drawn = false;
  bool m_pending = false;
  unsigned m_skipped = 0;
};

class CStatusDisplay : public IStatusProgressDisplay {
 public:
  // In simple mode a fixed 200-pixel caption is used only if the bar is wider than 270 pixels, and
  // the plain control takes the range 1..total, with an inner width of its area minus 2. Otherwise
  // the caption is measured in the caption font plus 7 pixels and kept only if more than 70 pixels
  // remain for the gradient bar, whose range is 0..total.
  CStatusDisplay(CWnd* bar, int total, const CString* caption, bool simple) : m_total(total) {
    CRect area;
    bar->GetClientRect(&area);
    if (simple) {
      if (caption && area.Width() > 270) {
        m_caption.Create(*caption, CRect(area.left, area.top, area.left + 200, area.bottom), bar, kCaptionId);
        m_caption.UpdateWindow();
        area.left += 200;
      }
      m_plain.Create(WS_CHILD | WS_VISIBLE, area, bar, kBarId);
      m_plain.SetRange32(1, total);
      m_plainInner = area.Width() - 2;
      m_simple = true;
      return;
    }
    if (caption) {
      CFont font;
      CCaptionProgress::MakeFont(font);
      CClientDC dc(nullptr);
      CFont* old = dc.SelectObject(&font);
      const int width = dc.GetTextExtent(*caption).cx + 7;
      dc.SelectObject(old);
      if (width + 70 < area.Width()) {
        m_caption.Create(*caption, CRect(area.left, area.top, area.left + width, area.bottom), bar, kCaptionId);
        m_caption.UpdateWindow();
        area.left += width;
      }
    }
    m_bar.Create(WS_CHILD | WS_VISIBLE, area, bar, kBarId);
    m_bar.SetRange(0, total);
  }
  // A position at or past total counts as the end, so the last state is drawn at once.
  void SetPos(int position) override {
    CWnd& window = m_simple ? static_cast<CWnd&>(m_plain) : static_cast<CWnd&>(m_bar);
    const bool changed = m_simple ? SetPlainPos(position) : m_bar.SetPos(position);
    if (changed) m_pace.Changed(window, position >= m_total);
    else m_pace.Unchanged(window);
  }
  void SetStartColor(COLORREF color) override { m_bar.SetStartColor(color); }
  void SetEndColor(COLORREF color) override { m_bar.SetEndColor(color); }

 private:
  // The plain bar (range 1 .. total) is told a position only when its
  // filled width changes.
  bool SetPlainPos(int position) {
    // 64-bit arithmetic keeps the product from overflowing. Example: total 101, inner width 198,
    // position 51 gives span 100 and filled (50 * 198) / 100 = 99. The position is clamped into
    // 1..total before it is sent.
    const long long span = static_cast<long long>(m_total) - 1;
    const int clamped = std::clamp(position, 1, std::max(1, m_total));
    const int filled = span > 0 ? static_cast<int>((clamped - 1LL) * m_plainInner / span) : 0;
    if (filled == m_plainFilled) return false;
    m_plainFilled = filled;
    m_plain.SetPos(clamped);
    return true;
  }

  CGradientProgressCtrl m_bar;
  CProgressCtrl m_plain;
  CCaptionProgress m_caption;
  CRepaintPace m_pace;
  int m_total;
  int m_plainInner = 0;
  int m_plainFilled = 0;
  bool m_simple = false;
};

}  // namespace

// Returns null when there is no status bar or its window does not exist. The display is allocated
// with new and handed to the caller, since nothing here keeps it.
IStatusProgressDisplay* CreateStatusBarProgress(CAppStatusBar* bar, int total, const CString* caption, bool simple) {
  if (!bar || !bar->m_hWnd) return nullptr;
  return new CStatusDisplay(bar, total, caption, simple);
}
