// The standard controls over Qt widgets: buttons (push, check, radio,
// group box, owner-drawn), statics (text, icons, frames, owner-drawn) and
// edits; a place-holder window that holds each control class's name until
// the class's drawn implementation registers over it at start-up (scroll bar
// controls keep it: no window of the program makes one).
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>

#include <cstring>

#include "platform/gdi/internal.h"
#include "platform/wnd/internal.h"

namespace qmwnd {

namespace {

// Reads a control's stored style; an unknown handle gives 0, so every type test on it falls to its
// default case.
DWORD StyleOf(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->style : 0;
}

void Notify(HWND hwnd, UINT code) { QmNotifyParent(hwnd, code); }

// Converts a system colour index to a QColor, channel by channel, for painting with QPainter.
QColor SysQColor(int index) {
  const COLORREF c = GetSysColor(index);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A group box as Windows draws it: an etched frame whose top runs through
// the middle of the caption, transparent inside (what lies beneath shows).
class GroupBoxWidget : public QWidget {
 public:
  explicit GroupBoxWidget(QWidget* parent) : QWidget(parent) {}
  // Takes the caption already in Qt's mnemonic form and repaints at once.
  void SetTitle(const QString& t) {
    title_ = t;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QFontMetrics fm(font());
    // The frame's top edge sits at half the font height, so the caption drawn from y 0 is crossed
    // through its middle.
    const int top = fm.height() / 2;
    // Two pixels are held back on the right and bottom because a second copy of the rectangle is
    // drawn one pixel down and right.
    const QRect r(0, top, width() - 2, height() - top - 2);
    // The shadow rectangle and then the highlight rectangle offset by one pixel give the etched
    // look; with no caption only this is drawn.
    p.setPen(SysQColor(COLOR_BTNSHADOW));
    p.drawRect(r);
    p.setPen(SysQColor(COLOR_BTNHIGHLIGHT));
    p.drawRect(r.translated(1, 1));
    if (title_.isEmpty()) return;
    QString shown = title_;
    // Lone ampersands are stripped and doubled ones folded to one only to measure the caption's
    // width on screen: for "&Options" the width of "Options" is measured.
    shown.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    const QRect tr(6, 0, fm.horizontalAdvance(shown) + 4, fm.height());
    // The window colour is filled behind the caption to cut the frame line there. The box starts
    // at x 6 and is 4 pixels wider than the text, leaving 2 pixels each side.
    p.fillRect(tr, palette().window());
    p.setPen(palette().windowText().color());
    // The unstripped title is drawn with mnemonics shown, so "&Options" appears as "Options" with
    // the O underlined.
    p.drawText(tr.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, title_);
  }

 private:
  QString title_;
};

// Colours the parent chooses with WM_CTLCOLORxxx, applied to a Qt control.
void ApplyCtlColor(HWND hwnd, QWidget* widget, UINT message) {
  // An unknown control, or one whose parent is gone, is left with its last palette.
  Window* w = Find(hwnd);
  if (!w || !Find(w->parent)) return;
  // An edit that can only be read asks as a static text does and, unless
  // its parent says otherwise, shows the dialog's face: it looks locked.
  const bool edit = message == WM_CTLCOLOREDIT;
  if (edit && (w->style & ES_READONLY)) message = WM_CTLCOLORSTATIC;
  // A memory device context stands in for the control's DC. It is preset to the default text and
  // background colours, so whatever the parent's handler sets on it can be read back after Send.
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  const COLORREF defText = GetSysColor(COLOR_WINDOWTEXT);
  SetTextColor(dc, defText);
  SetBkColor(dc, GetSysColor(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE));
  const HBRUSH brush = reinterpret_cast<HBRUSH>(
      Send(w->parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  // Only the text colour is read back from the context; a background colour the parent sets there
  // is not used.
  const COLORREF text = GetTextColor(dc);
  DeleteDC(dc);
  QPalette pal = widget->palette();
  auto qc = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
  // The text colour of an enabled control; a disabled one keeps its grey.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(g, QPalette::WindowText, qc(text));
    pal.setColor(g, QPalette::Text, qc(text));
    pal.setColor(g, QPalette::ButtonText, qc(text));
  }
  bool fill = false;
  // The returned brush is looked up among known GDI brushes. Only a solid one gives a colour Qt
  // can use; hatched, unknown and null brushes fall to the branches below.
  const auto found = qmgdi::FindBrush(brush);
  const bool solid = found && found->style == BS_SOLID;
  // Edits take the colour as Base, the text field. Other controls take it as Window and Button
  // with auto-fill on, since labels and buttons otherwise show their parent.
  if (solid && edit) {
    pal.setColor(QPalette::Base, qc(found->color));
  } else if (solid) {
    pal.setColor(QPalette::Window, qc(found->color));
    pal.setColor(QPalette::Button, qc(found->color));
    fill = true;
  } else if (edit) {
    const COLORREF base = GetSysColor(message == WM_CTLCOLOREDIT ? COLOR_WINDOW : COLOR_BTNFACE);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) pal.setColor(g, QPalette::Base, qc(base));
  }
  // The palette is set only on a real change, since setting it schedules another paint, which
  // comes back through the filter.
  if (widget->palette() != pal) widget->setPalette(pal);
  if (dynamic_cast<GroupBoxWidget*>(widget)) fill = false;  // transparent inside
  // Edits keep their own auto-fill setting; other controls fill only when the parent supplied a
  // solid brush.
  if (!edit && widget->autoFillBackground() != fill) widget->setAutoFillBackground(fill);
}

// Event filter that, before each paint of its widget, asks the parent for colours with the given
// WM_CTLCOLOR message. It is parented to the widget, so it lives as long as the widget.
class CtlColorFilter : public QObject {
 public:
  CtlColorFilter(HWND hwnd, UINT message, QObject* parent) : QObject(parent), hwnd_(hwnd), message_(message) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    // busy_ stops a paint that arrives while the parent is being asked from starting a nested
    // round for the same widget.
    if (e->type() == QEvent::Paint && !busy_) {
      busy_ = true;
      EnterDispatch();
      ApplyCtlColor(hwnd_, static_cast<QWidget*>(o), message_);
      LeaveDispatch();
      busy_ = false;
    }
    // Returning false lets Qt go on and paint the widget with the palette just set.
    return false;
  }

 private:
  HWND hwnd_;
  UINT message_;
  bool busy_ = false;
};

// Paints an owner-drawn control: WM_DRAWITEM to the parent with a device
// context over the control's image.
void OwnerDraw(HWND hwnd, UINT ctlType, UINT state) {
  Window* w = Find(hwnd);
  if (!w) return;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ctlType;
  dis.CtlID = static_cast<UINT>(w->id);
  // A button or static has a single item, so itemID is 0 and the whole item is always redrawn.
  dis.itemID = 0;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state;
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  ::GetClientRect(hwnd, &dis.rcItem);
  // wParam carries the control ID, as the structure does; the parent draws into dc over the client
  // rectangle. With no live parent nothing is drawn, but EndPaint still closes the paint.
  if (Find(w->parent)) Send(w->parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  EndPaint(hwnd, &ps);
}

// ---------------------------------------------------------------------------
// Buttons.

class ButtonClass : public QmControlClass {
 public:
  // Maps the type bits to a Qt widget. Check boxes become checkable push buttons under
  // BS_PUSHLIKE; radio buttons and the group box get their own widgets. Every other type,
  // BS_OWNERDRAW and BS_DEFPUSHBUTTON included, is a push button.
  QWidget* CreateWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    const DWORD type = style & BS_TYPEMASK;
    QAbstractButton* b = nullptr;
    QWidget* widget = nullptr;
    switch (type) {
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: {
        if (style & BS_PUSHLIKE) {
          auto* p = new QPushButton(parent);
          p->setCheckable(true);
          // Auto-default is off so Qt does not make a button the default merely because it has
          // focus; the default comes only from BS_DEFPUSHBUTTON.
          p->setAutoDefault(false);
          b = p;
        } else {
          auto* c = new QCheckBox(parent);
          c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
          b = c;
        }
        break;
      }
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: {
        auto* r = new QRadioButton(parent);
        // Qt's own exclusivity is off because groups follow WS_GROUP marks and are handled by
        // CheckRadioInGroup, which Qt's parent-wide grouping would not match.
        r->setAutoExclusive(false);
        b = r;
        break;
      }
      case BS_GROUPBOX: {
        auto* g = new GroupBoxWidget(parent);
        // A group box takes no clicks or focus, so the controls beneath it get the mouse; it has
        // no button signals to connect.
        g->setAttribute(Qt::WA_TransparentForMouseEvents);
        g->setFocusPolicy(Qt::NoFocus);
        widget = g;
        break;
      }
      default: {
        auto* p = new QPushButton(parent);
        p->setAutoDefault(false);
        p->setDefault(type == BS_DEFPUSHBUTTON);
        b = p;
        break;
      }
    }
    if (b) {
      // Only WS_TABSTOP buttons take focus from the Tab key; the others still take it on a click.
      b->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
      // pressed fires before Qt toggles the check, so the state before the click is saved for
      // Clicked to restore on buttons that do not check themselves.
      QObject::connect(b, &QAbstractButton::pressed, b, [b] { b->setProperty("qm_before", b->isChecked()); });
      QObject::connect(b, &QAbstractButton::clicked, b, [hwnd] { Clicked(hwnd); });
      widget = b;
    }
    // Every button, the group box included, takes its colours through WM_CTLCOLORSTATIC.
    widget->installEventFilter(new CtlColorFilter(hwnd, WM_CTLCOLORSTATIC, widget));
    return widget;
  }

  // Runs on Qt's clicked signal, after Qt has toggled any check. Manual types have the toggle
  // undone with signals blocked: a clear BS_CHECKBOX stays clear until the owner sends
  // BM_SETCHECK. Automatic radio buttons become the only checked one of their group, then
  // BN_CLICKED goes to the parent.
  static void Clicked(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    auto* b = qobject_cast<QAbstractButton*>(w->W());
    if (!b) return;
    const DWORD type = w->style & BS_TYPEMASK;
    EnterDispatch();
    if (type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON) {
      // Buttons that do not check themselves: the owner decides.
      const QSignalBlocker block(b);
      b->setChecked(b->property("qm_before").toBool());
    } else if (type == BS_AUTORADIOBUTTON) {
      CheckRadioInGroup(hwnd);
    }
    Notify(hwnd, BN_CLICKED);
    LeaveDispatch();
  }

  // Checks an automatic radio button and clears the others of its group
  // (the siblings between WS_GROUP marks).
  static void CheckRadioInGroup(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w) return;
    Window* p = Find(w->parent);
    if (!p) return;
    const auto& sib = p->children;
    auto it = std::find(sib.begin(), sib.end(), hwnd);
    if (it == sib.end()) return;
    // Walks back to the nearest sibling with WS_GROUP, or to the first child; the button itself
    // counts when it has WS_GROUP.
    auto start = it;
    while (start != sib.begin()) {
      Window* sw = Find(*start);
      if (sw && (sw->style & WS_GROUP)) break;
      --start;
    }
    // Then walks forward until the next WS_GROUP sibling. With children A (WS_GROUP), B, C, D
    // (WS_GROUP) and a click on C, A to C are visited and D stops the loop.
    for (auto i = start; i != sib.end(); ++i) {
      Window* sw = Find(*i);
      if (!sw) continue;
      if (i != start && (sw->style & WS_GROUP)) break;
      // Only automatic radio buttons of the same window class are changed. Each change goes
      // through BM_SETCHECK so the button's own procedure applies the state; unknown handles are
      // skipped.
      if ((sw->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON && sw->cls == w->cls)
        Send(*i, BM_SETCHECK, *i == hwnd ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }

  // Returns true with *result set for messages handled here; false leaves the message to the
  // generic procedure.
  bool DefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    Window* w = Find(hwnd);
    if (!w) return false;
    QWidget* wid = w->W();
    auto* b = qobject_cast<QAbstractButton*>(wid);
    const DWORD type = w->style & BS_TYPEMASK;
    switch (message) {
      case BM_GETCHECK:
        *result = BST_UNCHECKED;
        // A check box reports three states, or two when not tri-state. A checkable push button
        // (BS_PUSHLIKE) or radio button reports two. A plain push button or group box always
        // reports unchecked.
        if (auto* c = qobject_cast<QCheckBox*>(wid)) {
          *result = c->checkState() == Qt::Checked ? BST_CHECKED
                    : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                               : BST_UNCHECKED;
        } else if (b && b->isCheckable()) {
          *result = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        }
        return true;
      case BM_SETCHECK: {
        // Signals are blocked so a check set by the program does not fire clicked and send
        // BN_CLICKED back to the parent.
        const QSignalBlocker block(wid);
        if (auto* c = qobject_cast<QCheckBox*>(wid)) {
          // BST_INDETERMINATE on a two-state check box clears it, since any value other than
          // BST_CHECKED gives Unchecked.
          if (wParam == BST_INDETERMINATE && c->isTristate()) c->setCheckState(Qt::PartiallyChecked);
          else c->setCheckState(wParam == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
        } else if (b && b->isCheckable()) {
          b->setChecked(wParam == BST_CHECKED);
        } else if (auto* r = qobject_cast<QRadioButton*>(wid)) {
          r->setChecked(wParam == BST_CHECKED);
        }
        *result = 0;
        return true;
      }
      case BM_GETSTATE: {
        LRESULT s = 0;
        LRESULT check = 0;
        // The check bits come from this procedure's own BM_GETCHECK branch; the pushed and focus
        // bits are added after.
        DefProc(hwnd, BM_GETCHECK, 0, 0, &check);
        s = check;
        if (b && b->isDown()) s |= BST_PUSHED;
        if (wid && wid->hasFocus()) s |= BST_FOCUS;
        *result = s;
        return true;
      }
      case BM_SETSTATE:
        // Only shows the button pressed or released; it does not click it.
        if (b) b->setDown(wParam != 0);
        *result = 0;
        return true;
      case BM_CLICK:
        // click() emits pressed and clicked, so a program click goes through Clicked and sends
        // BN_CLICKED like a mouse click; a disabled button ignores it.
        if (b && b->isEnabled()) b->click();
        *result = 0;
        return true;
      case BM_SETSTYLE: {
        // Only the low 16 bits, the button style, are replaced; window style bits above stay.
        // Turning a push button into BS_DEFPUSHBUTTON makes it Qt's default button, and a nonzero
        // lParam asks for a repaint.
        w->style = (w->style & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu);
        if (auto* p = qobject_cast<QPushButton*>(wid)) p->setDefault((w->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (lParam && wid) wid->update();
        *result = 0;
        return true;
      }
      case WM_GETDLGCODE:
        *result = DialogCode(hwnd);
        return true;
      case WM_PAINT:
        // Owner-drawn buttons are drawn by the parent with the pressed, disabled and focus states;
        // other types return false and are left to Qt.
        if (type == BS_OWNERDRAW) {
          UINT state = 0;
          if (b && b->isDown()) state |= ODS_SELECTED;
          if (w->style & WS_DISABLED) state |= ODS_DISABLED;
          if (FocusWindow() == hwnd) state |= ODS_FOCUS;
          OwnerDraw(hwnd, ODT_BUTTON, state);
          *result = 0;
          return true;
        }
        return false;
      case WM_ENABLE:
      case WM_SETTEXT:
        // Greyed or enabled, or given a new caption, a button is drawn again
        // at once; Qt does it for its own, an owner-drawn one is invalidated
        // (the caption is stored by the default procedure after this).
        if (type == BS_OWNERDRAW) ::InvalidateRect(hwnd, nullptr, FALSE);
        return false;
      // BN_SETFOCUS and BN_KILLFOCUS go only to parents of BS_NOTIFY buttons; the message then
      // still goes on to the generic procedure.
      case WM_SETFOCUS:
        if (w->style & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
        return false;
      case WM_KILLFOCUS:
        if (w->style & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
        return false;
      default:
        return false;
    }
  }

  // Qt buttons and the group box take the caption converted to Qt mnemonic form; other widgets
  // ignore text.
  void TextChanged(HWND, QWidget* widget, const CString& text) override {
    if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->setText(ToQtMnemonic(text, true));
    else if (auto* g = dynamic_cast<GroupBoxWidget*>(widget)) g->SetTitle(ToQtMnemonic(text, true));
  }

  // Tells the dialog manager how each type behaves. Push types act as default or non-default
  // buttons for Enter, radio buttons as arrow-key groups, and a group box as a static.
  UINT DialogCode(HWND hwnd) override {
    const DWORD type = StyleOf(hwnd) & BS_TYPEMASK;
    switch (type) {
      case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      case BS_PUSHBUTTON:
      case BS_OWNERDRAW: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
      case BS_GROUPBOX: return DLGC_STATIC;
      default: return DLGC_BUTTON;
    }
  }

  // Only owner-drawn buttons are painted here through WM_PAINT; Qt paints every other type.
  bool QtPaints(HWND hwnd) override { return (StyleOf(hwnd) & BS_TYPEMASK) != BS_OWNERDRAW; }
};

// ---------------------------------------------------------------------------
// Statics.

class StaticClass : public QmControlClass {
 public:
  // Frames, filled rectangles and owner-drawn statics get a bare opaque widget drawn by
  // PaintShape. Every other type is a plain-text label that takes its parent's colours. No static
  // takes focus, and one without SS_NOTIFY lets the mouse through.
  QWidget* CreateWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    const DWORD type = style & SS_TYPEMASK;
    QWidget* widget = nullptr;
    switch (type) {
      case SS_ETCHEDHORZ:
      case SS_ETCHEDVERT:
      case SS_ETCHEDFRAME:
      case SS_BLACKFRAME:
      case SS_GRAYFRAME:
      case SS_WHITEFRAME:
      case SS_BLACKRECT:
      case SS_GRAYRECT:
      case SS_WHITERECT:
      case SS_OWNERDRAW: {
        auto* f = new QWidget(parent);
        f->setAttribute(Qt::WA_OpaquePaintEvent);
        widget = f;
        break;
      }
      default: {
        auto* l = new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setMargin(0);
        l->setIndent(0);
        l->setContentsMargins(0, 0, 0, 0);
        widget = l;
        widget->installEventFilter(new CtlColorFilter(hwnd, WM_CTLCOLORSTATIC, widget));
        break;
      }
    }
    if (!(style & SS_NOTIFY)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    return widget;
  }

  void StyleChanged(HWND hwnd, QWidget* widget, DWORD style) override {
    // SS_NOTIFY given after creation: clicks and the cursor reach the static.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
    auto* l = qobject_cast<QLabel*>(widget);
    if (!l) return;
    const DWORD type = style & SS_TYPEMASK;
    // Text is vertically centred only with SS_CENTERIMAGE and aligned sideways by type: SS_RIGHT
    // with SS_CENTERIMAGE gives right and vertical centre. Icons and bitmaps are centred both ways
    // with SS_CENTERIMAGE, or else sit top-left.
    Qt::Alignment a = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    if (type == SS_CENTER) a |= Qt::AlignHCenter;
    else if (type == SS_RIGHT) a |= Qt::AlignRight;
    else a |= Qt::AlignLeft;
    if (type == SS_ICON || type == SS_BITMAP) a = (style & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignTop | Qt::AlignLeft);
    l->setAlignment(a);
    // Only SS_LEFT, SS_CENTER and SS_RIGHT wrap words; other text types stay on one line.
    l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else l->setFrameStyle(QFrame::NoFrame);
    // The text is set again because SS_NOPREFIX, which decides how ampersands are read, may have
    // changed.
    if (Window* w = Find(hwnd)) TextChanged(hwnd, widget, w->text);
  }

  void TextChanged(HWND hwnd, QWidget* widget, const CString& text) override {
    auto* l = qobject_cast<QLabel*>(widget);
    if (!l) return;
    const DWORD style = StyleOf(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    // An icon or bitmap static shows its image, so its window text is never put on the label.
    if (type == SS_ICON || type == SS_BITMAP) return;
    l->setText(ToQtMnemonic(text, (style & SS_NOPREFIX) != 0));
  }

  bool DefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    Window* w = Find(hwnd);
    if (!w) return false;
    switch (message) {
      case STM_SETICON:
      case STM_SETIMAGE: {
        // The image counts as an icon for STM_SETICON or for an IMAGE_ICON or IMAGE_CURSOR type.
        // STM_SETICON brings the handle in wParam, STM_SETIMAGE in lParam.
        const bool icon = message == STM_SETICON || wParam == IMAGE_ICON || wParam == IMAGE_CURSOR;
        const void* h = reinterpret_cast<void*>(message == STM_SETICON ? wParam : static_cast<WPARAM>(lParam));
        // The previous handle is read from the widget property first, to be returned as the
        // result.
        void* old = w->W() ? w->W()->property("qm_image").value<void*>() : nullptr;
        if (auto* l = qobject_cast<QLabel*>(w->W())) {
          QImage img;
          QPoint hot;
          int std = 0;
          if (icon) GetIconImage(static_cast<HICON>(const_cast<void*>(h)), &img, &hot, &std);
          else GetBitmapImage(static_cast<HBITMAP>(const_cast<void*>(h)), &img);
          // A handle that yields no image clears the picture. Only the handle is kept in the
          // property; the picture is converted into the label's pixmap.
          l->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
          l->setProperty("qm_image", QVariant::fromValue(const_cast<void*>(h)));
        }
        *result = reinterpret_cast<LRESULT>(old);
        return true;
      }
      case STM_GETICON:
      case STM_GETIMAGE:
        *result = reinterpret_cast<LRESULT>(w->W() ? w->W()->property("qm_image").value<void*>() : nullptr);
        return true;
      case WM_GETDLGCODE:
        *result = DLGC_STATIC;
        return true;
      case WM_NCHITTEST:
        // Without SS_NOTIFY the static reports itself transparent to hit testing, so the click
        // goes to what lies beneath.
        if (!(w->style & SS_NOTIFY)) {
          *result = HTTRANSPARENT;
          return true;
        }
        return false;
      case WM_LBUTTONDOWN:
        // STN_CLICKED and STN_DBLCLK are sent only with SS_NOTIFY, and the message still goes on
        // to the generic procedure.
        if (w->style & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
        return false;
      case WM_LBUTTONDBLCLK:
        if (w->style & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
        return false;
      case WM_PAINT:
        if (!QtPaints(hwnd)) {
          PaintShape(hwnd);
          *result = 0;
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  // Lists the same types that CreateWidget gives a bare widget, since those have nothing for Qt to
  // paint.
  bool QtPaints(HWND hwnd) override {
    switch (StyleOf(hwnd) & SS_TYPEMASK) {
      case SS_ETCHEDHORZ:
      case SS_ETCHEDVERT:
      case SS_ETCHEDFRAME:
      case SS_BLACKFRAME:
      case SS_GRAYFRAME:
      case SS_WHITEFRAME:
      case SS_BLACKRECT:
      case SS_GRAYRECT:
      case SS_WHITERECT:
      case SS_OWNERDRAW:
        return false;
      default:
        return true;
    }
  }

  static void PaintShape(HWND hwnd) {
    const DWORD type = StyleOf(hwnd) & SS_TYPEMASK;
    // Owner-drawn statics go to the parent with only the disabled state.
    if (type == SS_OWNERDRAW) {
      OwnerDraw(hwnd, ODT_STATIC, (StyleOf(hwnd) & WS_DISABLED) ? ODS_DISABLED : 0);
      return;
    }
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    // The parent's background first, as a transparent control shows it.
    Window* w = Find(hwnd);
    if (w && Find(w->parent)) {
      // The brush the parent returns for WM_CTLCOLORSTATIC fills the whole client area; with no
      // parent or a null brush the area is left untouched.
      HBRUSH b = reinterpret_cast<HBRUSH>(Send(w->parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                reinterpret_cast<LPARAM>(hwnd)));
      if (b) FillRect(dc, &rc, b);
    }
    switch (type) {
      case SS_ETCHEDHORZ: {
        // Etched lines are drawn in a 2-pixel strip along the top or left edge of the client area,
        // whatever the control's size.
        RECT r{rc.left, rc.top, rc.right, rc.top + 2};
        DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
        break;
      }
      case SS_ETCHEDVERT: {
        RECT r{rc.left, rc.top, rc.left + 2, rc.bottom};
        DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
        break;
      }
      case SS_ETCHEDFRAME:
        DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
        break;
      case SS_BLACKFRAME:
        // Frames are one-brush borders and rectangles are solid fills in the dark shadow, shadow
        // or highlight system colour for black, grey and white.
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
      case SS_GRAYFRAME:
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
      case SS_WHITEFRAME:
        FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        break;
      case SS_BLACKRECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_3DDKSHADOW));
        break;
      case SS_GRAYRECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
        break;
      case SS_WHITERECT:
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        break;
    }
    EndPaint(hwnd, &ps);
  }
};

// ---------------------------------------------------------------------------
// Edits.

class EditClass : public QmControlClass {
 public:
  // Multi-line edits become a plain text editor and single-line ones a line editor. Both report
  // changes through Changed and take colours through WM_CTLCOLOREDIT.
  QWidget* CreateWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    QWidget* widget = nullptr;
    if (style & ES_MULTILINE) {
      auto* t = new QPlainTextEdit(parent);
      // Lines wrap at the widget width unless ES_AUTOHSCROLL or WS_HSCROLL is set.
      t->setLineWrapMode((style & ES_AUTOHSCROLL) || (style & WS_HSCROLL) ? QPlainTextEdit::NoWrap
                                                                          : QPlainTextEdit::WidgetWidth);
      // Scroll bars follow WS_VSCROLL and WS_HSCROLL: always shown with the style, never without
      // it.
      t->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      t->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
      // Tab moves to the next control rather than being typed into the text.
      t->setTabChangesFocus(true);
      QObject::connect(t, &QPlainTextEdit::textChanged, t, [hwnd] { Changed(hwnd); });
      widget = t;
    } else {
      auto* e = new QLineEdit(parent);
      e->setTextMargins(1, 0, 1, 0);
      QObject::connect(e, &QLineEdit::textChanged, e, [hwnd] { Changed(hwnd); });
      widget = e;
    }
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new CtlColorFilter(hwnd, WM_CTLCOLOREDIT, widget));
    return widget;
  }

  // Runs on every Qt text change, typed or set by the program. It refreshes the stored text first,
  // so a parent reading it during the notifications sees the new text. Then EN_UPDATE and
  // EN_CHANGE go out in that order.
  static void Changed(HWND hwnd) {
    Window* w = Find(hwnd);
    if (!w || w->W() == nullptr) return;
    EnterDispatch();
    w->text = Text(*w);
    Notify(hwnd, EN_UPDATE);
    Notify(hwnd, EN_CHANGE);
    LeaveDispatch();
  }

  // Reads the live text from the widget. Multi-line text has each newline turned into CR LF, so
  // "a\nb" reads back as "a\r\nb", four characters; other widgets fall back to the stored text.
  static CString Text(const Window& w) {
    if (auto* e = qobject_cast<QLineEdit*>(w.W())) return FromQt(e->text());
    if (auto* t = qobject_cast<QPlainTextEdit*>(w.W())) {
      QString s = t->toPlainText();
      s.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
      return FromQt(s);
    }
    return w.text;
  }

  void StyleChanged(HWND hwnd, QWidget* widget, DWORD style) override {
    Window* w = Find(hwnd);
    const DWORD ex = w ? w->exStyle : 0;
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
      // A frame is drawn for WS_BORDER or either edge extended style; with no Window found only
      // WS_BORDER counts.
      e->setFrame((style & WS_BORDER) || (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)));
      Qt::Alignment a = Qt::AlignVCenter;
      if (style & ES_CENTER) a |= Qt::AlignHCenter;
      else if (style & ES_RIGHT) a |= Qt::AlignRight;
      else a |= Qt::AlignLeft;
      e->setAlignment(a);
      e->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
      e->setReadOnly((style & ES_READONLY) != 0);
      // ES_NUMBER installs a digits-only validator once, owned by the line edit, and clearing the
      // style removes it. Text set with setText is not checked by it.
      if (style & ES_NUMBER) {
        if (!e->validator()) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
      } else if (e->validator()) {
        e->setValidator(nullptr);
      }
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(widget)) {
      t->setReadOnly((style & ES_READONLY) != 0);
      t->setFrameStyle(((style & WS_BORDER) || (ex & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))) ? (QFrame::StyledPanel | QFrame::Sunken)
                                                                                           : QFrame::NoFrame);
    }
  }

  // Sets the widget from the stored text, turning CR LF into newline for multi-line edits. Equal
  // text is left alone, so the editor keeps its cursor and undo history and no extra change
  // notification goes out.
  void TextChanged(HWND, QWidget* widget, const CString& text) override {
    const QString q = ToQt(text);
    if (auto* e = qobject_cast<QLineEdit*>(widget)) {
      if (e->text() != q) e->setText(q);
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(widget)) {
      QString s = q;
      s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
      if (t->toPlainText() != s) t->setPlainText(s);
    }
  }

  bool DefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    Window* w = Find(hwnd);
    if (!w) return false;
    QWidget* wid = w->W();
    auto* e = qobject_cast<QLineEdit*>(wid);
    auto* t = qobject_cast<QPlainTextEdit*>(wid);
    switch (message) {
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH:
        // The stored text is refreshed from the widget first, so the length and the copy match
        // what is on screen, CR LF included.
        w->text = Text(*w);
        return false;  // the generic procedure copies w->text
      case EM_GETSEL: {
        int a = 0, b = 0;
        if (e) {
          // With no selection both ends are the cursor position; with "ell" selected in "hello"
          // the pair is 1 and 4.
          a = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
          b = e->hasSelectedText() ? a + static_cast<int>(e->selectedText().size()) : a;
        } else if (t) {
          a = t->textCursor().selectionStart();
          b = t->textCursor().selectionEnd();
        }
        // Each end is also written through wParam and lParam when they are non-null pointers; the
        // result packs both as low and high words.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(a);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(b);
        *result = MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
        return true;
      }
      case EM_SETSEL: {
        // A negative start removes the selection. An end below zero or past the text becomes the
        // text's end, so 0 and -1 select everything.
        int a = static_cast<int>(static_cast<INT_PTR>(wParam));
        int b = static_cast<int>(lParam);
        if (e) {
          const int n = static_cast<int>(e->text().size());
          if (a < 0) {
            e->deselect();
          } else {
            if (b < 0 || b > n) b = n;
            a = std::min(a, n);
            // The line edit swaps a reversed pair: 7 and 3 select from 3 to 7.
            if (b < a) std::swap(a, b);
            e->setSelection(a, b - a);
          }
        } else if (t) {
          QTextCursor c = t->textCursor();
          const int n = static_cast<int>(t->toPlainText().size());
          if (a < 0) {
            c.clearSelection();
          } else {
            if (b < 0 || b > n) b = n;
            // The text editor sets the anchor at the start and the cursor at the end, so a
            // reversed pair gives a backward selection; positions count each newline once.
            c.setPosition(std::min(a, n));
            c.setPosition(b, QTextCursor::KeepAnchor);
          }
          t->setTextCursor(c);
        }
        *result = 0;
        return true;
      }
      case EM_REPLACESEL: {
        // lParam is read as a narrow C string. The text replaces the selection or is inserted at
        // the cursor, and the change is reported through Changed.
        const QString s = ToQt(reinterpret_cast<const char*>(lParam));
        if (e) e->insert(s);
        else if (t) t->insertPlainText(s);
        *result = 0;
        return true;
      }
      case EM_LIMITTEXT:
        // Only line edits take a limit; 0 means the largest limit, and larger requests are capped
        // at it. Multi-line edits ignore the limit and report that value for EM_GETLIMITTEXT.
        if (e) e->setMaxLength(wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE);
        *result = 0;
        return true;
      case EM_GETLIMITTEXT:
        *result = e ? e->maxLength() : 0x7FFFFFFE;
        return true;
      case EM_SETPASSWORDCHAR:
        // Single-line edits only: a character masks the text (ES_PASSWORD
        // set), 0 shows it as typed. The mask is drawn with the platform's
        // own glyph; the character is kept for EM_GETPASSWORDCHAR.
        if (e) {
          const BYTE ch = static_cast<BYTE>(wParam);
          e->setProperty("qmPasswordChar", static_cast<int>(ch));
          if (ch) w->style |= ES_PASSWORD;
          else w->style &= ~ES_PASSWORD;
          StyleChanged(hwnd, wid, w->style);
        }
        *result = 0;
        return true;
      case EM_GETPASSWORDCHAR: {
        *result = 0;
        // With ES_PASSWORD set but no character stored, '*' is reported.
        if (e && (w->style & ES_PASSWORD)) {
          const QVariant ch = e->property("qmPasswordChar");
          *result = ch.isValid() && ch.toInt() ? ch.toInt() : '*';
        }
        return true;
      }
      case EM_SETREADONLY:
        // The style bit changes before StyleChanged applies it; ApplyCtlColor also reads it, so a
        // read-only edit takes static colours from its next paint on.
        if (wParam) w->style |= ES_READONLY;
        else w->style &= ~ES_READONLY;
        StyleChanged(hwnd, wid, w->style);
        *result = TRUE;
        return true;
      case EM_GETMODIFY:
        *result = e ? e->isModified() : (t ? t->document()->isModified() : 0);
        return true;
      case EM_SETMODIFY:
        if (e) e->setModified(wParam != 0);
        if (t) t->document()->setModified(wParam != 0);
        *result = 0;
        return true;
      case EM_CANUNDO:
        *result = e ? e->isUndoAvailable() : (t ? t->document()->isUndoAvailable() : 0);
        return true;
      case EM_UNDO:
      case WM_UNDO:
        if (e) e->undo();
        if (t) t->undo();
        *result = TRUE;
        return true;
      case WM_CUT:
        if (e) e->cut();
        if (t) t->cut();
        *result = 0;
        return true;
      case WM_COPY:
        if (e) e->copy();
        if (t) t->copy();
        *result = 0;
        return true;
      case WM_PASTE:
        if (e) e->paste();
        if (t) t->paste();
        *result = 0;
        return true;
      case WM_CLEAR:
        if (e) e->del();
        // For a multi-line edit the selection is deleted through a copy of the cursor, which acts
        // on the same document.
        if (t) t->textCursor().removeSelectedText();
        *result = 0;
        return true;
      case EM_GETLINECOUNT:
        *result = t ? t->document()->blockCount() : 1;
        return true;
      case EM_LINEINDEX: {
        int line = static_cast<int>(static_cast<INT_PTR>(wParam));
        if (!t) {
          *result = line <= 0 ? 0 : -1;
          return true;
        }
        // A negative line number means the line that holds the cursor.
        if (line < 0) line = t->textCursor().blockNumber();
        const QTextBlock b = t->document()->findBlockByNumber(line);
        *result = b.isValid() ? b.position() + line : -1;  // CR LF counts two
        return true;
      }
      case EM_LINELENGTH:
        *result = e ? static_cast<LRESULT>(e->text().size()) : 0;
        if (t) {
          // wParam is a character position, and the line holding it is measured without its
          // separator. In "ab\ncd", position 4 falls in "cd", whose block length 3 gives 2. A
          // single-line edit reports its whole length.
          const QTextBlock b = t->document()->findBlock(static_cast<int>(wParam));
          *result = b.isValid() ? b.length() - 1 : 0;
        }
        return true;
      case WM_GETDLGCODE:
        *result = DialogCode(hwnd);
        return true;
      case WM_SETFOCUS:
        // EN_SETFOCUS and EN_KILLFOCUS go to the parent for every edit, and the message still goes
        // on to the generic procedure.
        Notify(hwnd, EN_SETFOCUS);
        return false;
      case WM_KILLFOCUS:
        Notify(hwnd, EN_KILLFOCUS);
        return false;
      default:
        return false;
    }
  }

  UINT DialogCode(HWND hwnd) override {
    const DWORD style = StyleOf(hwnd);
    UINT c = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // Only a multi-line edit with ES_WANTRETURN asks for every key message, so Enter reaches it;
    // otherwise Enter goes to the dialog.
    if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) c |= DLGC_WANTMESSAGE;
    return c;
  }
};

// ---------------------------------------------------------------------------
// Place-holders.

class PlaceholderClass : public QmControlClass {
 public:
  // A bare widget that takes focus only on a click and is painted through WM_ERASEBKGND and
  // WM_PAINT below.
  QWidget* CreateWidget(HWND, const CREATESTRUCT&, QWidget* parent) override {
    auto* w = new QWidget(parent);
    w->setAttribute(Qt::WA_OpaquePaintEvent);
    w->setFocusPolicy(Qt::ClickFocus);
    return w;
  }
  bool QtPaints(HWND) override { return false; }
  bool DefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
    // The erase fills the client area with the window colour and returns 1 to mark it done.
    if (message == WM_ERASEBKGND) {
      RECT rc;
      ::GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_WINDOW));
      *result = 1;
      return true;
    }
    if (message == WM_PAINT) {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) {
        Window* w = Find(hwnd);
        // Non-empty text is drawn on one line, vertically centred and 2 pixels in from the left,
        // with ampersands shown as typed. It uses the window's font or the default GUI font, and
        // the previous font is selected back afterwards.
        if (w && !w->text.IsEmpty()) {
          RECT rc;
          ::GetClientRect(hwnd, &rc);
          rc.left += 2;
          SetBkMode(dc, TRANSPARENT);
          HGDIOBJ old = SelectObject(dc, w->font ? static_cast<HGDIOBJ>(w->font) : GetStockObject(DEFAULT_GUI_FONT));
          DrawText(dc, w->text, w->text.GetLength(), &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
          SelectObject(dc, old);
        }
        EndPaint(hwnd, &ps);
      }
      *result = 0;
      return true;
    }
    // A result of 0 asks the dialog manager for no keys.
    if (message == WM_GETDLGCODE) {
      *result = 0;
      return true;
    }
    return false;
  }
};

}  // namespace

