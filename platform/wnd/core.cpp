// Window handles and their records, window classes, creation and
// destruction, the window tree, styles, texts and window data.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/base/codepage.h"
#include "platform/wnd/internal.h"
#include "platform/wnd/menu.h"

namespace qmwnd {

// CreateWindowEx reads this and clears it before doing anything else, so only the next creation
// call sees it. When it is set, the new handle goes into that object's m_hWnd and the record's
// perm points back to it. Windows created from inside that creation's messages therefore never
// pick it up.
CWnd* g_wndInit = nullptr;
// position.cpp: a window's constant alpha, quietly on the headless platform.
void ApplyWindowOpacity(QWidget* wid, double opacity);

namespace {

// Shared state for every window and class. Records removed from windows wait in dead until the
// outermost dispatch ends, so pointers held further up the stack stay valid. next only grows, so
// handles are never reused within a run. Class keys are upper case, so class names match without
// regard to case.
struct Registry {
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<std::unique_ptr<Window>> dead;  // freed when no dispatch runs
  std::uintptr_t next = 0x10010;
  std::map<std::string, std::unique_ptr<WndClass>> classes;  // key: upper case
  std::map<ATOM, std::string> atoms;
  ATOM nextAtom = 0xC000;
};

// Allocated on first use and never freed, so the registry exists for any caller at any point,
// including while other statics are being torn down.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

// A null pointer gives an empty string. Bytes go through unsigned char so toupper gets a valid
// argument for bytes above 127. With this, "button" and "BUTTON" give the same key.
std::string Upper(const char* s) {
  std::string u = s ? s : "";
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Steps the counter by 4 before returning it, so the first handle is the start value plus 4. Each
// handle is distinct and ordered by creation.
HWND NewHandle() {
  Registry& r = R();
  r.next += 4;
  return reinterpret_cast<HWND>(r.next);
}

}  // namespace

// ---------------------------------------------------------------------------
// Records.

Window* Find(HWND hwnd) {
  // A null handle, an unknown handle and a record already flagged dead all give null. Dispose sets
  // the flag before it moves the record out of the map.
  if (!hwnd) return nullptr;
  auto& m = R().windows;
  auto it = m.find(hwnd);
  if (it == m.end() || it->second->dead) return nullptr;
  return it->second.get();
}

// Climbs the Qt parent chain until a widget maps to a live handle. An inner Qt widget of a control
// therefore resolves to that control's window.
Window* FromWidget(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (HWND h = QmHwndOf(w)) return Find(h);
  }
  return nullptr;
}

// Returns a copy of the live handles in ascending handle order, which is creation order. Callers
// can destroy windows while they loop over the copy.
std::vector<HWND> AllWindows() {
  std::vector<HWND> out;
  for (auto& [h, w] : R().windows)
    if (!w->dead) out.push_back(h);
  return out;
}

WNDPROC Window::ClassProc() const { return cls ? cls->wc.lpfnWndProc : nullptr; }

namespace {
// Nesting depth of EnterDispatch and LeaveDispatch calls. The two must be paired, as DestroyWindow
// does.
int g_dispatchDepth = 0;
}

void EnterDispatch() { ++g_dispatchDepth; }
// Dead records are freed only when the outermost dispatch ends. Moving the list into a local first
// leaves R().dead empty while those records are destroyed.
void LeaveDispatch() {
  if (--g_dispatchDepth == 0 && !R().dead.empty()) {
    auto dead = std::move(R().dead);
    R().dead.clear();
    dead.clear();
  }
}

// ---------------------------------------------------------------------------
// Window classes.

WndClass* FindClass(const char* name) {
  // Built-in classes are registered before any lookup. A small integer passed as the name is
  // treated as an atom and resolved through atoms; an unknown atom gives null. Any other name is
  // matched without regard to case.
  RegisterBuiltinClasses();
  Registry& r = R();
  std::string key;
  if (name && IS_INTRESOURCE(name)) {
    auto a = r.atoms.find(static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(name)));
    if (a == r.atoms.end()) return nullptr;
    key = a->second;
  } else {
    key = Upper(name);
  }
  auto it = r.classes.find(key);
  return it == r.classes.end() ? nullptr : it->second.get();
}

namespace {

// Fails when the upper-cased name is taken. The record keeps its own copy of the name and clears
// the copied pointer. A string menu name is copied into menuName, while an integer menu resource
// ID stays in wc. Atoms are handed out in sequence.
ATOM AddClass(const WNDCLASS& wc, QmControlClass* control, bool dialog) {
  Registry& r = R();
  const std::string key = Upper(wc.lpszClassName);
  auto it = r.classes.find(key);
  if (it != r.classes.end()) {
    SetLastError(1410);  // ERROR_CLASS_ALREADY_EXISTS
    return 0;
  }
  auto c = std::make_unique<WndClass>();
  c->name = wc.lpszClassName;
  c->wc = wc;
  c->wc.lpszClassName = nullptr;
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    c->menuName = wc.lpszMenuName;
    c->wc.lpszMenuName = nullptr;
  }
  c->control = control;
  c->dialog = dialog;
  const ATOM atom = r.nextAtom++;
  r.atoms[atom] = key;
  r.classes[key] = std::move(c);
  return atom;
}

}  // namespace

