// Positions, sizes, visibility, the enabled state, z-order, styles of
// top-level windows, icons and layered windows.
#include <QApplication>
#include <QIcon>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdio>

#include "platform/wnd/internal.h"
#include "platform/wnd/menu.h"

namespace qmwnd {

namespace {
// Read by QmLayeredWindowsAvailable and written by QmSetLayeredWindowsAvailable;
// SetLayeredWindowAttributes does not consult it.
bool g_layeredAvailable = true;
}

// Takes r as the outer window rectangle. For a child, r is relative to the parent's client area,
// so the parent's client offset inside its widget is added. For a top-level window, the outer
// insets are removed, so the widget gets only the inner part. Example: r = (100,50,300,200) with
// insets left 4, top 30, right 4, bottom 4 gives widget geometry (104,80,292,166). Children clamp
// negative sizes to 0; top-level sizes are clamped to at least 1.
void ApplyWindowRect(Window& w, const QRect& r) {
  QWidget* wid = w.W();
  if (!wid) return;
  if (w.IsChild()) {
    Window* p = Find(w.parent);
    const QPoint o = p ? ClientRectInWidget(*p).topLeft() : QPoint();
    wid->setGeometry(QRect(r.topLeft() + o, QSize(std::max(0, r.width()), std::max(0, r.height()))));
  } else {
    const Insets out = OuterInsets(w);
    wid->setGeometry(QRect(r.left() + out.left, r.top() + out.top, std::max(1, r.width() - out.left - out.right),
                           std::max(1, r.height() - out.top - out.bottom)));
  }
  // Harmless when the size did not change: AfterGeometryChange returns early if laidOutSize
  // already matches.
  AfterGeometryChange(w);
}

// Does its work once per real widget size change, with laidOutSize as the last size handled. The
// old client size is derived from the old widget size minus the inner insets, so it can be
// compared with the client rectangle measured after relayout.
void AfterGeometryChange(Window& w) {
  QWidget* wid = w.W();
  if (!wid) return;
  const QSize size = wid->size();
  if (size == w.laidOutSize) return;
  const QSize old = w.laidOutSize;
  w.laidOutSize = size;
  const Insets in = InnerInsets(w);
  const QSize oldClient(std::max(0, old.width() - in.left - in.right), std::max(0, old.height() - in.top - in.bottom));
  EnsureImage(w);
  RelayoutNonClient(w);
  // The new client size is read only after RelayoutNonClient has run, not before it.
  const QSize nc = ClientRectInWidget(w).size();
  const UINT cs = w.cls->wc.style;
  QRegion inval;
  // The whole client area is invalidated on the first layout (old size invalid or empty), or when
  // CS_HREDRAW or CS_VREDRAW matches the dimension that changed. Otherwise only the newly exposed
  // strips are invalidated. Example: without CS_HREDRAW, a client growing from 200x100 to 250x100
  // invalidates only (200,0,50,100). Shrinking invalidates nothing.
  if (!old.isValid() || old.isEmpty() || ((cs & CS_HREDRAW) && nc.width() != oldClient.width()) ||
      ((cs & CS_VREDRAW) && nc.height() != oldClient.height())) {
    inval = QRegion(0, 0, nc.width(), nc.height());
  } else {
    if (nc.width() > oldClient.width()) inval += QRect(oldClient.width(), 0, nc.width() - oldClient.width(), nc.height());
    if (nc.height() > oldClient.height())
      inval += QRect(0, oldClient.height(), nc.width(), nc.height() - oldClient.height());
  }
  if (!inval.isEmpty()) InvalidateClient(w, inval, true);
}

void RelayoutNonClient(Window& w) {
  QWidget* wid = w.W();
  if (!wid) return;
  const QRect client = ClientRectInWidget(w);
  // The menu bar spans the full widget width at the top, SM_CYMENU high.
  if (w.menuBar) w.menuBar->setGeometry(0, 0, wid->width(), GetSystemMetrics(SM_CYMENU));
  // The loop covers exactly SB_HORZ and SB_VERT, which are consecutive with SB_HORZ first.
  for (int bar = SB_HORZ; bar <= SB_VERT; ++bar) SyncScrollBar(w, bar);
  // Children keep their place in client coordinates.
  const QPoint origin = client.topLeft();
  // Example: if a menu bar appears and the client origin moves from (0,0) to (0,20), every child
  // widget moves down 20 pixels, so its client-relative position is unchanged.
  if (origin != w.lastClientOrigin) {
    const QPoint delta = origin - w.lastClientOrigin;
    for (HWND c : w.children) {
      Window* cw = Find(c);
      if (cw && cw->W()) cw->W()->move(cw->W()->pos() + delta);
    }
    w.lastClientOrigin = origin;
  }
  // Marks the non-client area for repainting and schedules a widget update whether or not anything
  // moved.
  w.ncDirty = true;
  wid->update();
}

// Sends WM_MOVE and WM_SIZE only for what changed since the last notification, unless force is
// set. For children the position is the client origin relative to the parent's client area; for
// top-level windows it is on the screen. notified is updated before sending, so a re-entrant call
// from a handler compares against the new values.
void SendSizeMove(Window& w, bool force) {
  QWidget* wid = w.W();
  if (!wid) return;
  const HWND hwnd = w.hwnd;
  const QRect client = ClientRectInWidget(w);
  QPoint pos;
  if (w.IsChild()) {
    Window* p = Find(w.parent);
    const QPoint po = p ? ClientRectInWidget(*p).topLeft() : QPoint();
    pos = wid->pos() - po + client.topLeft();
  } else {
    pos = ClientOriginOnScreen(w);
  }
  const QRect now(pos, client.size());
  const bool moved = force || now.topLeft() != w.notified.topLeft();
  const bool sized = force || now.size() != w.notified.size();
  w.notified = now;
  // The coordinates are cast to WORD, so a negative position wraps into 16 bits as MAKELPARAM
  // packs it.
  if (moved) Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(pos.x()), static_cast<WORD>(pos.y())));
  // Looked up again because the WM_MOVE handler may have destroyed the window.
  Window* again = Find(hwnd);
  if (!again || !again->W()) return;
  if (sized) {
    UINT type = SIZE_RESTORED;
    // Only top-level windows report minimized or maximized; a child always reports SIZE_RESTORED.
    if (!again->IsChild()) {
      if (again->W()->isMinimized()) type = SIZE_MINIMIZED;
      else if (again->W()->isMaximized()) type = SIZE_MAXIMIZED;
    }
    Send(hwnd, WM_SIZE, type, MAKELPARAM(static_cast<WORD>(now.width()), static_cast<WORD>(now.height())));
  }
}