// Each factory returns a new control class object on the heap.
QmControlClass* MakeButtonClass() { return new ButtonClass; }
QmControlClass* MakeStaticClass() { return new StaticClass; }
QmControlClass* MakeEditClass() { return new EditClass; }
QmControlClass* MakePlaceholderClass() { return new PlaceholderClass; }

// Gives code outside this file the automatic radio group rule of CheckRadioInGroup.
void CheckAutoRadio(HWND hwnd) { ButtonClass::CheckRadioInGroup(hwnd); }

}  // namespace qmwnd

// Sends a control notification to its parent as WM_COMMAND; only child windows whose parent still
// exists notify.
void QmNotifyParent(HWND control, UINT code) {
  qmwnd::Window* w = qmwnd::Find(control);
  if (!w || !w->IsChild() || !qmwnd::Find(w->parent)) return;
  if (w->exStyle & WS_EX_NOPARENTNOTIFY) {
    // Notifications are sent regardless; the flag only concerns WM_PARENTNOTIFY.
  }
  qmwnd::EnterDispatch();
  // wParam packs the control ID in the low word and the code in the high word, each cut to 16
  // bits: ID 1001 with code 0 gives 1001. lParam is the control's handle.
  qmwnd::Send(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), static_cast<WORD>(code)),
              reinterpret_cast<LPARAM>(control));
  qmwnd::LeaveDispatch();
}