// Control classes live for the run.
std::vector<std::unique_ptr<QmControlClass>>& ControlImpls() {
  // Owns every control implementation for the whole run. WndClass::control holds raw pointers into
  // this list.
  static auto* v = new std::vector<std::unique_ptr<QmControlClass>>;
  return *v;
}
// Maps an upper-cased class name to true while that class still uses the shared place-holder.
// QmRegisterControlClass sets the value to false once it installs a real implementation, so a
// second registration for the same name fails.
std::map<std::string, bool>& PlaceholderNames() {
  static auto* m = new std::map<std::string, bool>;
  return *m;
}

QmControlClass* MakeButtonClass();
QmControlClass* MakeStaticClass();
QmControlClass* MakeEditClass();
QmControlClass* MakePlaceholderClass();
void RegisterCommonControls();
void RegisterBarClasses();

// The flag is set before any class is added. The FindClass("Edit") call below, and any
// registration function that calls back here, then return at once instead of recursing.
void RegisterBuiltinClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  auto add = [](const char* name, UINT style, HBRUSH brush, QmControlClass* control, bool dialog) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = brush;
    wc.lpszClassName = name;
    AddClass(wc, control, dialog);
  };
  // Uses the system-colour-plus-one convention, so COLOR_WINDOW is stored as the brush value
  // COLOR_WINDOW + 1.
  auto sysBrush = [](int index) { return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1)); };
  // The dialog class is marked dialog, so UnregisterClass refuses to remove it.
  add("#32770", CS_DBLCLKS | CS_SAVEBITS, nullptr, nullptr, true);
  add(AFX_WND, CS_DBLCLKS, nullptr, nullptr, false);
  add(AFX_WNDFRAMEORVIEW, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, sysBrush(COLOR_WINDOW), nullptr, false);
  add(AFX_WNDCONTROLBAR, CS_DBLCLKS, sysBrush(COLOR_BTNFACE), nullptr, false);
  auto own = [](QmControlClass* c) {
    ControlImpls().emplace_back(c);
    return c;
  };
  add("Button", CS_DBLCLKS | CS_PARENTDC, nullptr, own(MakeButtonClass()), false);
  add("Static", CS_DBLCLKS | CS_PARENTDC, nullptr, own(MakeStaticClass()), false);
  add("Edit", CS_DBLCLKS | CS_PARENTDC, nullptr, own(MakeEditClass()), false);
  // The add helper always sets the arrow cursor, so the edit class is given the I-beam afterwards.
  if (WndClass* edit = FindClass("Edit")) edit->wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  // Every control class exists from the start as a place-holder; the drawn
  // implementations below register over it (all but "ScrollBar").
  QmControlClass* placeholder = own(MakePlaceholderClass());
  // All of these names share one place-holder implementation object.
  for (const char* name :
       {"ComboBox", "ListBox", "ScrollBar", "SysListView32", "SysTreeView32", "SysTabControl32",
        "msctls_progress32", "msctls_trackbar32", "msctls_updown32", "msctls_hotkey32", "RichEdit20A",
        "SysHeader32", "ToolbarWindow32", "msctls_statusbar32", "tooltips_class32"}) {
    add(name, CS_DBLCLKS | CS_PARENTDC, nullptr, placeholder, false);
    PlaceholderNames()[Upper(name)] = true;
  }
  RegisterCommonControls();
  // Tabs, tooltips, toolbars and status bars.
  RegisterBarClasses();
}

}  // namespace qmwnd

using namespace qmwnd;

const char* const AFX_WND = "AfxWnd";
const char* const AFX_WNDFRAMEORVIEW = "AfxFrameOrView";
const char* const AFX_WNDCONTROLBAR = "AfxControlBar";

// On success the implementation is owned by ControlImpls. If the name exists and is not a waiting
// place-holder, the call fails and impl is destroyed on return. Replacing a place-holder changes
// only the implementation and the class style; the cursor, brush and procedure stay as registered.
BOOL QmRegisterControlClass(LPCTSTR name, UINT classStyle, std::unique_ptr<QmControlClass> impl) {
  if (!name || !impl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RegisterBuiltinClasses();
  const std::string key = Upper(name);
  auto& r = R();
  auto it = r.classes.find(key);
  if (it != r.classes.end()) {
    auto ph = PlaceholderNames().find(key);
    if (ph == PlaceholderNames().end() || !ph->second) {
      SetLastError(1410);
      return FALSE;
    }
    // Replace the place-holder.
    ph->second = false;
    it->second->control = impl.get();
    it->second->wc.style = classStyle;
    ControlImpls().push_back(std::move(impl));
    return TRUE;
  }
  WNDCLASS wc{};
  wc.style = classStyle;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  QmControlClass* c = impl.get();
  ControlImpls().push_back(std::move(impl));
  return AddClass(wc, c, false) != 0;
}

// Rejects a missing structure, an atom used as the name and an empty name. Classes registered here
// never have a control implementation and are not dialog classes.
ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RegisterBuiltinClasses();
  return AddClass(*wc, nullptr, false);
}