void UpdateTopLevelFlags(Window& w) {
  QWidget* wid = w.W();
  if (!wid || w.IsChild()) return;
  // Tool windows map to Qt::Tool, owned windows to Qt::Dialog, and all others to Qt::Window.
  Qt::WindowFlags f = (w.exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : (w.owner ? Qt::Dialog : Qt::Window);
  // WS_CAPTION is two bits, and both must be set; otherwise the window is frameless.
  if ((w.style & WS_CAPTION) != WS_CAPTION) {
    f |= Qt::FramelessWindowHint;
  } else {
    f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (w.style & WS_SYSMENU) {
      f |= Qt::WindowSystemMenuHint;
      // The close button follows both the class's CS_NOCLOSE and the per-window close state.
      if (IsSysCloseEnabledImpl(w)) f |= Qt::WindowCloseButtonHint;
      if (w.style & WS_MINIMIZEBOX) f |= Qt::WindowMinimizeButtonHint;
      if (w.style & WS_MAXIMIZEBOX) f |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (w.exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
  // In Qt, setWindowFlags hides a visible widget. That is why unchanged flags return early and a
  // visible window is shown again afterwards.
  if (wid->windowFlags() == f) return;
  const bool vis = wid->isVisible();
  wid->setWindowFlags(f);
  if (vis) wid->show();
}

// The old and new style arguments are ignored; everything is read from w.style, which must already
// hold the new value. Order matters: scroll bar visibility and top-level flags are set before
// relayout, so the client size measured afterwards reflects them.
void StyleChanged(Window& w, DWORD, DWORD) {
  QWidget* wid = w.W();
  if (!wid) return;
  w.scroll[SB_HORZ].shown = (w.style & WS_HSCROLL) != 0;
  w.scroll[SB_VERT].shown = (w.style & WS_VSCROLL) != 0;
  if (!w.IsChild()) UpdateTopLevelFlags(w);
  if (w.cls->control) w.cls->control->StyleChanged(w.hwnd, wid, w.style);
  const QSize before = ClientRectInWidget(w).size();
  RelayoutNonClient(w);
  if (ClientRectInWidget(w).size() != before) {
    InvalidateClient(w, QRegion(QRect(QPoint(0, 0), ClientRectInWidget(w).size())), true);
    // Called without force, so only the values that actually differ are reported.
    SendSizeMove(w, false);
  }
}

bool IsSysCloseEnabledImpl(const Window& w) {
  // CS_NOCLOSE on the class disables close regardless of the window's own setting.
  if (w.cls && (w.cls->wc.style & CS_NOCLOSE)) return false;
  return IsSysCloseEnabled(w.hwnd);
}

HICON SetWindowIconImpl(Window& w, WPARAM which, HICON icon) {
  // ICON_BIG goes to slot 1; any other value goes to slot 0. The previous handle of that slot is
  // returned.
  const int i = which == ICON_BIG ? 1 : 0;
  const HICON old = w.icons[i];
  w.icons[i] = icon;
  // Only top-level widgets get a Qt icon. It is rebuilt from both slots, and null handles and
  // unreadable images are skipped, so an empty QIcon results if neither is usable.
  if (QWidget* wid = w.W(); wid && !w.IsChild()) {
    QIcon qi;
    for (HICON h : w.icons) {
      QImage img;
      QPoint hot;
      int std = 0;
      if (h && GetIconImage(h, &img, &hot, &std) && !img.isNull()) qi.addPixmap(QPixmap::fromImage(img));
    }
    wid->setWindowIcon(qi);
  }
  return old;
}

namespace {

// Keeps two orders in step: the parent's children list, whose front is the top, and the Qt widget
// stack. HWND_TOPMOST and HWND_NOTOPMOST only toggle WS_EX_TOPMOST on top-level windows and are
// ignored for children.
void ZOrder(Window& w, HWND after) {
  QWidget* wid = w.W();
  if (!wid) return;
  // Headless platforms have no stacking of top-level windows.
  const QString platform = QGuiApplication::platformName();
  // Children always restack. Top-level windows restack except on the "offscreen" and "minimal"
  // platforms.
  const bool stacking = w.IsChild() || (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"));
  if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    if (w.IsChild()) return;
    if (after == HWND_TOPMOST) w.exStyle |= WS_EX_TOPMOST;
    else w.exStyle &= ~WS_EX_TOPMOST;
    UpdateTopLevelFlags(w);
    if (stacking) wid->raise();
    return;
  }
  std::vector<HWND>* sib = nullptr;
  if (Window* p = Find(w.parent); p && w.IsChild()) sib = &p->children;
  // The window is removed first so it never appears twice in the list.
  if (sib) sib->erase(std::remove(sib->begin(), sib->end(), w.hwnd), sib->end());
  if (after == HWND_TOP) {
    if (sib) sib->insert(sib->begin(), w.hwnd);
    if (stacking) wid->raise();
  } else if (after == HWND_BOTTOM) {
    if (sib) sib->push_back(w.hwnd);
    if (stacking) wid->lower();
  } else {
    Window* a = Find(after);
    if (sib) {
      auto it = std::find(sib->begin(), sib->end(), after);
      // The window is inserted just below after. If after is not a sibling, the window goes to the
      // end, which is the bottom.
      sib->insert(it == sib->end() ? sib->end() : it + 1, w.hwnd);
    }
    // Qt's stackUnder is applied only when both widgets share a parent widget.
    if (a && a->W() && a->W()->parentWidget() == wid->parentWidget()) wid->stackUnder(a->W());
  }
}

// Holds the previous handler only during ApplyWindowOpacity's call.
QtMessageHandler g_opacityPrevious = nullptr;

// Swallows only that exact notice text. Every other message goes to the previous handler, or to
// stderr formatted by qFormatLogMessage when there was none.
void DropOpacityNotice(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text == QLatin1String("This plugin does not support setting window opacity")) return;
  if (g_opacityPrevious) g_opacityPrevious(type, context, text);
  else std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

// A window's constant alpha. The headless platform shows no window and says
// on every change that it cannot make one translucent: that notice is
// dropped (the alpha is kept as on any platform).
void ApplyWindowOpacity(QWidget* wid, double opacity) {
  if (!wid) return;
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    wid->setWindowOpacity(opacity);
    return;
  }
  // The filter is installed around this single call only, and the previous handler is restored
  // immediately afterwards.
  g_opacityPrevious = qInstallMessageHandler(DropOpacityNotice);
  wid->setWindowOpacity(opacity);
  qInstallMessageHandler(g_opacityPrevious);
  g_opacityPrevious = nullptr;
}

}  // namespace qmwnd

using namespace qmwnd;

namespace {

// The work area of the screen a window rectangle lies on (most of it, else
// its centre's nearest screen), as the window manager leaves it free.
QRect WorkAreaFor(const RECT& r) {
  // RECT's right and bottom are exclusive while QRect's corners are inclusive, hence the -1.
  // Example: RECT (0,0,800,600) becomes a QRect of size 800x600.
  const QRect wanted(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  QScreen* best = nullptr;
  long long most = -1;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->geometry().intersected(wanted);
    const long long area = common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
    // The strict comparison keeps the earlier screen when two overlap equally.
    if (area > most) {
      most = area;
      best = screen;
    }
  }
  // screenAt returns the screen containing the centre, which may be none; the primary screen is
  // the next fallback.
  if (most <= 0) best = QGuiApplication::screenAt(wanted.center());
  if (!best) best = QGuiApplication::primaryScreen();
  return best ? best->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// A window opened from another one (an owned window with a caption: the
// dialogs, common dialogs and tool windows) opens wholly on the work area,
// moved in as little as it takes; one larger than the area keeps its top
// left corner (the caption) on it and is not moved further.
void KeepOnWorkArea(HWND hwnd, const Window& w) {
  // Children, unowned windows, windows without a full caption, and maximized or minimized windows
  // are left where they are.
  if (w.IsChild() || !w.owner || (w.style & WS_CAPTION) != WS_CAPTION || (w.style & (WS_MAXIMIZE | WS_MINIMIZE)))
    return;
  RECT r{0, 0, 0, 0};
  if (!GetWindowRect(hwnd, &r)) return;
  const QRect area = WorkAreaFor(r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int right = area.left() + area.width(), bottom = area.top() + area.height();
  int x = r.left, y = r.top;
  // A side that fits is brought wholly onto the area; a longer one only
  // starts no earlier than the area does.
  if (width <= area.width() && x + width > right) x = right - width;
  if (height <= area.height() && y + height > bottom) y = bottom - height;
  x = std::max(x, area.left());
  y = std::max(y, area.top());
  // Goes through SetWindowPos, so the window gets the usual position-changing messages; only the
  // position changes.
  if (x != r.left || y != r.top) SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Returns the previous visibility. Steps: on a first normal show, keep the window on the work
// area; send WM_SHOWWINDOW on a visibility change; update style bits and Qt state; on a first
// show, lay out and invalidate; then activate.
BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool show = cmd != SW_HIDE;
  if (show && !wasVisible && cmd != SW_SHOWMAXIMIZED && cmd != SW_MINIMIZE && cmd != SW_SHOWMINIMIZED &&
      cmd != SW_SHOWMINNOACTIVE) {
    KeepOnWorkArea(hwnd, *w);
    // Each call that can send messages is followed by a fresh lookup, because a handler may have
    // destroyed the window.
    if (!(w = Find(hwnd))) return FALSE;
  }
  if (show != wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(w = Find(hwnd))) return wasVisible;
  }
  QWidget* wid = w->W();
  if (!wid) return wasVisible;
  const bool top = !w->IsChild();
  bool activate = true;
  switch (cmd) {
    case SW_HIDE:
      w->style &= ~WS_VISIBLE;
      wid->hide();
      // If the window or one of its descendants has focus, focus moves to the parent for a child
      // or is cleared for a top-level window.
      if (HWND f = FocusWindow(); f && (f == hwnd || IsChild(hwnd, f))) {
        SetFocusWindow(w->IsChild() ? w->parent : nullptr, false);
      }
      return wasVisible;
    case SW_SHOWMAXIMIZED:
      w->style = (w->style | WS_VISIBLE | WS_MAXIMIZE) & ~WS_MINIMIZE;
      if (top) wid->showMaximized();
      else wid->show();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      w->style = (w->style | WS_VISIBLE | WS_MINIMIZE) & ~WS_MAXIMIZE;
      if (top) wid->showMinimized();
      else wid->show();
      activate = false;
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
      w->style = (w->style | WS_VISIBLE) & ~(WS_MAXIMIZE | WS_MINIMIZE);
      // showNormal is used only when Qt reports the widget maximized or minimized; otherwise a
      // plain show.
      if (top && (wid->isMaximized() || wid->isMinimized())) wid->showNormal();
      else wid->show();
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      activate = false;
      w->style |= WS_VISIBLE;
      wid->show();
      break;
    default:
      w->style |= WS_VISIBLE;
      wid->show();
      break;
  }
  if (!(w = Find(hwnd))) return wasVisible;
  // On a first show, layout is brought up to date and the whole client area is invalidated, so the
  // first paint covers all of it.
  if (!wasVisible) {
    AfterGeometryChange(*w);
    InvalidateClient(*w, QRegion(QRect(QPoint(0, 0), ClientRectInWidget(*w).size())), true);
    w->ncDirty = true;
  }
  // Only top-level windows are activated, and not for the minimizing commands, SW_SHOWNA,
  // SW_SHOWNOACTIVATE, or windows with WS_EX_NOACTIVATE.
  if (top && activate && !(w->exStyle & WS_EX_NOACTIVATE)) wid->activateWindow();
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  // A window is visible only if it and every ancestor up to its top-level window have WS_VISIBLE.
  // A child whose parent cannot be found yields FALSE.
  for (Window* w = Find(hwnd); w; w = w->IsChild() ? Find(w->parent) : nullptr) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!w->IsChild()) return TRUE;
  }
  return FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Returns the previous disabled state. If the window is already in the requested state, nothing
  // changes and no WM_ENABLE is sent.
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // Disabling a window that has focus, or contains the focused window, clears focus entirely.
    if (HWND f = FocusWindow(); f && (f == hwnd || IsChild(hwnd, f))) SetFocusWindow(nullptr, false);
  }
  if ((w = Find(hwnd))) {
    // Only control classes mirror the state onto their Qt widget. A scroll bar stays disabled
    // while its own enabled flag is false.
    if (w->cls->control && w->W()) w->W()->setEnabled(enable != FALSE);
    if (w->menuBar) w->menuBar->setEnabled(enable != FALSE);
    for (auto& s : w->scroll)
      if (s.bar) s.bar->setEnabled(enable != FALSE && s.enabled);
    Send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  // For top-level windows, Qt's maximized state counts even when WS_MAXIMIZE is not set.
  if (!w->IsChild() && w->W() && w->W()->isMaximized()) return TRUE;
  return (w->style & WS_MAXIMIZE) != 0;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect || !w->W()) {
    SetLastError(1400);
    return FALSE;
  }
  QWidget* wid = w->W();
  // Children report their widget geometry mapped to the screen. Top-level windows add the outer
  // insets back, the reverse of ApplyWindowRect. Right and bottom are exclusive.
  if (w->IsChild()) {
    const QPoint p = wid->mapToGlobal(QPoint(0, 0));
    *rect = RECT{p.x(), p.y(), p.x() + wid->width(), p.y() + wid->height()};
  } else {
    const QRect g = wid->geometry();
    const Insets out = OuterInsets(*w);
    *rect = RECT{g.left() - out.left, g.top() - out.top, g.left() + g.width() + out.right,
                 g.top() + g.height() + out.bottom};
  }
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (!w || !rect) {
    SetLastError(1400);
    return FALSE;
  }
  // The client rectangle always starts at (0,0); only its size comes from ClientRectInWidget.
  const QRect c = ClientRectInWidget(*w);
  *rect = RECT{0, 0, c.width(), c.height()};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  const QPoint o = ClientOriginOnScreen(*w);
  pt->x += o.x();
  pt->y += o.y();
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT pt) {
  Window* w = Find(hwnd);
  if (!w || !pt) return FALSE;
  const QPoint o = ClientOriginOnScreen(*w);
  pt->x -= o.x();
  pt->y -= o.y();
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT pts, UINT count) {
  QPoint a, b;
  // A null handle on either side stands for the screen, with offset zero.
  if (from) {
    Window* w = Find(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(*w);
  }
  if (to) {
    Window* w = Find(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(*w);
  }
  // Example: from a client origin at (100,50) to one at (40,20), d = (60,30), and each point is
  // shifted by that.
  const QPoint d = a - b;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += d.x();
    pts[i].y += d.y();
  }
  // Clearing the last error lets a caller tell a zero offset from a failure, which returns 0
  // earlier.
  SetLastError(0);
  // dx goes in the low word and dy in the high word, each narrowed through SHORT so negative
  // offsets keep their sign bits.
  return MAKELONG(static_cast<WORD>(static_cast<SHORT>(d.x())), static_cast<WORD>(static_cast<SHORT>(d.y())));
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w || !w->W()) {
    SetLastError(1400);
    return FALSE;
  }
  // The current rectangle is in the parent's client coordinates for a child and in screen
  // coordinates otherwise, matching the coordinates x and y are given in.
  RECT cur;
  ::GetWindowRect(hwnd, &cur);
  if (w->IsChild() && Find(w->parent)) {
    POINT tl{cur.left, cur.top};
    ::ScreenToClient(w->parent, &tl);
    cur = RECT{tl.x, tl.y, tl.x + (cur.right - cur.left), tl.y + (cur.bottom - cur.top)};
  }
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // With SWP_NOMOVE or SWP_NOSIZE, the current values are filled in so a WM_WINDOWPOSCHANGING
  // handler sees a complete rectangle. That handler may edit wp, flags included; everything below
  // reads wp.
  if (flags & SWP_NOMOVE) {
    wp.x = cur.left;
    wp.y = cur.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = cur.right - cur.left;
    wp.cy = cur.bottom - cur.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) return FALSE;
  }
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  const bool moved = !(wp.flags & SWP_NOMOVE) && (wp.x != cur.left || wp.y != cur.top);
  const bool sized = !(wp.flags & SWP_NOSIZE) && (wp.cx != cur.right - cur.left || wp.cy != cur.bottom - cur.top);
  // inSetPos is set across the geometry, z-order and frame work and cleared before any show or
  // hide.
  w->inSetPos = true;
  if (moved || sized) ApplyWindowRect(*w, QRect(wp.x, wp.y, wp.cx, wp.cy));
  const bool zorder = !(wp.flags & SWP_NOZORDER);
  if (zorder) ZOrder(*w, wp.hwndInsertAfter);
  if (wp.flags & SWP_FRAMECHANGED) {
    RelayoutNonClient(*w);
    const QRect c = ClientRectInWidget(*w);
    InvalidateClient(*w, QRegion(0, 0, c.width(), c.height()), true);
  }
  w->inSetPos = false;
  // Show is handled before hide, so if both flags are set the window ends hidden.
  if (wp.flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (wp.flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (wp.flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  if (!Find(hwnd)) return TRUE;
  // A move or size asked for is reported even when the window kept its
  // place (a combo box keeps its height and makes the request its list's).
  const bool asked = !(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE);
  if (moved || sized || zorder || asked || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)))
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  // A move or resize repaints the widget unless SWP_NOREDRAW is set.
  if ((w = Find(hwnd)) && (moved || sized) && !(wp.flags & SWP_NOREDRAW) && w->W()) w->W()->update();
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  // Without repaint, SWP_NOREDRAW skips only the final widget update.
  return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  // Changes only the z-order, and activates the window because SWP_NOACTIVATE is absent.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp) {
  Window* w = Find(hwnd);
  if (!w || !wp) return FALSE;
  wp->flags = 0;
  // Visibility is checked first, then maximized, then minimized.
  wp->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                : IsZoomed(hwnd)          ? SW_SHOWMAXIMIZED
                : IsIconic(hwnd)          ? SW_SHOWMINIMIZED
                                          : SW_SHOWNORMAL;
  RECT r;
  ::GetWindowRect(hwnd, &r);
  if (w->IsChild() && Find(w->parent)) {
    POINT tl{r.left, r.top};
    ::ScreenToClient(w->parent, &tl);
    r = RECT{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
  } else if (w->W() && w->W()->isMaximized()) {
    const QRect n = w->W()->normalGeometry();
    const Insets out = OuterInsets(*w);
    if (n.isValid())
      r = RECT{n.left() - out.left, n.top() - out.top, n.left() + n.width() + out.right,
               n.top() + n.height() + out.bottom};
  }
  wp->rcNormalPosition = r;
  wp->ptMinPosition = POINT{-1, -1};
  wp->ptMaxPosition = POINT{-1, -1};
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp) {
  if (!wp || !Find(hwnd)) return FALSE;
  const RECT& r = wp->rcNormalPosition;
  // The normal rectangle is applied before showCmd, so a maximizing command starts from that
  // rectangle.
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  ShowWindow(hwnd, static_cast<int>(wp->showCmd));
  return TRUE;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* w = Find(parent);
  if (!w) return nullptr;
  RECT cr;
  ::GetClientRect(parent, &cr);
  // pt is in the parent's client coordinates. Children are tested in list order, top first,
  // including hidden and disabled ones. If none contains pt, the parent is returned when pt lies
  // in its window rectangle, and null otherwise.
  for (HWND c : w->children) {
    RECT r;
    ::GetWindowRect(c, &r);
    POINT tl{r.left, r.top};
    ::ScreenToClient(parent, &tl);
    const RECT rc{tl.x, tl.y, tl.x + (r.right - r.left), tl.y + (r.bottom - r.top)};
    if (::PtInRect(&rc, pt)) return c;
  }
  RECT wr;
  ::GetWindowRect(parent, &wr);
  POINT s = pt;
  ::ClientToScreen(parent, &s);
  return ::PtInRect(&wr, s) ? parent : nullptr;
}

HWND WindowFromPoint(POINT pt) {
  std::vector<HWND> tops;
  for (HWND h : AllWindows())
    if (Window* w = Find(h); w && !w->IsChild() && (w->style & WS_VISIBLE)) tops.push_back(h);
  // Visible top-level windows are tried in the reverse of AllWindows order. Within the first one
  // containing pt, the search descends into the first visible, enabled child holding pt at each
  // level, and returns the deepest one found.
  std::reverse(tops.begin(), tops.end());
  for (HWND h : tops) {
    RECT r;
    ::GetWindowRect(h, &r);
    if (!::PtInRect(&r, pt)) continue;
    HWND cur = h;
    for (;;) {
      Window* w = Find(cur);
      HWND next = nullptr;
      for (HWND c : w->children) {
        Window* cw = Find(c);
        if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
        RECT cr;
        ::GetWindowRect(c, &cr);
        if (::PtInRect(&cr, pt)) {
          next = c;
          break;
        }
      }
      if (!next) return cur;
      cur = next;
    }
  }
  return nullptr;
}

HWND GetActiveWindow() {
  QWidget* a = QApplication::activeWindow();
  Window* w = FromWidget(a);
  // The active window is the root ancestor of the window behind Qt's active widget, or null when
  // that widget is not a known window.
  return w ? GetAncestor(w->hwnd, GA_ROOT) : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  // Returns the previously active window and activates the root window of hwnd.
  const HWND old = GetActiveWindow();
  Window* w = Find(GetAncestor(hwnd, GA_ROOT));
  if (w && w->W()) w->W()->activateWindow();
  return old;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND hwnd) {
  // Fails only for an unknown handle.
  if (!Find(hwnd)) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  // Requires WS_EX_LAYERED. LWA_COLORKEY is refused before anything is stored.
  if (!(w->exStyle & WS_EX_LAYERED)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (flags & LWA_COLORKEY) {
    // Colour-keyed transparency is not offered by the stand-in.
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  w->layered = true;
  w->colorKey = key;
  // Without LWA_ALPHA the window is fully opaque at 255. The key is stored either way.
  w->alpha = (flags & LWA_ALPHA) ? alpha : 255;
  w->layeredFlags = flags;
  if (QWidget* wid = w->W()) {
    if (w->IsChild()) {
      // A child window has no window opacity of its own: its backing image
      // is painted at the alpha over what the parent painted beneath it, so
      // the parent must paint that area first.
      const bool opaque = w->alpha == 255;
      // At 255, Qt need not paint a background beneath the widget. Below 255 both attributes are
      // cleared, so the parent's pixels show through.
      wid->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
      wid->setAttribute(Qt::WA_NoSystemBackground, opaque);
      wid->update();
    } else {
      // Example: an alpha of 128 gives a window opacity of about 0.502.
      ApplyWindowOpacity(wid, w->alpha / 255.0);
    }
  }
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags) {
  Window* w = Find(hwnd);
  // Fails for unknown or non-layered windows. Each output pointer may be null, in which case it is
  // skipped.
  if (!w || !(w->exStyle & WS_EX_LAYERED)) return FALSE;
  if (key) *key = w->colorKey;
  if (alpha) *alpha = w->alpha;
  if (flags) *flags = w->layeredFlags;
  return TRUE;
}

bool QmLayeredWindowsAvailable() { return g_layeredAvailable; }
void QmSetLayeredWindowsAvailable(bool available) { g_layeredAvailable = available; }
