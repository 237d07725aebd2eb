// The rulers beside the design picture.
#include "view/RulerBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "controls/AdjustButton.h"
#include "controls/WindowUtils.h"
#include "image/ImageView.h"
#include "lang/ids/controls.h"
#include "lang/ids/view.h"
#include "view/FramePorts.h"

namespace {
constexpr UINT kCornerButtonId = 7;
constexpr UINT kRulerId = 77;
}  // namespace

// Unit 0 counts beads, 2 centimetres, 3 millimetres, and any other unit inches. For example, 2
// inches in unit 3 gives 50.8.
double RulerLength(int unit, double inches, int beads) {
  switch (unit) {
    case 0: return beads;
    case 2: return inches * 2.54;
    case 3: return inches * 25.4;
    default: return inches;
  }
}

// The scale s is pixels per unit. Label i sits at start + i*s, centred on that point, except the
// last, which ends there. For example, length 4 over 0..400 gives s = 100; a 6-pixel label "1"
// spans 97..103, and "4" ends at 400.
CRulerLayout LayoutRuler(bool horizontal, double length, int start, int end, int clipStart, int clipEnd,
                         int thickness, const std::function<SIZE(const char* text, bool smallFont)>& measure) {
  CRulerLayout layout;
  // A negative, zero or NaN length, or an empty pixel span, gives an empty layout.
  if (!(length > 0) || end <= start) return layout;
  clipStart = std::max(clipStart, start);
  clipEnd = std::min(clipEnd, end);
  if (clipEnd <= clipStart) return layout;
  layout.smallFont = length > 10;
  // A fractional length such as 3.5 gives n = 4. Only whole units get labels (i <= length), but
  // the ticks of the last partial unit are still laid out. Positions beyond the clip are dropped
  // by `tick`.
  const int n = static_cast<int>(std::ceil(length));
  const double s = (end - start) / length;
  // Half ticks appear only when one unit spans at least this many pixels, and quarter ticks only
  // when half a unit does.
  const double minimum = horizontal ? (n > 10 ? 12.0 : 7.5) : 10.0;
  if (!horizontal) {
    char widest[16];
    std::snprintf(widest, sizeof widest, "%d", n);
    // A vertical ruler turns its labels when the widest number, n, would not fit across the bar
    // with a pixel to spare on each side.
    layout.turned = measure(widest, layout.smallFont).cx > thickness - 2;
  }
  const auto tick = [&](double at, std::vector<int>& into) {
    if (at >= clipStart && at < clipEnd) into.push_back(static_cast<int>(at));
  };
  // Starting far below any position lets the first label always pass the spacing test.
  int previousEnd = INT_MIN / 2;
  for (int i = 1; i <= n; ++i) {
    const double p = start + i * s;
    if (i <= length) {
      char text[16];
      std::snprintf(text, sizeof text, "%d", i);
      const SIZE size = measure(text, layout.smallFont);
      const int along = horizontal || layout.turned ? size.cx : size.cy;
      const int across = horizontal || layout.turned ? size.cy : size.cx;
      const int pi = static_cast<int>(std::floor(p));
      const int first = i == n ? pi - along : pi - along / 2;
      // A label is kept only with more than 2 pixels after the previous one and only if it ends by
      // `end`. The spacing test runs before the clip test, so which labels appear does not change
      // as the view scrolls.
      if (first > previousEnd + 2 && first + along <= end) {
        previousEnd = first + along;
        // Only a label wholly in the part shown is drawn.
        if (first >= clipStart && first + along <= clipEnd) {
          CRulerLabel label;
          label.value = i;
          // Centres the label across the bar's thickness.
          const int a0 = (thickness - across) / 2;
          label.rect = horizontal ? RECT{first, a0, first + along, a0 + across}
                                  : RECT{a0, first, a0 + across, first + along};
          label.markAt = i == n ? first + along : first + along / 2;
          layout.labels.push_back(label);
        }
      }
    }
    // The half tick lies midway through unit i; the quarter ticks lie at its quarter and
    // three-quarter points.
    if (s >= minimum) tick(p - s / 2, layout.halfTicks);
    if (s / 2 >= minimum) {
      tick(p - s / 4, layout.quarterTicks);
      tick(p - 3 * s / 4, layout.quarterTicks);
    }
  }
  return layout;
}