// Built-in control classes and dialog classes cannot be removed; they are reported as if they did
// not exist. A class still used by any live window is kept.
BOOL UnregisterClass(LPCTSTR className, HINSTANCE) {
  WndClass* c = FindClass(className);
  if (!c || c->control || c->dialog) {
    SetLastError(1411);  // ERROR_CLASS_DOES_NOT_EXIST
    return FALSE;
  }
  for (auto& [h, w] : R().windows)
    if (!w->dead && w->cls == c) {
      SetLastError(1412);  // ERROR_CLASS_HAS_WINDOWS
      return FALSE;
    }
  R().classes.erase(Upper(c->name.c_str()));
  return TRUE;
}

// The returned name pointers point into the class record. They remain valid only while the class
// stays registered.
BOOL GetClassInfo(HINSTANCE, LPCTSTR className, LPWNDCLASS out) {
  WndClass* c = FindClass(className);
  if (!c || !out) {
    SetLastError(1411);
    return FALSE;
  }
  *out = c->wc;
  out->lpszClassName = c->name.c_str();
  if (!c->menuName.empty()) out->lpszMenuName = c->menuName.c_str();
  return TRUE;
}

// Copies the class name, truncated to size - 1 characters, and returns the length actually
// written.
int GetClassName(HWND hwnd, LPTSTR buf, int size) {
  Window* w = Find(hwnd);
  if (!w || !buf || size <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  std::snprintf(buf, static_cast<size_t>(size), "%s", w->cls->name.c_str());
  return static_cast<int>(std::strlen(buf));
}

// A class already registered under this name counts as success, whether or not its settings match
// the request.
BOOL AfxRegisterClass(WNDCLASS* wc) {
  if (!wc) return FALSE;
  WNDCLASS existing;
  if (GetClassInfo(wc->hInstance, wc->lpszClassName, &existing)) return TRUE;
  return RegisterClass(wc) != 0;
}

// The class name is built from the arguments in hex, so equal arguments reuse one class. For
// example, style 3 with all handles null gives "Afx:3:0:0:0". The pointer returned refers to the
// class record's own name.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  char name[96];
  std::snprintf(name, sizeof name, "Afx:%x:%llx:%llx:%llx", nClassStyle,
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hCursor)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hbrBackground)),
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(hIcon)));
  WndClass* c = FindClass(name);
  if (!c) {
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name;
    if (!RegisterClass(&wc)) return nullptr;
    c = FindClass(name);
  }
  return c ? c->name.c_str() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
  // The program file itself holds no resources; its "instance" is the pack.
  return AfxGetResourceHandle();
}

// ---------------------------------------------------------------------------
// Geometry of the non-client area.

namespace qmwnd {

namespace {

// Only one frame kind applies, checked in this order: a thick frame, then a dialog frame, then a
// plain border.
int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int CaptionHeight(DWORD style, DWORD exStyle) {
  // WS_CAPTION is two bits, and both must be set to get a caption. Tool windows use the small
  // caption height.
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// A client edge and a static edge add up when both are set.
int EdgeWidth(DWORD exStyle) {
  int e = 0;
  if (exStyle & WS_EX_CLIENTEDGE) e += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) e += GetSystemMetrics(SM_CXBORDER);
  return e;
}

}  // namespace

// For top-level windows the frame and caption sit outside the widget, so this inset is non-zero
// only for them. Children carry their frame inside the widget; see InnerInsets.
Insets OuterInsets(const Window& w) {
  Insets in;
  if (w.IsChild()) return in;
  const int f = FrameWidth(w.style, w.exStyle);
  in.left = in.right = in.bottom = f;
  in.top = f + CaptionHeight(w.style, w.exStyle);
  return in;
}

// Children keep their frame and caption inside the widget. Top-level windows with a menu reserve
// the menu bar height at the top instead. For example, a child with WS_BORDER, a client edge and a
// vertical scroll bar, a border metric of 1 and an edge metric of 2 gets left 3 and right 3 plus
// the scroll bar width.
Insets InnerInsets(const Window& w) {
  Insets in;
  if (w.IsChild()) {
    const int f = FrameWidth(w.style, w.exStyle);
    in.left = in.right = in.bottom = f;
    in.top = f + CaptionHeight(w.style, w.exStyle);
  } else if (w.menu) {
    in.top += GetSystemMetrics(SM_CYMENU);
  }
  const int e = EdgeWidth(w.exStyle);
  in.left += e;
  in.top += e;
  in.right += e;
  in.bottom += e;
  if (w.scroll[SB_VERT].shown) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.scroll[SB_HORZ].shown) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return in;
}

// Width and height are clamped at zero when the insets exceed the widget size. A window with no
// widget gives an empty rectangle.
QRect ClientRectInWidget(const Window& w) {
  const QWidget* wid = w.W();
  if (!wid) return QRect();
  const Insets in = InnerInsets(w);
  const int cw = std::max(0, wid->width() - in.left - in.right);
  const int ch = std::max(0, wid->height() - in.top - in.bottom);
  return QRect(in.left, in.top, cw, ch);
}

QPoint ClientOriginOnScreen(const Window& w) {
  const QWidget* wid = w.W();
  if (!wid) return QPoint();
  return wid->mapToGlobal(ClientRectInWidget(w).topLeft());
}

}  // namespace qmwnd

// Adding both the outer and the inner insets turns a client rectangle into a whole window
// rectangle. The menu handle is only a non-null marker, because InnerInsets tests just its
// presence.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  Window tmp;
  tmp.style = style;
  tmp.exStyle = exStyle;
  tmp.menu = menu ? reinterpret_cast<HMENU>(1) : nullptr;
  const Insets out = OuterInsets(tmp);
  const Insets in = InnerInsets(tmp);
  rect->left -= out.left + in.left;
  rect->top -= out.top + in.top;
  rect->right += out.right + in.right;
  rect->bottom += out.bottom + in.bottom;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Creation.

namespace qmwnd {
void ApplyWindowRect(Window& w, const QRect& windowRect);
void SendSizeMove(Window& w, bool force);
void DisposeTimers(Window& w);
void UpdateTopLevelFlags(Window& w);
void ShowMenuBar(Window& w);
void DestroyMenuBar(Window& w);
void ReleaseCaptureIfIn(HWND hwnd);
}  // namespace qmwnd

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int cx,
                    int cy, HWND parentHwnd, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  // Takes the pending object and clears the global first, so nested creations during this window's
  // messages do not claim it.
  CWnd* init = g_wndInit;
  g_wndInit = nullptr;
  if (!QApplication::instance()) {
    std::fprintf(stderr, "CreateWindowEx: no application object, no window can be made\n");
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  EnsureInit();
  WndClass* cls = FindClass(className);
  if (!cls) {
    SetLastError(1407);  // ERROR_CANNOT_FIND_WND_CLASS
    return nullptr;
  }
  Window* parent = nullptr;
  HWND owner = nullptr;
  // A child needs a live parent. For a non-child, a parent handle must be live and becomes an
  // owner, namely that handle's root window.
  if (style & WS_CHILD) {
    parent = Find(parentHwnd);
    if (!parent) {
      SetLastError(1406);  // ERROR_TLW_WITH_WSCHILD
      return nullptr;
    }
  } else if (parentHwnd) {
    if (!Find(parentHwnd)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    owner = GetAncestor(parentHwnd, GA_ROOT);
  }
  // Overlapped windows, those neither child nor popup, always get a caption and clip-siblings.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;

  auto rec = std::make_unique<Window>();
  Window& w = *rec;
  w.hwnd = NewHandle();
  w.cls = cls;
  // WS_VISIBLE is held back and applied at the end through ShowWindow, after the creation messages
  // have run.
  w.style = style & ~WS_VISIBLE;
  w.exStyle = exStyle;
  w.parent = parent ? parent->hwnd : nullptr;
  w.owner = owner;
  // For children the menu argument carries the control ID; for other windows it is a menu handle.
  if (style & WS_CHILD) {
    w.id = reinterpret_cast<UINT_PTR>(menuOrId);
  } else {
    w.menu = menuOrId;
  }
  // Without an explicit menu, a top-level window loads its class's string-named menu, falling back
  // to the resource handle when no instance is given.
  if (!w.menu && !(style & WS_CHILD) && !cls->menuName.empty()) {
    w.menu = LoadMenu(instance ? instance : AfxGetResourceHandle(), cls->menuName.c_str());
  }
  w.text = windowName ? windowName : "";
  w.scroll[SB_HORZ].shown = (style & WS_HSCROLL) != 0;
  w.scroll[SB_VERT].shown = (style & WS_VSCROLL) != 0;
  if (exStyle & WS_EX_LAYERED) w.layered = true;

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parentHwnd;
  cs.cx = cx;
  cs.cy = cy;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  // The widget.
  QWidget* parentWidget = parent ? parent->W() : nullptr;
  // An owned top-level window uses its owner's widget as its Qt parent.
  if (!parent && owner) {
    if (Window* o = Find(owner)) parentWidget = o->W();
  }
  const HWND hwnd = w.hwnd;
  // The record enters the map before its widget exists, so Find(hwnd) already works inside
  // CreateWidget and the HostWidget constructor. The reference w stays valid because only the
  // unique_ptr moves.
  R().windows[hwnd] = std::move(rec);
  QWidget* widget = nullptr;
  // Control widgets are tagged with the handle so QmHwndOf can map them back, and they get an
  // event filter. Other classes get a HostWidget.
  if (cls->control) {
    widget = cls->control->CreateWidget(hwnd, cs, parentWidget);
    if (widget) {
      widget->setProperty("qm_hwnd", QVariant::fromValue(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(hwnd))));
      widget->installEventFilter(new ControlFilter(hwnd, widget));
    }
  } else {
    widget = new HostWidget(hwnd, parentWidget, parent ? Qt::Widget : Qt::Window);
  }
  if (!widget) {
    R().windows.erase(hwnd);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  w.widget = widget;
  widget->setMouseTracking(true);
  if (!parent) UpdateTopLevelFlags(w);
  if (parent) parent->children.push_back(hwnd);

  if (init) {
    init->m_hWnd = hwnd;
    w.perm = init;
  }

  // Position and size.
  if (!parent) {
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1920, 1080);
    static int cascade = 0;
    if (x == CW_USEDEFAULT) {
      x = screen.left() + 40 + 24 * (cascade % 8);
      y = screen.top() + 40 + 24 * (cascade % 8);
      ++cascade;
    }
    if (cx == CW_USEDEFAULT) {
      cx = screen.width() * 3 / 4;
      cy = screen.height() * 3 / 4;
    }
  }
  // Negative sizes become zero.
  cx = std::max(0, cx);
  cy = std::max(0, cy);
  if (w.menu) ShowMenuBar(w);
  ApplyWindowRect(w, QRect(x, y, cx, cy));
  RelayoutNonClient(w);
  if (!parent) {
    widget->setWindowTitle(ToQt(w.text));
    // The class's icon until the window is given its own.
    QImage img;
    QPoint hot;
    int std = 0;
    if (cls->wc.hIcon && GetIconImage(cls->wc.hIcon, &img, &hot, &std) && !img.isNull())
      widget->setWindowIcon(QIcon(QPixmap::fromImage(img)));
  }
  // The control starts with the default font, the requested style including its visibility bit
  // (which w.style lacks), the text and the disabled state.
  if (cls->control) {
    cls->control->FontChanged(hwnd, widget, QtFontOf(nullptr));
    cls->control->StyleChanged(hwnd, widget, w.style | (style & WS_VISIBLE));
    cls->control->TextChanged(hwnd, widget, w.text);
    if (style & WS_DISABLED) widget->setEnabled(false);
  }
  widget->setVisible(false);
  EnsureImage(w);
  // The whole client area, in client coordinates with its origin at 0,0, is marked invalid with an
  // erase pending, so the first paint covers everything.
  w.invalid = QRegion(ClientRectInWidget(w).translated(-ClientRectInWidget(w).topLeft()));
  w.erase = true;

  if (!parent) {
    // Sent only for top-level windows, before WM_NCCREATE; the filled structure is not used here.
    MINMAXINFO mmi{};
    Send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  }
  // After every message the record is looked up again, because the window procedure may have
  // destroyed the window; creation then returns null.
  if (!Find(hwnd)) return nullptr;
  // A zero from WM_NCCREATE or -1 from WM_CREATE destroys the half-made window and fails.
  if (!Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (!Find(hwnd)) return nullptr;
  if (Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    SetLastError(1400);  // ERROR_INVALID_WINDOW_HANDLE: creation refused
    return nullptr;
  }
  Window* wp = Find(hwnd);
  if (!wp) return nullptr;
  // Creation is marked complete before the forced initial size and move notifications are sent.
  wp->createdDone = true;
  SendSizeMove(*wp, true);
  // The notification packs WM_CREATE in the low word and the child ID, cut to 16 bits, in the high
  // word.
  if (parent && !(exStyle & WS_EX_NOPARENTNOTIFY) && Find(parent->hwnd))
    Send(parent->hwnd, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(wp->id)),
         reinterpret_cast<LPARAM>(hwnd));
  if (!Find(hwnd)) return nullptr;
  // Maximized takes precedence over minimized when both style bits are set.
  if (style & WS_VISIBLE) {
    ShowWindow(hwnd, (style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : SW_SHOW);
  }
  return Find(hwnd) ? hwnd : nullptr;
}

// ---------------------------------------------------------------------------
// Destruction.

namespace qmwnd {

namespace {

// The parent gets WM_DESTROY before its children, depth first. The child list is copied because
// handlers may change it. Each child is flagged destroying first, so a DestroyWindow call made
// from its handler returns at once.
void SendDestroyTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  Send(hwnd, WM_DESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    Window* cw = Find(c);
    if (!cw) continue;
    cw->destroying = true;
    SendDestroyTree(c);
  }
}

// Works bottom up, so children are disposed before their parent receives WM_NCDESTROY. The record
// is looked up again after every step that can run user code. At the end the record is flagged
// dead, the widget loses its handle tag and is deleted later, and the record moves to the dead
// list that LeaveDispatch frees.
void Dispose(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  for (HWND c : kids) Dispose(c);
  w = Find(hwnd);
  if (!w) return;
  Send(hwnd, WM_NCDESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  // The object is detached only if it still refers to this handle.
  if (w->perm) {
    // The object's own WM_NCDESTROY handling normally detaches it.
    if (w->perm->m_hWnd == hwnd) w->perm->m_hWnd = nullptr;
    w->perm = nullptr;
  }
  if (w->temp) w->temp->m_hWnd = nullptr;
  DisposeTimers(*w);
  DestroyMenuBar(*w);
  if (Window* p = Find(w->parent)) {
    auto& v = p->children;
    v.erase(std::remove(v.begin(), v.end(), hwnd), v.end());
  }
  if (w->sysMenu) {
    DestroyMenu(w->sysMenu);
    w->sysMenu = nullptr;
  }
  // For a child the field is not a menu, so only top-level menus are destroyed.
  if (w->menu && !w->IsChild()) {
    // A window's menu goes with it.
    DestroyMenu(w->menu);
    w->menu = nullptr;
  }
  // The dialog font is deleted only when this window owns it.
  if (w->ownsDlgFont && w->dlgFont) {
    DeleteObject(w->dlgFont);
    w->dlgFont = nullptr;
  }
  ForgetFocus(hwnd);
  w->dead = true;
  if (QWidget* wid = w->W()) {
    wid->setProperty("qm_hwnd", QVariant());
    wid->hide();
    wid->deleteLater();
  }
  auto& m = R().windows;
  auto it = m.find(hwnd);
  if (it != m.end()) {
    R().dead.push_back(std::move(it->second));
    m.erase(it);
  }
}

}  // namespace

}  // namespace qmwnd

// A second call for a window already being destroyed returns TRUE without doing anything. The
// dispatch bracket keeps disposed records alive until the outermost call ends. Owned top-level
// windows are destroyed first, recursively. Capture and focus are dropped and the window is hidden
// before any destroy message is sent.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(1400);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  EnterDispatch();
  w->destroying = true;
  // Owned windows go first.
  for (HWND h : AllWindows()) {
    Window* o = Find(h);
    if (o && !o->IsChild() && o->owner == hwnd && !o->destroying) DestroyWindow(h);
  }
  w = Find(hwnd);
  if (w) {
    ReleaseCaptureIfIn(hwnd);
    // The focus leaves the window (to its parent when it had it).
    HWND f = FocusWindow();
    if (f && (f == hwnd || IsChild(hwnd, f))) SetFocusWindow(nullptr, false);
    if (w->style & WS_VISIBLE) {
      w->style &= ~WS_VISIBLE;
      if (QWidget* wid = w->W()) wid->hide();
    }
    SendDestroyTree(hwnd);
    Dispose(hwnd);
  }
  LeaveDispatch();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

// ---------------------------------------------------------------------------
// The window tree.

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (w->IsChild()) return w->parent;
  if (w->style & WS_POPUP) return w->owner;
  return nullptr;
}