BEGIN_MESSAGE_MAP(CRulerBar, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_COMMAND(kCornerButtonId, OnCornerButton)
END_MESSAGE_MAP()

CRulerBar::CRulerBar(int orientation, int thickness, int unit)
    : m_unit(unit), m_orientation(orientation), m_thickness(thickness) {}

// The tooltip and the corner button are destroyed and freed before the bar's own window.
CRulerBar::~CRulerBar() {
  if (m_tooltip) {
    if (m_tooltip->GetSafeHwnd()) m_tooltip->DestroyWindow();
    delete m_tooltip;
  }
  if (m_button) {
    if (m_button->GetSafeHwnd()) m_button->DestroyWindow();
    delete m_button;
  }
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CRulerBar::Create(CWnd* parent, IPaneFitter* fitter) {
  m_fitter = fitter;
  // Redrawing on either resize repaints the whole bar, since its labels depend on its length.
  m_className = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW));
  const RECT rect{0, 0, m_orientation == 0 ? 100 : m_thickness, m_orientation == 0 ? m_thickness : 100};
  if (!CWnd::Create(m_className, "", WS_CHILD | WS_VISIBLE, rect, parent, kRulerId)) return FALSE;
  // An escapement of 900 (tenths of a degree) rotates the turned fonts by 90 degrees. If any font
  // fails, Create fails.
  if (!m_fontSmall.CreateFont(11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma") ||
      !m_fontLarge.CreateFont(13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma") ||
      !m_fontSmallTurned.CreateFont(11, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma") ||
      !m_fontLargeTurned.CreateFont(13, 0, 900, 900, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"))
    return FALSE;
  // Only the horizontal bar gets the corner button and its tooltip.
  if (m_orientation == 0) {
    auto* button = new CAdjustButton(IDI_RULER_ADJUST, 8, 13);
    m_button = button;
    if (!button->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, RECT{0, 0, 13, 13}, this, kCornerButtonId))
      return FALSE;
    m_tooltip = new CToolTipCtrl();
    if (!m_tooltip->Create(this)) return FALSE;
    m_tooltip->AddTool(m_button, IDS_TIP_IDEAL_WIDTH);
    m_tooltip->Activate(TRUE);
  }
  return TRUE;
}

void CRulerBar::SetUnits(int unit) {
  if (unit == m_unit) return;
  m_unit = unit;
  if (GetSafeHwnd()) Invalidate(TRUE);
}

BOOL CRulerBar::PreTranslateMessage(MSG* msg) {
  // Mouse messages are relayed so the tooltip can show over the corner button.
  if (m_tooltip && m_tooltip->GetSafeHwnd()) m_tooltip->RelayEvent(msg);
  return CWnd::PreTranslateMessage(msg);
}

void CRulerBar::OnCornerButton() {
  // The main window refits its panes: the control pane gets its ideal width.
  if (m_fitter) m_fitter->RefitPanes();
}

// Erasing is skipped; Paint starts by drawing the gradient face itself.
BOOL CRulerBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CRulerBar::OnPaint() {
  CPaintDC dc(this);
  Paint(&dc);
}

void CRulerBar::Paint(CDC* dc) {
  ++m_paints;
  const bool horizontal = m_orientation == 0;
  DrawGradientFace(dc, this, 32, horizontal, 1);
  // Cleared first, so that an early return leaves no stale labels from the previous paint.
  m_layout = CRulerLayout();
  // The design picture as the view draws it (never the original picture,
  // which a design made from a picture also has).
  CImageView* view = m_subject ? m_subject->GetMeasuredPicture() : nullptr;
  if (!view) return;
  // The whole picture gives the scale; the part of it inside the view's
  // window (and the bar) is what the ruler shows.
  CRect drawn = view->GetDrawnRect();
  // The window the picture is measured against: the bar's view when set, else the picture's scroll
  // view.
  CWnd* owner = m_view ? m_view : view->GetScrollView();
  CRect client;
  GetClientRect(&client);
  // Along the bar: the bar's length and, within it, the view's window.
  int shownFrom = horizontal ? client.left : client.top;
  int shownTo = horizontal ? client.right : client.bottom;
  // Going through screen coordinates maps the owner's client area and the drawn rectangle into the
  // bar's coordinates. The shown span is then narrowed to where the bar and the owner's window
  // overlap.
  if (owner && owner->GetSafeHwnd()) {
    CRect window;
    owner->GetClientRect(&window);
    owner->ClientToScreen(&window);
    ScreenToClient(&window);
    owner->ClientToScreen(&drawn);
    ScreenToClient(&drawn);
    shownFrom = std::max(shownFrom, static_cast<int>(horizontal ? window.left : window.top));
    shownTo = std::min(shownTo, static_cast<int>(horizontal ? window.right : window.bottom));
  }
  double inchesW = 0, inchesH = 0;
  int columns = 0, rows = 0;
  m_subject->GetMeasuredSize(inchesW, inchesH, columns, rows);
  const double length = RulerLength(m_unit, horizontal ? inchesW : inchesH, horizontal ? columns : rows);
  const int start = horizontal ? drawn.left : drawn.top;
  const int end = horizontal ? drawn.right : drawn.bottom;
  const int clipStart = std::max(start, shownFrom);
  const int clipEnd = std::min(end, shownTo);
  // Without overlap or without a positive length, only the gradient face stays drawn.
  if (clipEnd <= clipStart || !(length > 0)) return;
  const HDC hdc = dc->GetSafeHdc();
  // Measuring selects the font only for the call and restores the previous one, so the DC's state
  // is unchanged.
  const auto measure = [&](const char* text, bool small) {
    HGDIOBJ old = SelectObject(hdc, small ? m_fontSmall.GetSafeHandle() : m_fontLarge.GetSafeHandle());
    SIZE size{0, 0};
    GetTextExtentPoint32(hdc, text, static_cast<int>(std::strlen(text)), &size);
    SelectObject(hdc, old);
    return size;
  };
  m_layout = LayoutRuler(horizontal, length, start, end, clipStart, clipEnd, m_thickness, measure);
  // The area (the part shown), white.
  const RECT area =
      horizontal ? RECT{clipStart, 1, clipEnd, m_thickness} : RECT{0, clipStart, m_thickness, clipEnd};
  const HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(hdc, &area, white);
  DeleteObject(white);
  const HPEN pen = CreatePen(PS_SOLID, 1, 0);
  const HGDIOBJ oldPen = SelectObject(hdc, pen);
  const CFont& font = m_layout.turned ? (m_layout.smallFont ? m_fontSmallTurned : m_fontLargeTurned)
                                      : (m_layout.smallFont ? m_fontSmall : m_fontLarge);
  const HGDIOBJ oldFont = SelectObject(hdc, font.GetSafeHandle());
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, 0);
  const auto across = [&](int at, int inset) {
    if (horizontal) {
      MoveToEx(hdc, at, area.top + inset, nullptr);
      LineTo(hdc, at, area.bottom - inset);
    } else {
      MoveToEx(hdc, area.left + inset, at, nullptr);
      LineTo(hdc, area.right - inset, at);
    }
  };
  for (const CRulerLabel& label : m_layout.labels) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", label.value);
    // Turned text runs upwards from its reference point, its top to the left.
    if (m_layout.turned) TextOut(hdc, label.rect.left, label.rect.bottom, text, static_cast<int>(std::strlen(text)));
    else TextOut(hdc, label.rect.left, label.rect.top, text, static_cast<int>(std::strlen(text)));
    // Each label also gets 2-pixel marks at both edges of the area, at its mark position.
    if (horizontal) {
      MoveToEx(hdc, label.markAt, area.top, nullptr);
      LineTo(hdc, label.markAt, area.top + 2);
      MoveToEx(hdc, label.markAt, area.bottom - 2, nullptr);
      LineTo(hdc, label.markAt, area.bottom);
    } else {
      MoveToEx(hdc, area.left, label.markAt, nullptr);
      LineTo(hdc, area.left + 2, label.markAt);
      MoveToEx(hdc, area.right - 2, label.markAt, nullptr);
      LineTo(hdc, area.right, label.markAt);
    }
  }
  // Half ticks are inset 4 pixels from each edge and quarter ticks 6, so quarter ticks come out
  // shorter.
  for (int at : m_layout.halfTicks) across(at, 4);
  for (int at : m_layout.quarterTicks) across(at, 6);
  // The previous font and pen are selected back before the pen is deleted, because a selected pen
  // must not be deleted.
  SelectObject(hdc, oldFont);
  SelectObject(hdc, oldPen);
  DeleteObject(pen);
  // The sunken frame around the area.
  RECT frame = area;
  // The frame extends 2 pixels past the ends of a horizontal area and 1 pixel past those of a
  // vertical one.
  if (horizontal) {
    frame.left -= 2;
    frame.right += 2;
  } else {
    frame.top -= 1;
    frame.bottom += 1;
  }
  // Three lines, darkening inward, run along the left and top, and a light line runs along the
  // bottom and right. Together they make the white area look sunken.
  const COLORREF outer[3] = {0xBABABA, 0x808080, 0x303030};
  for (int k = 0; k < 3; ++k) {
    const HPEN line = CreatePen(PS_SOLID, 1, outer[k]);
    const HGDIOBJ old = SelectObject(hdc, line);
    MoveToEx(hdc, frame.left + k, frame.bottom - 1 - k, nullptr);
    LineTo(hdc, frame.left + k, frame.top + k);
    LineTo(hdc, frame.right - k, frame.top + k);
    SelectObject(hdc, old);
    DeleteObject(line);
  }
  const HPEN light = CreatePen(PS_SOLID, 1, 0xC8C8C8);
  const HGDIOBJ old = SelectObject(hdc, light);
  MoveToEx(hdc, frame.left, frame.bottom - 1, nullptr);
  LineTo(hdc, frame.right - 1, frame.bottom - 1);
  LineTo(hdc, frame.right - 1, frame.top - 1);
  SelectObject(hdc, old);
  DeleteObject(light);
}