// GA_ROOT climbs through parents while the window is a child and its parent is live. GA_ROOTOWNER
// then follows owner links from that root. Unknown flags give null.
HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->IsChild() ? w->parent : nullptr;
    case GA_ROOT:
      while (w && w->IsChild() && Find(w->parent)) w = Find(w->parent);
      return w ? w->hwnd : nullptr;
    case GA_ROOTOWNER: {
      HWND h = GetAncestor(hwnd, GA_ROOT);
      for (Window* r = Find(h); r && r->owner; r = Find(r->owner)) h = r->owner;
      return h;
    }
  }
  return nullptr;
}

// A child moves from its old parent's list to the end of the new parent's list and keeps its
// position relative to the client area. For example, with old client origin (2,2) and new origin
// (0,20), a widget at (10,10) moves to (8,28). Qt hides a widget whose parent changes, so
// visibility is restored afterwards. For a top-level window only the owner changes. The previous
// parent or owner is returned.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w) return nullptr;
  const HWND old = w->IsChild() ? w->parent : w->owner;
  if (w->IsChild()) {
    Window* np = Find(newParent);
    if (!np) return nullptr;
    const QRect r = w->W() ? w->W()->geometry() : QRect();
    const QPoint oldOrigin = Find(w->parent) ? ClientRectInWidget(*Find(w->parent)).topLeft() : QPoint();
    if (Window* op = Find(w->parent)) {
      auto& v = op->children;
      v.erase(std::remove(v.begin(), v.end(), child), v.end());
    }
    w->parent = newParent;
    np->children.push_back(child);
    if (QWidget* wid = w->W()) {
      const bool vis = (w->style & WS_VISIBLE) != 0;
      wid->setParent(np->W());
      wid->setGeometry(r.translated(ClientRectInWidget(*np).topLeft() - oldOrigin));
      wid->setVisible(vis);
    }
  } else {
    w->owner = newParent ? GetAncestor(newParent, GA_ROOT) : nullptr;
  }
  return old;
}

// Siblings are a child's parent list, or else all top-level windows, newest first. A window
// missing from its sibling list gives null. GW_CHILD gives the first entry of the child list.
HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = Find(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER) return w->IsChild() ? nullptr : w->owner;
  const std::vector<HWND>* sib = nullptr;
  std::vector<HWND> tops;
  if (Window* p = Find(w->parent); p && w->IsChild()) {
    sib = &p->children;
  } else {
    for (HWND h : AllWindows()) {
      Window* t = Find(h);
      if (t && !t->IsChild()) tops.push_back(h);
    }
    std::reverse(tops.begin(), tops.end());  // newest on top
    sib = &tops;
  }
  auto it = std::find(sib->begin(), sib->end(), hwnd);
  if (it == sib->end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return sib->front();
    case GW_HWNDLAST:
      return sib->back();
    case GW_HWNDNEXT:
      return (it + 1 == sib->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == sib->begin()) ? nullptr : *(it - 1);
  }
  return nullptr;
}

// Searches direct children only and compares the low 16 bits of both IDs. An id of -1 therefore
// matches a control whose ID is 0xFFFF. The first match wins.
HWND GetDlgItem(HWND dialog, int id) {
  Window* w = Find(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    if (cw && static_cast<int>(static_cast<WORD>(cw->id)) == static_cast<int>(static_cast<WORD>(id))) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !w->IsChild()) return 0;
  return static_cast<int>(w->id);
}

// Walks up through parent links of children only. A window is not its own child, and owner links
// are not followed.
BOOL IsChild(HWND parent, HWND hwnd) {
  for (Window* w = Find(hwnd); w && w->IsChild(); w = Find(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

HWND GetDesktopWindow() { return nullptr; }

// All descendants are collected depth first before the callback runs. Windows created during
// enumeration are not visited, and those destroyed meanwhile are skipped. A null parent lists
// top-level windows without their descendants. The result is TRUE even when the callback stops
// early.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  std::vector<HWND> list;
  std::function<void(HWND)> collect = [&](HWND h) {
    Window* w = Find(h);
    if (!w) return;
    for (HWND c : w->children) {
      list.push_back(c);
      collect(c);
    }
  };
  if (parent) {
    collect(parent);
  } else {
    for (HWND h : AllWindows())
      if (Window* w = Find(h); w && !w->IsChild()) list.push_back(h);
  }
  for (HWND h : list)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

// ---------------------------------------------------------------------------
// Window data.

namespace qmwnd {
void StyleChanged(Window& w, DWORD oldStyle, DWORD oldExStyle);
}

// Styles pass through LONG and are sign-extended, so a style with WS_POPUP reads as negative. The
// procedure is the subclass procedure when one is set, otherwise the class procedure.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWL_ID:
      return static_cast<LONG_PTR>(w->id);
    case GWL_USERDATA:
      return w->userData;
    case GWL_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(w->IsChild() ? w->parent : w->owner);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(AfxGetInstanceHandle());
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->subclassProc ? w->subclassProc : w->ClassProc());
    case DWL_MSGRESULT:
      return w->dlgResult;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  // The previous value is read first so it can be returned after the change.
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      STYLESTRUCT ss{w->style, static_cast<DWORD>(value)};
      // The handler may rewrite ss.styleNew. Changes to the visible and disabled bits are then
      // compared against the old style and routed to EnableWindow and ShowWindow.
      Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
      if (!(w = Find(hwnd))) return old;
      const DWORD os = w->style, oe = w->exStyle;
      // Visibility and the enabled state change through their own calls.
      w->style = (ss.styleNew & ~(WS_VISIBLE | WS_DISABLED)) | (os & (WS_VISIBLE | WS_DISABLED));
      StyleChanged(*w, os, oe);
      Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
      if ((ss.styleNew ^ os) & WS_DISABLED) EnableWindow(hwnd, !(ss.styleNew & WS_DISABLED));
      if ((ss.styleNew ^ os) & WS_VISIBLE) ShowWindow(hwnd, (ss.styleNew & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
      break;
    }
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{w->exStyle, static_cast<DWORD>(value)};
      Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
      if (!(w = Find(hwnd))) return old;
      const DWORD os = w->style, oe = w->exStyle;
      w->exStyle = ss.styleNew;
      // Leaving layered mode resets alpha and flags. A top-level window gets full opacity again; a
      // child widget goes back to opaque painting.
      if (w->exStyle & WS_EX_LAYERED) {
        w->layered = true;
      } else if (w->layered) {
        w->layered = false;
        w->alpha = 255;
        w->layeredFlags = 0;
        if (QWidget* wid = w->W(); wid && wid->isWindow()) {
          ApplyWindowOpacity(wid, 1.0);
        } else if (wid) {
          wid->setAttribute(Qt::WA_OpaquePaintEvent, true);
          wid->setAttribute(Qt::WA_NoSystemBackground, true);
          wid->update();
        }
      }
      StyleChanged(*w, os, oe);
      Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
      break;
    }
    case GWL_ID:
      w->id = static_cast<UINT_PTR>(value);
      break;
    case GWL_USERDATA:
      w->userData = value;
      break;
    case GWL_WNDPROC:
      w->subclassProc = reinterpret_cast<WNDPROC>(value);
      break;
    case DWL_MSGRESULT:
      w->dlgResult = value;
      break;
    // Changes the owner only for top-level windows; for children it is ignored, though the old
    // value is still returned.
    case GWL_HWNDPARENT:
      if (!w->IsChild()) w->owner = reinterpret_cast<HWND>(value);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
  }
  return old;
}

// Truncates the value to 32 bits.
LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(value)));
}

// Property names are case-insensitive, and setting a name again overwrites it. Stored null data
// cannot be told apart from a missing property.
BOOL SetProp(HWND hwnd, LPCTSTR name, HANDLE data) {
  Window* w = Find(hwnd);
  if (!w || !name) return FALSE;
  w->props[Upper(name)] = data;
  return TRUE;
}
HANDLE GetProp(HWND hwnd, LPCTSTR name) {
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(Upper(name));
  return it == w->props.end() ? nullptr : it->second;
}
HANDLE RemoveProp(HWND hwnd, LPCTSTR name) {
  Window* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(Upper(name));
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// ---------------------------------------------------------------------------
// Texts.

BOOL SetWindowText(HWND hwnd, LPCTSTR text) {
  if (!Find(hwnd)) {
    SetLastError(1400);
    return FALSE;
  }
  return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

// The buffer is emptied first, so a failed call still leaves a valid empty string.
int GetWindowText(HWND hwnd, LPTSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  if (!Find(hwnd)) return 0;
  return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextW(HWND hwnd, WCHAR* buf, int size) {
  if (!buf || size <= 0) return 0;
  buf[0] = 0;
  Window* w = Find(hwnd);
  if (!w) return 0;
  // An edit gives what the user typed, also the characters the interface's
  // code page cannot hold (those come out of GetWindowText as '?').
  QString text;
  if (auto* edit = qobject_cast<QLineEdit*>(w->W())) {
    text = edit->text();
  } else {
    const int length = GetWindowTextLength(hwnd);
    std::string narrow(static_cast<size_t>(length) + 1, '\0');
    // The string is trimmed to the number of characters actually returned.
    narrow.resize(static_cast<size_t>(GetWindowText(hwnd, narrow.data(), length + 1)));
    text = ToQt(narrow.c_str());
  }
  // The result is truncated to size - 1 UTF-16 units, with each QChar copied as one WCHAR.
  const int n = std::min(static_cast<int>(text.size()), size - 1);
  for (int i = 0; i < n; ++i) buf[i] = static_cast<WCHAR>(text[i].unicode());
  buf[n] = 0;
  return n;
}

int GetWindowTextLength(HWND hwnd) {
  if (!Find(hwnd)) return 0;
  return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buf, int size) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    if (buf && size > 0) buf[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(c, buf, size));
}

// In signed mode the value is printed as an int, so 0xFFFFFFFF becomes "-1".
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char buf[32];
  if (isSigned) std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemText(dialog, id, buf);
}

// Any failure returns 0 with translated left FALSE. For example, " -12 " in signed mode gives -12
// as a UINT. "-12" in unsigned mode fails, "+" alone fails, and a blank between the sign and the
// digits fails.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  const int n = GetWindowTextLength(c);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(c, s.data(), n + 1);
  s.resize(std::strlen(s.c_str()));
  // Leading and trailing blanks are allowed; the rest must be a number that fits.
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    if (s[i] == '-') {
      if (!isSigned) return 0;
      neg = true;
    }
    ++i;
  }
  if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return 0;
  unsigned long long v = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    v = v * 10 + static_cast<unsigned>(s[i] - '0');
    // Checked on every digit, so "4294967296" fails at its last digit before anything can wrap.
    if (v > 0xFFFFFFFFull) return 0;
    ++i;
  }
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  if (i != s.size()) return 0;
  if (isSigned) {
    // Signed input accepts -2147483648 through 2147483647.
    if ((!neg && v > 0x7FFFFFFFull) || (neg && v > 0x80000000ull)) return 0;
  }
  if (translated) *translated = TRUE;
  return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

// Returns TRUE whenever the control exists, whatever the button does with the message.
BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  Send(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(Send(c, BM_GETCHECK, 0, 0)) : 0;
}

// Each ID present in the range is set or cleared; missing IDs are skipped. When check lies outside
// the range, every button in the range is cleared.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  for (int id = first; id <= last; ++id) {
    if (HWND c = GetDlgItem(dialog, id)) Send(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? Send(c, message, wParam, lParam) : 0;
}

// ---------------------------------------------------------------------------
// Code page text for Qt.

namespace qmwnd {

// Null gives a null QString. The text is converted from the ANSI code page through UTF-8.
QString ToQt(const char* text) {
  if (!text) return QString();
  const std::string u = CodePageToUtf8(text, GetAnsiCodePage());
  return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}

CString FromQt(const QString& text) {
  const QByteArray u = text.toUtf8();
  return CString(Utf8ToCodePage(std::string_view(u.constData(), static_cast<size_t>(u.size())), GetAnsiCodePage()));
}

// Single ampersands are dropped and "&&" becomes "&". For example, "Save && &Exit" gives "Save &
// Exit". A trailing lone ampersand disappears.
QString ToQtMnemonic(const char* text, bool keepAmpersand) {
  QString s = ToQt(text);
  if (keepAmpersand) return s;
  QString out;
  out.reserve(s.size());
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == QLatin1Char('&')) {
      if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

}  // namespace qmwnd

QString QmToQString(const char* text) { return ToQt(text); }
CString QmFromQString(const QString& text) { return FromQt(text); }

QWidget* QmWidgetOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->W() : nullptr;
}

// A HostWidget carries its own handle; other widgets are resolved through the property tag. Both
// paths check the record, so a widget whose window has been disposed gives null.
HWND QmHwndOf(const QWidget* widget) {
  if (!widget) return nullptr;
  if (auto* h = dynamic_cast<const HostWidget*>(widget)) return Find(h->hwnd()) ? h->hwnd() : nullptr;
  const QVariant v = widget->property("qm_hwnd");
  if (!v.isValid()) return nullptr;
  HWND h = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(v.toULongLong()));
  return Find(h) ? h : nullptr;
}
