// The common dialogs over Qt's own dialogs: a dialog window of this layer
// holds the Qt dialog, the controls the program reaches by id, and (for
// files) the program's panel; the checks of the Windows dialogs (file must
// exist, overwrite and create prompts, names the interface code page cannot
// hold) are ours.
#include "platform/wnd/commdlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTranslator>
#include <QTreeView>
#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <functional>

#include "platform/base/codepage.h"
#include "platform/gdi/internal.h"
#include "platform/wnd/app.h"
#include "platform/wnd/commctl_internal.h"
#include "platform/wnd/shellapi.h"

using namespace qmwnd;

namespace qmwnd {

// When a modal hook is installed, Run keeps a dialog open even when there is no display; without
// one, such a dialog is cancelled.
bool ModalHookInstalled();

void EnsureQtTranslations() {
  // The static keeps the one installed translator across calls, so repeated calls with the same
  // code page change nothing. The warning about missing files is printed at most once per process.
  static QTranslator* russian = nullptr;
  static bool missingTold = false;
  const bool want = GetAnsiCodePage() == 1251;
  // Without a Qt application, nothing is installed or removed, and the state is left as it was.
  if (!QCoreApplication::instance()) return;
  if (want && !russian) {
    auto* t = new QTranslator(QCoreApplication::instance());
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt's own translations folder is tried first, then a fixed system folder.
    if (t->load(QStringLiteral("qtbase_ru"), dir) || t->load(QStringLiteral("qtbase_ru"), QStringLiteral("/usr/share/qt6/translations"))) {
      QCoreApplication::installTranslator(t);
      russian = t;
    } else {
      delete t;
      if (!missingTold) {
        missingTold = true;
        std::fprintf(stderr,
                     "Qt's Russian translations (qtbase_ru.qm of qt6-translations-l10n) are not installed; "
                     "the dialogs' own labels stay in English\n");
      }
    }
  } else if (!want && russian) {
    // A change away from code page 1251 removes the Russian translator and frees it; a later
    // switch back loads it again.
    QCoreApplication::removeTranslator(russian);
    delete russian;
    russian = nullptr;
  }
}

// The locale of the interface language (not the machine's).
QLocale InterfaceLocale() {
  return GetAnsiCodePage() == 1251 ? QLocale(QLocale::Russian, QLocale::Russia)
                                   : QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace qmwnd

namespace {

// The file list's sizes, types and dates in the interface language: Qt's
// file model writes them in the machine's locale, whatever the interface
// says. Folders are "File folder"; a file of a type the system does not
// know is named after its extension ("QX File"), as Windows names it,
// not "unknown".
class QmInterfaceFileProxy : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  // Only the display text of columns 1 to 3 (size, type, date) is rewritten. The name column and
  // every other role pass through unchanged.
  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
      return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale = InterfaceLocale();
    if (index.column() == 3) return locale.toString(files->lastModified(source), QLocale::ShortFormat);
    if (index.column() == 2) return TypeText(files->fileInfo(source), locale);
    // Folders keep the model's own size text.
    if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
    return SizeText(files->size(source), locale);
  }

  QString TypeText(const QFileInfo& info, const QLocale& locale) const {
    const bool russian = locale.language() == QLocale::Russian;
    if (info.isDir()) return russian ? QStringLiteral("Папка с файлами") : QStringLiteral("File folder");
    // The type is looked up by extension only, without reading the file's contents.
    const QMimeType type = m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // An unknown (default) type, or one with no comment, falls through to a name built from the
    // extension: "notes.qx" gives "QX File". A file with no extension is just "File".
    if (!type.isDefault() && !type.comment().isEmpty()) return type.comment();
    const QString suffix = info.suffix().toUpper();
    if (suffix.isEmpty()) return russian ? QStringLiteral("Файл") : QStringLiteral("File");
    return russian ? QStringLiteral("Файл \"%1\"").arg(suffix) : QStringLiteral("%1 File").arg(suffix);
  }

  // "12.3 KB" / "12,3 КБ"; below a kilobyte the bytes ("100 bytes" / "100 байт").
  static QString SizeText(qint64 bytes, const QLocale& locale) {
    // Sizes below 1024 are written in bytes, with the Russian plural chosen by the last digits:
    // endings 2 to 4 (but not 12 to 14) take one form, and all others take the other.
    const bool russian = locale.language() == QLocale::Russian;
    if (bytes < 1024) {
      if (!russian)
        return QStringLiteral("%1 %2").arg(bytes).arg(bytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"));
      const qint64 last = bytes % 10, lastTwo = bytes % 100;
      const QString word = last == 1 && lastTwo != 11                                 ? QStringLiteral("байт")
                           : last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14) ? QStringLiteral("байта")
                                                                                      : QStringLiteral("байт");
      return QStringLiteral("%1 %2").arg(bytes).arg(word);
    }
    static const char* const kEnglish[] = {"KB", "MB", "GB", "TB"};
    static const char* const kRussian[] = {"КБ", "МБ", "ГБ", "ТБ"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // The unit stops at the fourth one (TB), so larger sizes stay in that unit with a large
    // number.
    while (value >= 1024.0 && unit < 3) {
      value /= 1024.0;
      ++unit;
    }
    // Values below 10 get two decimals, the rest one. For example, 1536 bytes gives 1.5 KB,
    // written "1.50 KB", and 12595 bytes gives "12.3 KB" (with a comma in the Russian locale).
    return locale.toString(value, 'f', value < 10 ? 2 : 1) + QLatin1Char(' ') +
           (russian ? QString::fromUtf8(kRussian[unit]) : QString::fromLatin1(kEnglish[unit]));
  }

 private:
  QMimeDatabase m_types;
};

// Qt's "offscreen" and "minimal" platforms have no screen to show a dialog on.
bool NoDisplay() {
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

// The error CommDlgExtendedError reports. Run resets it to 0 for each dialog, and the printing
// functions set it to PDERR_NODEFAULTPRN.
DWORD g_commDlgError = 0;

// A program path (code page, either separator) and a Qt path.
QString QtPath(const CString& path) {
  // Backslashes become slashes, so "C:\a\b.qx" gives "C:/a/b.qx".
  QString q = QmToQString(path);
  q.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return q;
}

// A Qt path the interface code page can hold, else false.
bool ProgramPath(const QString& path, CString* out) {
  const CString cp = QmFromQString(path);
  // The path goes to the code page and back; if the round trip changes it, some character cannot
  // be held, and *out is left untouched.
  if (QmToQString(cp) != path) return false;
  *out = cp;
  return true;
}

int Ask(HWND owner, const CString& text, const CString& caption, UINT type) { return ::MessageBox(owner, text, caption, type); }

// A message that quotes a path as the user typed it: in UTF-8, since the
// interface code page may not hold it.
int AskQuoting(HWND owner, const CString& format, const QString& quoted, const CString& caption, UINT type) {
  // The format is converted first and "%s" is replaced afterwards, so the quoted path keeps
  // characters the code page lacks. The box is then shown from UTF-8.
  QString text = QmToQString(format);
  text.replace(QLatin1String("%s"), quoted);
  return ::MessageBoxUtf8(owner, text.toUtf8().constData(), ToUtf8(caption).c_str(), type);
}

CString Format1(const CString& format, const CString& arg) {
  CString s = format;
  // Every "%s" is replaced, not just the first.
  s.Replace("%s", arg);
  return s;
}

// ---------------------------------------------------------------------------
// Qt's dialogs with OK and Cancel handed to the host.
template <class Base>
class HostedDialog : public Base {
 public:
  explicit HostedDialog(QWidget* parent) : Base(parent) {
    // As a plain widget, the Qt dialog sits inside the host's client area instead of becoming a
    // window of its own.
    this->setWindowFlags(Qt::Widget);
    this->setSizeGripEnabled(false);
  }
  std::function<void()> onAccept;
  std::function<void()> onReject;
  // OK and Cancel do not close the Qt dialog themselves; the host decides through onAccept and
  // onReject, inside the same EnterDispatch/LeaveDispatch bracket used for every callback here.
  void accept() override {
    EnterDispatch();
    if (onAccept) onAccept();
    LeaveDispatch();
  }
  void reject() override {
    EnterDispatch();
    if (onReject) onReject();
    LeaveDispatch();
  }
};

// The dialog window that holds a Qt dialog.

class QmCommonHost : public CWnd {
 public:
  // Builds the window and its contents; false when it cannot be made.
  virtual bool Build(HWND owner) = 0;
  // OK: true when the dialog may end with IDOK.
  virtual bool Accept() = 0;
  virtual void LayOut() {}

  INT_PTR Run(HWND owner, const char* what) {
    bool enableOwner = false;
    // The owner is disabled only if it was enabled, so afterwards only a window disabled here is
    // enabled again.
    if (owner && ::IsWindowEnabled(owner)) {
      ::EnableWindow(owner, FALSE);
      enableOwner = true;
    }
    EnsureQtTranslations();
    // Any ending other than a successful Accept, such as closing the window, leaves IDCANCEL as
    // the result.
    m_nModalResult = IDCANCEL;
    // The flag is set before Build. If Build or a callback made during it has already ended the
    // dialog, the check below skips the modal loop.
    m_nFlags |= WF_CONTINUEMODAL;
    g_commDlgError = 0;
    const bool built = Build(owner);
    // The handle is kept because m_hWnd may be cleared if the window is destroyed while the loop
    // runs.
    const HWND self = m_hWnd;
    if (!built) {
      std::fprintf(stderr, "%s dialog cannot be made\n", what);
      // A dialog that cannot be built returns -1.
      m_nModalResult = -1;
    } else if (m_nFlags & WF_CONTINUEMODAL) {
      ShowWindow(SW_SHOWNORMAL);
      if (!ModalHookInstalled() && NoDisplay()) {
        std::fprintf(stderr, "%s dialog: no display to show it on; it is cancelled\n", what);
        End(IDCANCEL);
      } else if (m_hWnd) {
        RunModalLoop();
      }
    }
    m_nFlags &= ~WF_CONTINUEMODAL;
    // The dialog is hidden before the owner is enabled and activated again, and it is destroyed
    // last.
    if (::IsWindow(self)) ::ShowWindow(self, SW_HIDE);
    if (enableOwner && ::IsWindow(owner)) {
      ::EnableWindow(owner, TRUE);
      ::SetActiveWindow(owner);
    }
    if (::IsWindow(self)) ::DestroyWindow(self);
    return m_nModalResult;
  }

  void End(int result) {
    m_nModalResult = result;
    EndModalLoop(result);
  }

  // After one successful Accept, m_ending blocks a second one, for instance Enter in the Qt dialog
  // followed by a click on OK. A refused Accept leaves the dialog open for another try.
  void TryAccept() {
    if (m_ending) return;
    if (Accept()) {
      m_ending = true;
      End(IDOK);
    }
  }

 protected:
  // The dialog window itself: a caption, the dialog font, a client size.
  bool MakeWindow(HWND owner, const CString& caption, bool sizable) {
    QmDialogTemplate t;
    // The window has a caption, a system menu and a modal frame, and a sizing border only when
    // asked. Each Build then sets its real size with SetClientSize.
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | (sizable ? WS_THICKFRAME : 0);
    t.caption = caption;
    t.fontSize = 8;
    t.fontFace = "MS Sans Serif";
    t.cx = 100;
    t.cy = 100;
    // Success needs both a created dialog and this object bound to its window.
    return QmCreateDialogFromTemplate(t, owner, this, 0) != nullptr && m_hWnd;
  }
  void SetClientSize(int cx, int cy) {
    // The rectangle is grown by the frame and caption of the window's styles, so the client area
    // ends up exactly cx by cy.
    RECT r{0, 0, cx, cy};
    ::AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Where client point (0, 0) lies in the window's widget.
  QWidget* ClientWidget(QPoint* origin) const {
    Window* w = Find(m_hWnd);
    // Without a widget behind the window there is no place to put Qt content, and the result is
    // null.
    if (!w || !w->W()) return nullptr;
    *origin = ClientRectInWidget(*w).topLeft();
    return w->W();
  }
  HWND MakeControl(const char* cls, const CString& text, DWORD style, const CRect& r, int id, LPVOID param = nullptr) {
    // Every control is a child of this window with its id passed as the menu handle. It is given
    // the dialog's font.
    HWND h = ::CreateWindowEx(0, cls, text, WS_CHILD | style, r.left, r.top, r.Width(), r.Height(), m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, param);
    if (h) ::SendMessage(h, WM_SETFONT, SendMessage(WM_GETFONT), FALSE);
    return h;
  }
  // A Qt dialog in the client area, its OK and Cancel handed to this window.
  template <class D>
  HostedDialog<D>* Embed() {
    QPoint origin;
    QWidget* host = ClientWidget(&origin);
    if (!host) return nullptr;
    auto* d = new HostedDialog<D>(host);
    // The non-native dialog is a Qt widget that can be embedded, and its parts (such as
    // "fileNameEdit" or "treeView") can be found by object name.
    d->setOption(D::DontUseNativeDialog, true);
    d->onAccept = [this] { TryAccept(); };
    d->onReject = [this] { End(IDCANCEL); };
    // m_qt is a QPointer, so it becomes null if Qt deletes the dialog; PlaceQt then does nothing.
    m_qt = d;
    return d;
  }
  // The Qt dialog over the client area from `top` down, `bottom` left
  // free under it; false before it is made.
  bool PlaceQt(int top, int bottom, CRect* client) {
    if (!m_qt) return false;
    GetClientRect(client);
    QPoint origin;
    if (!ClientWidget(&origin)) return false;
    // The height never drops below 120. For example, a 600 by 500 client area with top 0 and
    // bottom 42 gives the Qt dialog 600 by 458.
    m_qt->setGeometry(origin.x(), origin.y() + top, client->Width(), std::max(120, client->Height() - top - bottom));
    return true;
  }
  // Room for the Qt dialog at its natural size and the button row under it.
  void FitWithButtons(int minWidth) {
    const QSize hint = m_qt ? m_qt->sizeHint() : QSize();
    // The width is at least minWidth and the Qt dialog's height at least 300, with the button row
    // added below; LayOut then places everything right away.
    SetClientSize(std::max(hint.width(), minWidth), std::max(hint.height(), 300) + kButtonRow);
    LayOut();
  }
  // The button row is 42 pixels: a 26-pixel button with 8 pixels above and below it.
  static constexpr int kButtonRow = 42;
  // OK and Cancel at the bottom right of the client area.
  void MakeButtons() {
    // Both buttons are made at the origin, and PlaceButtons puts them in place.
    MakeControl("Button", UiText("OK", "ОК"), WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, CRect(0, 0, 80, 26), IDOK);
    MakeControl("Button", UiText("Cancel", "Отмена"), WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(0, 0, 80, 26), IDCANCEL);
  }
  // Cancel sits 8 pixels from the right and bottom edges, and OK sits 6 pixels to its left. With a
  // client width of 600, Cancel is at x 512 and OK at x 426.
  void PlaceButtons(int cx, int cy) {
    ::MoveWindow(::GetDlgItem(m_hWnd, IDCANCEL), cx - 8 - 80, cy - 8 - 26, 80, 26, TRUE);
    ::MoveWindow(::GetDlgItem(m_hWnd, IDOK), cx - 8 - 80 - 6 - 80, cy - 8 - 26, 80, 26, TRUE);
  }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT id = LOWORD(wParam);
    // OK and Cancel are taken from a button click, or from a command with no control handle. Any
    // other command goes to the normal handling.
    if ((id == IDOK || id == IDCANCEL) && (HIWORD(wParam) == BN_CLICKED || !lParam)) {
      if (id == IDOK) TryAccept();
      else End(IDCANCEL);
      return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    // Keys in the Qt dialog are Qt's; the dialog's own controls take tab,
    // Enter and Escape.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && ::IsChild(m_hWnd, pMsg->hwnd))
      return ::IsDialogMessage(m_hWnd, pMsg);
    // Keys for windows that are not this dialog's children are left to the rest of the chain.
    return FALSE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SIZE) {
      // The default handling runs first, so LayOut sees the new client size.
      const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      LayOut();
      return r;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

  // Set once OK has been accepted and never cleared, since the dialog is ending.
  bool m_ending = false;
  QPointer<QWidget> m_qt;
};

// Room for the side bar's names ("Computer" in every language).
void WidenSideBar(QFileDialog* fd) {
  // Qt's non-native dialog calls its side bar splitter "splitter". Only a two-pane splitter is
  // changed: the side bar gets 150 pixels and the list the rest, but at least 200. A total of 800
  // gives 150 and 650; a total of 300 gives 150 and 200.
  if (auto* split = fd->findChild<QSplitter*>(QStringLiteral("splitter")); split && split->count() == 2) {
    const int total = split->sizes().value(0) + split->sizes().value(1);
    split->setSizes({150, std::max(200, total - 150)});
  }
}

// The detail list's columns wide enough for their texts: the name takes
// what is left; size, type and date get the width of a long value.
void WidenColumns(QFileDialog* fd) {
  auto* tree = fd->findChild<QTreeView*>(QStringLiteral("treeView"));
  // Without the detail list, or with fewer than four columns, nothing is changed.
  if (tree == nullptr || tree->header() == nullptr || tree->header()->count() < 4) return;
  QHeaderView* header = tree->header();
  const QFontMetrics metrics(tree->font());
  const QLocale locale = InterfaceLocale();
  const int pad = 24;
  const QString date = locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  // The size column is sized for 1023*1024+900 bytes. That is 1048452 bytes, or 1023.88 KB,
  // written "1023.9 KB", the widest text below one MB.
  header->resizeSection(1, metrics.horizontalAdvance(QmInterfaceFileProxy::SizeText(1023 * 1024 + 900, locale)) + pad);
  header->resizeSection(2, metrics.horizontalAdvance(QStringLiteral("plain text document")) + pad);
  // The date column is sized for the wider of a sample date in the short format and the header's
  // own hint, each plus 24 pixels of padding.
  header->resizeSection(3, std::max(metrics.horizontalAdvance(date), header->sectionSizeHint(3)) + pad);
}

// The client width at which the detail list leaves its Name column room for
// a long design name beside the side bar and the other columns.
int WidthForReadableNames(QFileDialog* fd) {
  auto* tree = fd->findChild<QTreeView*>(QStringLiteral("treeView"));
  // It returns 0 when the detail list is missing, so the caller's other minimum widths decide.
  if (tree == nullptr || tree->header() == nullptr || tree->header()->count() < 4) return 0;
  const QHeaderView* header = tree->header();
  const QFontMetrics metrics(tree->font());
  const int name = metrics.horizontalAdvance(QStringLiteral("A rather long design name 2026.qx")) + 40;
  int others = 0;
  // Only visible columns count toward the width.
  for (int i = 1; i < header->count(); ++i)
    if (!header->isSectionHidden(i)) others += header->sectionSize(i);
  // The side bar, the splitter, the list's frame and scroll bar, and the
  // dialog's margins.
  return 150 + name + others + 80;
}

}  // namespace

// ---------------------------------------------------------------------------
// The file name field (control 1152): a window over the Qt dialog's own
// field, so that the program reads, writes and focuses it by id.

namespace {

struct FieldState {
  // The Qt line edit this control mirrors. The QPointer becomes null if Qt deletes the field, and
  // every use checks for that.
  QPointer<QLineEdit> edit;
};

StateTable<FieldState>& Fields() {
  // Made on first use and never destroyed.
  static auto* t = new StateTable<FieldState>;
  return *t;
}

class FileNameFieldClass : public QmControlClass {
 public:
  QWidget* CreateWidget(HWND hwnd, const CREATESTRUCT& cs, QWidget* parent) override {
    // Qt's field arrives as the creation parameter (MakeControl's last argument). The control's
    // own widget is empty, zero-sized and takes no focus; its text lives in Qt's field.
    Fields().Make(hwnd).edit = static_cast<QLineEdit*>(cs.lpCreateParams);
    auto* w = new QWidget(parent);
    w->setFocusPolicy(Qt::NoFocus);
    w->resize(0, 0);
    return w;
  }
  void TextChanged(HWND hwnd, QWidget*, const CString& text) override {
    FieldState* s = Fields().Get(hwnd);
    // The text is set only when it differs, so writing the same text does not disturb the field.
    if (s && s->edit && s->edit->text() != QmToQString(text)) s->edit->setText(QmToQString(text));
  }
  bool DefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    FieldState* s = Fields().Get(hwnd);
    if (!s) return false;
    switch (message) {
      case WM_NCDESTROY:
        // Returning false lets the default handling go on after each step here. In this case, the
        // field's entry is dropped when its window goes away.
        Fields().Drop(hwnd);
        return false;
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH:
        // Before the default handler answers, the window's stored text is refreshed from Qt's
        // field, so reads always see what the user typed.
        if (Window* w = Find(hwnd); w && s->edit) w->text = QmFromQString(s->edit->text());
        return false;
      case WM_SETFOCUS:
        if (s->edit) s->edit->setFocus(Qt::OtherFocusReason);
        return false;
      case EM_SETSEL:
        if (s->edit) {
          // A negative start clears the selection. A negative or too large end means the end of
          // the text. With "abc.qx" (6 characters), (0, -1) selects all 6, and (2, 4) selects 2
          // characters from position 2.
          const int a = static_cast<int>(static_cast<INT_PTR>(wParam));
          int b = static_cast<int>(lParam);
          const int n = static_cast<int>(s->edit->text().size());
          if (a < 0) {
            s->edit->deselect();
          } else {
            if (b < 0 || b > n) b = n;
            s->edit->setSelection(std::min(a, n), std::max(0, b - std::min(a, n)));
          }
        }
        *result = 0;
        return true;
      case WM_GETDLGCODE:
        *result = DLGC_WANTCHARS | DLGC_HASSETSEL;
        return true;
      default:
        return false;
    }
  }
};

// The font dialog's colour box (control 1139): the sixteen colours of the
// Windows dialog, each with its name.
struct NamedColor {
  COLORREF color;
  const char* english;
  const char* russian;
};
// The position in this table is the colour box's item index. CB_GETCURSEL returns it, and the font
// dialog's Accept maps it back to a colour.
constexpr NamedColor kColors[16] = {
    {RGB(0, 0, 0), "Black", "Чёрный"},          {RGB(128, 0, 0), "Maroon", "Бордовый"},
    {RGB(0, 128, 0), "Green", "Зелёный"},       {RGB(128, 128, 0), "Olive", "Оливковый"},
    {RGB(0, 0, 128), "Navy", "Тёмно-синий"},    {RGB(128, 0, 128), "Purple", "Фиолетовый"},
    {RGB(0, 128, 128), "Teal", "Сине-зелёный"}, {RGB(128, 128, 128), "Gray", "Серый"},
    {RGB(192, 192, 192), "Silver", "Серебристый"}, {RGB(255, 0, 0), "Red", "Красный"},
    {RGB(0, 255, 0), "Lime", "Ярко-зелёный"},   {RGB(255, 255, 0), "Yellow", "Жёлтый"},
    {RGB(0, 0, 255), "Blue", "Синий"},          {RGB(255, 0, 255), "Fuchsia", "Пурпурный"},
    {RGB(0, 255, 255), "Aqua", "Голубой"},      {RGB(255, 255, 255), "White", "Белый"},
};

class ColorBoxClass : public QmControlClass {
 public:
  QWidget* CreateWidget(HWND, const CREATESTRUCT&, QWidget* parent) override {
    auto* box = new QComboBox(parent);
    for (const NamedColor& c : kColors) {
      QPixmap swatch(20, 12);
      // Each item shows a small swatch of its colour with an outline, its name in the interface
      // language, and its COLORREF as item data.
      swatch.fill(QColor(GetRValue(c.color), GetGValue(c.color), GetBValue(c.color)));
      QPainter(&swatch).drawRect(0, 0, 19, 11);
      box->addItem(QIcon(swatch), QmToQString(UiText(c.english, c.russian)), QVariant(static_cast<uint>(c.color)));
    }
    return box;
  }
  // Only selection, item data and the dialog code are answered; every other message goes to the
  // default handling.
  bool DefProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM, LRESULT* result) override {
    Window* w = Find(hwnd);
    auto* box = w ? qobject_cast<QComboBox*>(w->W()) : nullptr;
    if (!box) return false;
    if (message == CB_GETCURSEL) {
      *result = box->currentIndex();
      return true;
    }
    if (message == CB_SETCURSEL) {
      // The result is the index that is actually current after the change, not the one asked for.
      box->setCurrentIndex(static_cast<int>(wParam));
      *result = box->currentIndex();
      return true;
    }
    if (message == CB_GETITEMDATA) {
      *result = static_cast<LRESULT>(box->itemData(static_cast<int>(wParam)).toUInt());
      return true;
    }
    if (message == WM_GETDLGCODE) {
      *result = DLGC_WANTARROWS;
      return true;
    }
    return false;
  }
};

}  // namespace

namespace qmwnd {
QmControlClass* MakeFileNameFieldClass() { return new FileNameFieldClass; }
QmControlClass* MakeColorBoxClass() { return new ColorBoxClass; }
}  // namespace qmwnd

// ---------------------------------------------------------------------------
// Files.

class QmFileDialogHost : public QmCommonHost {
 public:
  explicit QmFileDialogHost(CFileDialog* dlg) : m_dlg(dlg) {}

  struct Filter {
    QString text;      // for Qt: "Description (*.a *.b)"
    QString patterns;  // "*.a *.b"
  };

  // Builds the window, the embedded Qt file dialog, the filters, the starting folder and name, the
  // name field control and the program's panel, and then calls OnInitDone.
  bool Build(HWND owner) override {
    OPENFILENAME& ofn = m_dlg->m_ofn;
    CString caption = ofn.lpstrTitle ? CString(ofn.lpstrTitle)
                                     : (m_dlg->m_bOpenFileDialog ? UiText("Open", "Открыть")
                                                                 : UiText("Save As", "Сохранить как"));
    // A sizing border is added only with OFN_ENABLESIZING.
    if (!MakeWindow(owner, caption, (ofn.Flags & OFN_ENABLESIZING) != 0)) return false;
    auto* fd = Embed<QFileDialog>();
    if (!fd) return false;
    m_fd = fd;
    // Sizes, types (from the MIME comments, by the default locale) and dates
    // in the interface language.
    fd->setLocale(InterfaceLocale());
    fd->setProxyModel(new QmInterfaceFileProxy(fd));
    // Qt's own overwrite question is turned off, because Accept asks it according to
    // OFN_OVERWRITEPROMPT. AnyFile lets new names through; Accept checks whether files exist.
    fd->setOption(QFileDialog::DontConfirmOverwrite, true);
    fd->setOption(QFileDialog::HideNameFilterDetails, true);
    fd->setFileMode(QFileDialog::AnyFile);
    fd->setAcceptMode(m_dlg->m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Filters.
    for (const char* p = ofn.lpstrFilter; p && *p;) {
      const char* desc = p;
      p += std::strlen(p) + 1;
      if (!*p) break;
      QString patterns = QmToQString(p);
      p += std::strlen(p) + 1;
      patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
      m_filters.push_back(Filter{QmToQString(desc) + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')'),
                                 patterns.simplified()});
    }
    QStringList names;
    for (const Filter& f : m_filters) names << f.text;
    if (!names.isEmpty()) fd->setNameFilters(names);
    int index = static_cast<int>(ofn.nFilterIndex);
    // nFilterIndex counts from 1, and any value outside the filters falls back to 1.
    if (index < 1 || index > static_cast<int>(m_filters.size())) index = 1;
    if (!m_filters.empty()) fd->selectNameFilter(m_filters[static_cast<size_t>(index - 1)].text);
    m_filterIndex = index;
    // The folder and the name.
    const QString given = ofn.lpstrFile ? QtPath(CString(ofn.lpstrFile)) : QString();
    QString dir = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? QtPath(CString(ofn.lpstrInitialDir)) : QString();
    QString name = given;
    // When the given file has a folder part, that folder is used unless an initial folder was
    // given, and only the last part goes into the name field. "/home/u/a.qx" with no initial
    // folder gives the folder "/home/u" and the name "a.qx".
    if (given.contains(QLatin1Char('/'))) {
      if (dir.isEmpty()) dir = QFileInfo(given).path();
      name = QFileInfo(given).fileName();
    }
    // A missing or nonexistent folder falls back to the current working folder.
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) dir = QDir::currentPath();
    fd->setDirectory(dir);
    if (!name.isEmpty()) fd->selectFile(name);
    // Qt's own name field, found by its object name. It may be null, and every use checks.
    m_edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QObject::connect(fd, &QFileDialog::currentChanged, fd, [this](const QString& path) { OnCurrent(path); });
    // A click on the row that is already current tells its file too.
    for (const char* list : {"listView", "treeView"})
      if (auto* v = fd->findChild<QAbstractItemView*>(QString::fromLatin1(list)))
        QObject::connect(v, &QAbstractItemView::clicked, fd, [this](const QModelIndex&) {
          const QStringList chosen = m_fd ? m_fd->selectedFiles() : QStringList();
          if (chosen.size() == 1 && QFileInfo(chosen[0]).isFile()) OnCurrent(chosen[0]);
        });
    QObject::connect(fd, &QFileDialog::filterSelected, fd, [this](const QString&) { OnFilter(); });
    QObject::connect(fd, &QFileDialog::directoryEntered, fd, [this](const QString&) {
      EnterDispatch();
      m_dlg->OnFolderChange();
      LeaveDispatch();
    });
    fd->show();
    WidenSideBar(fd);
    WidenColumns(fd);
    // The name field by its id, made with the name the dialog shows.
    MakeControl("QmFileNameField", m_edit ? QmFromQString(m_edit->text()) : CString(), 0, CRect(0, 0, 0, 0),
                QM_IDC_FILE_NAME, m_edit);
    // The program's panel under the file list, with the dialog object.
    m_dlg->m_hDialog = m_hWnd;
    m_dlg->m_host = this;
    QmDialogTemplate panel;
    panel.style = WS_CHILD | DS_CONTROL;
    panel.fontSize = 8;
    panel.fontFace = "MS Sans Serif";
    // Only an integer resource id can name a template. A string name, or an id the resources lack,
    // fails the whole dialog.
    if ((ofn.Flags & OFN_ENABLETEMPLATE) && ofn.lpTemplateName) {
      const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(ofn.lpTemplateName));
      const QmDialogTemplate* t =
          IS_INTRESOURCE(ofn.lpTemplateName) ? LoadDialogTemplate(ofn.hInstance ? ofn.hInstance : AfxGetResourceHandle(), id)
                                             : nullptr;
      if (!t) {
        std::fprintf(stderr, "File dialog: its panel template is missing from the resource pack\n");
        return false;
      }
      panel = *t;
      // The template's popup styles are removed so it becomes a child of the dialog window, placed
      // at its left edge.
      panel.style = (panel.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME)) | WS_CHILD |
                    DS_CONTROL;
      panel.x = 0;
      panel.y = 0;
    }
    panel.style |= WS_VISIBLE;
    // The panel's window object is the CFileDialog itself, and the OPENFILENAME is its creation
    // parameter.
    if (!QmCreateDialogFromTemplate(panel, m_hWnd, m_dlg, reinterpret_cast<LPARAM>(&ofn)) || !m_hWnd) return false;
    RECT pr{0, 0, 0, 0};
    ::GetClientRect(m_dlg->m_hWnd, &pr);
    m_panelSize = QSize(pr.right, pr.bottom);
    // The width is the largest of 600, the panel's width and the width that shows long names. The
    // height is 380 plus the panel's height.
    SetClientSize(std::max({600, m_panelSize.width(), WidthForReadableNames(fd)}), 380 + m_panelSize.height());
    // The side bar is widened again because resizing the window changes the splitter's sizes.
    WidenSideBar(fd);
    LayOut();
    // OnInitDone runs only after everything is made and laid out.
    m_dlg->OnInitDone();
    return m_hWnd != nullptr;
  }

  void LayOut() override {
    CRect client;
    if (!PlaceQt(0, m_panelSize.height(), &client)) return;
    // The Qt dialog gets the top and the panel the strip below it. With a client height of 500 and
    // an 80-pixel panel, Qt gets 420 and the panel sits at y 420.
    const int qh = std::max(120, client.Height() - m_panelSize.height());
    if (m_dlg->m_hWnd) ::MoveWindow(m_dlg->m_hWnd, 0, qh, client.Width(), m_panelSize.height(), TRUE);
  }

  // The file under the cursor changed.
  void OnCurrent(const QString& path) {
    // Told once per file (a typed name that was accepted is not told, so a
    // click on its row still previews it).
    if (path == m_currentQt && path == m_toldQt) return;
    m_currentQt = path;
    m_toldQt = path;
    CString cp;
    // When the path cannot be held by the code page, a lossy conversion is stored anyway, so
    // OnFileNameChange still hears of the file.
    m_current = ProgramPath(path, &cp) ? cp : QmFromQString(path);
    EnterDispatch();
    m_dlg->OnFileNameChange();
    LeaveDispatch();
  }

  void OnFilter() {
    const int index = SelectedFilter();
    // The handler runs only when the index really changes. nFilterIndex is updated before
    // OnTypeChange, so the handler reads the new value.
    if (index == m_filterIndex) return;
    m_filterIndex = index;
    m_dlg->m_ofn.nFilterIndex = static_cast<DWORD>(index);
    EnterDispatch();
    m_dlg->OnTypeChange();
    LeaveDispatch();
  }

  // The chosen type, 1-based: the position in the dialog's type list.
  int SelectedFilter() const {
    // The index is read from Qt's type box ("fileTypeCombo") plus one, and capped at the number of
    // filters. Without the box, the last known index is used.
    if (!m_fd || m_filters.empty()) return m_filterIndex;
    if (auto* box = m_fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")); box && box->currentIndex() >= 0)
      return std::min(box->currentIndex() + 1, static_cast<int>(m_filters.size()));
    return m_filterIndex;
  }

  CString Folder() const {
    if (!m_fd) return CString();
    CString cp;
    const QString dir = m_fd->directory().absolutePath();
    // The folder goes into the code page when it fits, and through a lossy conversion otherwise.
    return ProgramPath(dir, &cp) ? cp : QmFromQString(dir);
  }

  bool Accept() override {
    OPENFILENAME& ofn = m_dlg->m_ofn;
    const CString caption = [this] {
      CString c;
      GetWindowText(c);
      return c;
    }();
    QString name = m_edit ? m_edit->text().trimmed() : QString();
    // An empty field falls back to the current file when it is a file. Otherwise the dialog stays
    // open with no message.
    if (name.isEmpty()) {
      if (!m_currentQt.isEmpty() && QFileInfo(m_currentQt).isFile()) name = m_currentQt;
      else return false;
    }
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir = m_fd->directory();
    // A relative name is taken from the folder shown, and cleanPath resolves "." and "..".
    QString full = QDir::isAbsolutePath(name) ? QDir::cleanPath(name) : QDir::cleanPath(dir.absoluteFilePath(name));
    // A name that is a folder opens that folder and clears the field instead of ending the dialog.
    if (QFileInfo(full).isDir()) {
      m_fd->setDirectory(full);
      if (m_edit) m_edit->clear();
      return false;
    }
    // A name with '*' or '?' becomes the list's filter instead of an answer.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
      m_fd->setNameFilter(name);
      return false;
    }
    // The default extension: the chosen type's, else the dialog's.
    if (!m_dlg->m_strDefExt.IsEmpty() && QFileInfo(full).suffix().isEmpty()) {
      QString ext = QmToQString(m_dlg->m_strDefExt);
      const int f = SelectedFilter();
      if (f >= 1 && f <= static_cast<int>(m_filters.size())) {
        const QString first = m_filters[static_cast<size_t>(f - 1)].patterns.section(QLatin1Char(' '), 0, 0);
        const QString e = first.startsWith(QLatin1String("*.")) ? first.mid(2) : QString();
        if (!e.isEmpty() && !e.contains(QLatin1Char('*')) && !e.contains(QLatin1Char('?'))) ext = e;
      }
      if (ext.startsWith(QLatin1Char('.'))) ext = ext.mid(1);
      full += QLatin1Char('.') + ext;
    }
    CString path;
    // A path the code page cannot hold is refused. The message names the folder when the folder is
    // the part at fault, and otherwise the name.
    if (!ProgramPath(full, &path)) {
      // Name what cannot be used, the folder or the name, as typed.
      const QFileInfo typed(full);
      CString unused;
      if (!ProgramPath(typed.path(), &unused)) {
        AskQuoting(m_hWnd,
                   UiText("The folder path\n%s\ncontains characters that this program cannot use with the current "
                          "interface language.\nPlease choose another folder.",
                          "Путь к папке\n%s\nсодержит символы, которые программа не может использовать при текущем "
                          "языке интерфейса.\nВыберите другую папку."),
                   typed.path(), caption, MB_OK | MB_ICONWARNING);
      } else {
        AskQuoting(m_hWnd,
                   UiText("The file name\n%s\ncontains characters that this program cannot use with the current "
                          "interface language.\nPlease choose another name.",
                          "Имя файла\n%s\nсодержит символы, которые программа не может использовать при текущем "
                          "языке интерфейса.\nВыберите другое имя."),
                   typed.fileName(), caption, MB_OK | MB_ICONWARNING);
      }
      return false;
    }
    const QFileInfo fi(full);
    // The parent folder must exist in both modes.
    if (!QFileInfo(fi.path()).isDir()) {
      Ask(m_hWnd,
          Format1(UiText("%s\nThe folder does not exist.\nCheck the path and try again.",
                         "%s\nПапка не существует.\nПроверьте путь и повторите попытку."),
                  path),
          caption, MB_OK | MB_ICONWARNING);
      return false;
    }
    const bool exists = fi.exists();
    // An open dialog refuses a missing file only with OFN_FILEMUSTEXIST.
    if (m_dlg->m_bOpenFileDialog && !exists && (ofn.Flags & OFN_FILEMUSTEXIST)) {
      Ask(m_hWnd,
          Format1(UiText("%s\nFile not found.\nCheck the file name and try again.",
                         "%s\nФайл не найден.\nПроверьте имя файла и повторите попытку."),
                  path),
          caption, MB_OK | MB_ICONWARNING);
      return false;
    }
    if (!m_dlg->m_bOpenFileDialog && exists && (ofn.Flags & OFN_OVERWRITEPROMPT)) {
      // Anything but Yes keeps the dialog open.
      if (Ask(m_hWnd,
              Format1(UiText("%s already exists.\nDo you want to replace it?", "%s уже существует.\nЗаменить его?"), path),
              caption, MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    }
    // The create question applies to open and save dialogs alike.
    if (!exists && (ofn.Flags & OFN_CREATEPROMPT)) {
      if (Ask(m_hWnd,
              Format1(UiText("%s\nThis file does not exist.\nDo you want to create it?",
                             "%s\nЭтот файл не существует.\nСоздать его?"),
                      path),
              caption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    }
    // The answer, then the program's last word.
    if (ofn.lpstrFile && ofn.nMaxFile > 0) {
      // The path is cut to fit nMaxFile with its NUL, and the result is still filled in when it is
      // cut.
      const int n = std::min(static_cast<int>(ofn.nMaxFile) - 1, path.GetLength());
      std::memcpy(ofn.lpstrFile, path.GetString(), static_cast<size_t>(n));
      ofn.lpstrFile[n] = 0;
    }
    const int slash = path.ReverseFind('/');
    const int dot = path.ReverseFind('.');
    // For "/home/u/a.qx", the slash is at 7 and the dot at 9, giving nFileOffset 8 and
    // nFileExtension 10. With no dot after the last slash, nFileExtension points at the end of the
    // string.
    ofn.nFileOffset = static_cast<WORD>(slash + 1);
    ofn.nFileExtension = static_cast<WORD>(dot > slash ? dot + 1 : path.GetLength());
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
      const CString title = path.Mid(slash + 1);
      const int n = std::min(static_cast<int>(ofn.nMaxFileTitle) - 1, title.GetLength());
      std::memcpy(ofn.lpstrFileTitle, title.GetString(), static_cast<size_t>(n));
      ofn.lpstrFileTitle[n] = 0;
    }
    ofn.nFilterIndex = static_cast<DWORD>(SelectedFilter());
    // The host's current path is updated first, so GetPathName inside OnFileNameOK returns the
    // accepted path.
    m_current = path;
    m_currentQt = full;
    // If OnFileNameOK returns nonzero, the name is refused and the dialog stays open.
    if (m_dlg->OnFileNameOK()) return false;
    return m_hWnd != nullptr;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The return value is always the size needed, with the NUL, whatever the buffer's size; a
    // small buffer gets a cut, NUL-terminated copy. With a size of 4 and "abcdef", the buffer gets
    // "abc" and the call returns 7.
    auto copyOut = [&](const CString& s) -> LRESULT {
      if (auto* buf = reinterpret_cast<char*>(lParam); buf && wParam > 0) {
        const int n = std::min(static_cast<int>(wParam) - 1, s.GetLength());
        std::memcpy(buf, s.GetString(), static_cast<size_t>(n));
        buf[n] = 0;
      }
      return s.GetLength() + 1;
    };
    switch (message) {
      case CDM_GETFILEPATH:
        // This is the last file told to the dialog object or accepted, not what is typed in the
        // field; CDM_GETSPEC gives that.
        return copyOut(m_current);
      case CDM_GETFOLDERPATH:
        return copyOut(Folder());
      case CDM_GETSPEC:
        return copyOut(m_edit ? QmFromQString(m_edit->text()) : CString());
      case CDM_SETCONTROLTEXT:
        ::SetDlgItemText(m_hWnd, static_cast<int>(wParam), reinterpret_cast<LPCTSTR>(lParam));
        return 0;
      case CDM_HIDECONTROL:
        if (HWND h = ::GetDlgItem(m_hWnd, static_cast<int>(wParam))) ::ShowWindow(h, SW_HIDE);
        return 0;
      case CDM_SETDEFEXT:
        // A null pointer clears the default extension.
        m_dlg->m_strDefExt = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        return 0;
      default:
        return QmCommonHost::WindowProc(message, wParam, lParam);
    }
  }

  CFileDialog* m_dlg;
  QPointer<QFileDialog> m_fd;
  QPointer<QLineEdit> m_edit;
  std::vector<Filter> m_filters;
  // The last filter reported, counting from 1, so OnFilter can tell a real change.
  int m_filterIndex = 1;
  QSize m_panelSize;
  // The current file as a Qt path; m_current holds the same file in the code page.
  QString m_currentQt;
  QString m_toldQt;  // the last file told to the dialog object
  CString m_current;
};

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)

HWND CCommonDialog::OwnerForModal(HWND given) const {
  // The owner is the given window, else the parent, else the main window, always taken up to its
  // top-level ancestor so a child control never owns a dialog. With no window at all, the result
  // is null.
  HWND owner = given ? given : QmHwnd(m_pParentWnd);
  if (!owner) {
    if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  }
  return owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
}

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_ofn{}, m_bOpenFileDialog(bOpenFileDialog) {
  m_szFileName[0] = 0;
  m_szFileTitle[0] = 0;
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof(m_szFileName);
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof(m_szFileTitle);
  // The hook and explorer flags are added to whatever the caller passes.
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.nFilterIndex = 1;
  if (lpszDefExt) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt.GetString();
  }
  if (lpszFileName) {
    // A name longer than the buffer is cut, and the last byte is always a NUL.
    std::strncpy(m_szFileName, lpszFileName, sizeof(m_szFileName) - 1);
    m_szFileName[sizeof(m_szFileName) - 1] = 0;
  }
  if (lpszFilter) {
    // "a|b|c|d||" becomes "a\0b\0c\0d\0\0".
    std::string f = lpszFilter;
    // Each '|' becomes a NUL, and two NULs are added at the end so that the chain ends even
    // without a closing "||".
    for (char& c : f)
      if (c == '|') c = '\0';
    f.push_back('\0');
    f.push_back('\0');
    m_strFilter = CString(f);
    m_ofn.lpstrFilter = m_strFilter.GetString();
  }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  // If the caller pointed lpstrDefExt at other storage, it is copied in, because Accept reads
  // m_strDefExt.
  if (m_ofn.lpstrDefExt && m_ofn.lpstrDefExt != m_strDefExt.GetString()) m_strDefExt = m_ofn.lpstrDefExt;
  // The default locale is the interface's while the dialog is open (the
  // file types' names follow it).
  const QLocale before;
  // The previous default locale is restored when the dialog ends.
  QLocale::setDefault(InterfaceLocale());
  QmFileDialogHost host(this);
  const INT_PTR r = host.Run(OwnerForModal(m_ofn.hwndOwner), "File");
  QLocale::setDefault(before);
  // With the host gone, GetPathName and GetFolderPath read the result buffer instead.
  m_host = nullptr;
  m_hDialog = nullptr;
  return r;
}

CString CFileDialog::GetPathName() const {
  // While the dialog is open, the host's current file is used; afterwards, the result buffer.
  if (m_host) return m_host->m_current;
  return m_ofn.lpstrFile ? CString(m_ofn.lpstrFile) : CString();
}

CString CFileDialog::GetFileName() const {
  const CString p = GetPathName();
  // Either separator counts. A path with none is itself the file name.
  const int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  return p.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString n = GetFileName();
  // Only the file name is searched, so dots in folder names do not count. "a.b.qx" gives "qx", and
  // a name without a dot gives an empty string.
  const int dot = n.ReverseFind('.');
  return dot >= 0 ? n.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
  const CString n = GetFileName();
  // "a.b.qx" gives "a.b"; a name without a dot is returned whole.
  const int dot = n.ReverseFind('.');
  return dot >= 0 ? n.Left(dot) : n;
}

CString CFileDialog::GetFolderPath() const {
  if (m_host) return m_host->Folder();
  const CString p = GetPathName();
  const int slash = std::max(p.ReverseFind('/'), p.ReverseFind('\\'));
  // "/a/b.qx" gives "/a", "/b.qx" gives "/", and "b.qx" gives an empty string.
  return slash > 0 ? p.Left(slash) : (slash == 0 ? CString("/") : CString());
}

void CFileDialog::SetControlText(int nID, LPCTSTR lpsz) {
  // These do something only while the dialog is open.
  if (m_hDialog) ::SendMessage(m_hDialog, CDM_SETCONTROLTEXT, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(lpsz));
}

void CFileDialog::HideControl(int nID) {
  if (m_hDialog) ::SendMessage(m_hDialog, CDM_HIDECONTROL, static_cast<WPARAM>(nID), 0);
}

// The new extension takes effect at the next OK.
void CFileDialog::SetDefExt(LPCTSTR lpsz) { m_strDefExt = lpsz ? lpsz : ""; }

void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}
void CFileDialog::OnInitDone() {}
// Returning FALSE accepts the name; an override returns TRUE to keep the dialog open.
BOOL CFileDialog::OnFileNameOK() { return FALSE; }

// ---------------------------------------------------------------------------
// Colours.

namespace {

// Alpha is dropped in both directions.
QColor Qc(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF Cr(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

}  // namespace

class QmColorDialogHost : public QmCommonHost {
 public:
  explicit QmColorDialogHost(CColorDialog* dlg) : m_dlg(dlg) {}
  bool Build(HWND owner) override {
    if (!MakeWindow(owner, UiText("Color", "Цвет"), false)) return false;
    CHOOSECOLOR& cc = m_dlg->m_cc;
    if (cc.lpCustColors)
      for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, Qc(cc.lpCustColors[i]));
    auto* cd = Embed<QColorDialog>();
    if (!cd) return false;
    m_cd = cd;
    // Qt's buttons are hidden because the host's own OK and Cancel are used.
    cd->setOption(QColorDialog::NoButtons, true);
    // The dialog starts from the given colour only with CC_RGBINIT, and from black otherwise.
    cd->setCurrentColor((cc.Flags & CC_RGBINIT) ? Qc(cc.rgbResult) : QColor(Qt::black));
    cd->show();
    MakeButtons();
    FitWithButtons(420);
    m_dlg->m_hDialog = m_hWnd;
    // The hook hears WM_INITDIALOG with the CHOOSECOLOR here, once the window is laid out.
    if ((cc.Flags & CC_ENABLEHOOK) && cc.lpfnHook) cc.lpfnHook(m_hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&cc));
    return m_hWnd != nullptr;
  }
  void LayOut() override {
    CRect client;
    if (PlaceQt(0, kButtonRow, &client)) PlaceButtons(client.Width(), client.Height());
  }
  bool Accept() override {
    CHOOSECOLOR& cc = m_dlg->m_cc;
    cc.rgbResult = Cr(m_cd->currentColor());
    if (cc.lpCustColors)
      for (int i = 0; i < 16; ++i) cc.lpCustColors[i] = Cr(QColorDialog::customColor(i));
    return true;
  }
  CColorDialog* m_dlg;
  QPointer<QColorDialog> m_cd;
};

IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One array shared by every CColorDialog for the life of the process. It starts all white and is
  // updated by each accepted dialog.
  static COLORREF colors[16] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};
  return colors;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_cc{} {
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.lpCustColors = GetSavedCustomColors();
  m_cc.Flags = dwFlags;
  m_cc.rgbResult = clrInit;
  // A zero (black) colour sets no CC_RGBINIT, and Build then starts at black anyway.
  if (clrInit) m_cc.Flags |= CC_RGBINIT;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  QmColorDialogHost host(this);
  const INT_PTR r = host.Run(OwnerForModal(m_cc.hwndOwner), "Colour");
  m_hDialog = nullptr;
  return r;
}

// ---------------------------------------------------------------------------
// Fonts.

namespace {

// A family without its foundry ("Standard Symbols PS [urw]" when two
// foundries have it).
QString PlainFamily(QString family) {
  // "Name [x]" gives "Name". A bracket at the start, or a name that does not end in ']', is left
  // as it is.
  const int bracket = family.lastIndexOf(QLatin1String(" ["));
  if (bracket > 0 && family.endsWith(QLatin1Char(']'))) family.truncate(bracket);
  return family;
}

// The name under which the font list shows a family (with its foundry
// when two foundries have it).
QString ListedFamily(const QString& family) {
  const QStringList all = QFontDatabase::families();
  // An exact family name is used as it is. Otherwise the first family starting with the name plus
  // " [" (ignoring case) is used, and failing that the name as given.
  if (all.contains(family)) return family;
  for (const QString& f : all)
    if (f.startsWith(family + QLatin1String(" ["), Qt::CaseInsensitive)) return f;
  return family;
}

// The font's style by the family's own style names ("Bold", not a
// translated name that the font list would not find): the style whose
// slant is the font's (italic or oblique both count as slanted), then the
// nearest weight, then the plainest name ("Book" before "Condensed", which
// weighs the same). A family may list "Oblique", "ExtraLight" or
// "Condensed" before its upright "Book".
void NameStyle(QFont& f) {
  const QString family = f.family();
  QString best;
  long bestScore = 0;
  for (const QString& style : QFontDatabase::styles(family)) {
    const QFont candidate = QFontDatabase::font(family, style, 12);
    const long slant = (candidate.style() != QFont::StyleNormal) != f.italic() ? 1 : 0;
    const long weight = std::abs(static_cast<int>(candidate.weight()) - static_cast<int>(f.weight()));
    // A slant mismatch outweighs any weight difference, which in turn outweighs the length of the
    // name. For an upright font of weight 400, an upright "Book" of weight 400 scores 4,
    // "Condensed" scores 9, and an "Oblique" scores over ten million. Ties keep the earlier style.
    const long score = (slant * 10000 + weight) * 1000 + std::min<long>(style.size(), 999);
    if (best.isEmpty() || score < bestScore) bestScore = score, best = style;
  }
  if (!best.isEmpty()) f.setStyleName(best);
}

bool IsSymbolFamily(const QString& family) {
  static const char* const names[] = {"Symbol", "Standard Symbols PS", "Standard Symbols L", "Webdings", "Wingdings",
                                      "Wingdings 2", "Wingdings 3", "Dingbats", "D050000L", "OpenSymbol", "Marlett"};
  for (const char* n : names)
    if (family.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
  // A family that is not on the list counts as symbol only when it supports the symbol writing
  // system and not Latin.
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol) &&
         !QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin);
}

}  // namespace

class QmFontDialogHost : public QmCommonHost {
 public:
  explicit QmFontDialogHost(CFontDialog* dlg) : m_dlg(dlg) {}
  bool Build(HWND owner) override {
    if (!MakeWindow(owner, UiText("Font", "Шрифт"), false)) return false;
    CHOOSEFONT& cf = m_dlg->m_cf;
    auto* fd = Embed<QFontDialog>();
    if (!fd) return false;
    m_fd = fd;
    fd->setOption(QFontDialog::NoButtons, true);
    // The font given: its family as this layer maps its face, in points.
    m_initialFamily = qmgdi::MapFaceName(m_dlg->m_lf.lfFaceName, m_dlg->m_lf.lfCharSet, m_dlg->m_lf.lfPitchAndFamily);
    QFont f(ListedFamily(m_initialFamily));
    // The LOGFONT is turned into a font to get its weight, slant and size. Pixels become points at
    // 96 dpi: 16 px is 12 pt, and a font without a pixel size uses 13 px, or 9.75 pt.
    if (cf.Flags & CF_INITTOLOGFONTSTRUCT) {
      HFONT h = CreateFontIndirect(&m_dlg->m_lf);
      if (h) {
        const QFont mapped = QmFontOf(h);
        DeleteObject(h);
        f = mapped;
        f.setFamily(ListedFamily(m_initialFamily));
        const int px = mapped.pixelSize() > 0 ? mapped.pixelSize() : 13;
        f.setPointSizeF(px * 72.0 / 96.0);
      }
    }
    NameStyle(f);
    fd->setCurrentFont(f);
    fd->show();
    // The colour row of the Windows dialog (effects), then OK and Cancel.
    if (cf.Flags & CF_EFFECTS) {
      MakeControl("Static", UiText("&Color:", "&Цвет:"), WS_VISIBLE | SS_LEFT, CRect(0, 0, 60, 20), QM_IDC_FONT_COLOR_LABEL);
      m_colorBox = MakeControl("QmFontColorBox", CString(), WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 150, 24), QM_IDC_FONT_COLOR);
      int sel = 0;
      for (int i = 0; i < 16; ++i)
        if (kColors[i].color == cf.rgbColors) sel = i;
      ::SendMessage(m_colorBox, CB_SETCURSEL, static_cast<WPARAM>(sel), 0);
    }
    MakeButtons();
    FitWithButtons(460);
    m_dlg->m_hDialog = m_hWnd;
    // The hook hears WM_INITDIALOG with the CHOOSEFONT once the window is built.
    if ((cf.Flags & CF_ENABLEHOOK) && cf.lpfnHook) cf.lpfnHook(m_hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&cf));
    return m_hWnd != nullptr;
  }
  void LayOut() override {
    CRect client;
    if (!PlaceQt(0, kButtonRow, &client)) return;
    // The colour label and box sit at the left of the button row, level with OK and Cancel.
    const int y = client.Height() - 8 - 26;
    if (HWND label = ::GetDlgItem(m_hWnd, QM_IDC_FONT_COLOR_LABEL)) ::MoveWindow(label, 12, y + 5, 60, 20, TRUE);
    if (m_colorBox) ::MoveWindow(m_colorBox, 76, y + 1, 150, 24, TRUE);
    PlaceButtons(client.Width(), client.Height());
  }
  bool Accept() override {
    CHOOSEFONT& cf = m_dlg->m_cf;
    LOGFONT& lf = m_dlg->m_lf;
    const QFont f = m_fd->currentFont();
    const QString family = PlainFamily(f.family());
    const bool symbol = IsSymbolFamily(family);
    // The face name and character set are rewritten only when the family differs from the initial
    // one (ignoring case). The set is symbol for symbol fonts, otherwise Russian under code page
    // 1251 and ANSI under any other.
    if (family.compare(m_initialFamily, Qt::CaseInsensitive) != 0) {
      CString face;
      if (!ProgramPath(family, &face)) face = QmFromQString(family);
      std::memset(lf.lfFaceName, 0, sizeof(lf.lfFaceName));
      std::strncpy(lf.lfFaceName, face.GetString(), sizeof(lf.lfFaceName) - 1);
      lf.lfCharSet = symbol ? SYMBOL_CHARSET : (GetAnsiCodePage() == 1251 ? RUSSIAN_CHARSET : ANSI_CHARSET);
    } else if (symbol) {
      lf.lfCharSet = SYMBOL_CHARSET;
    }
    const double points = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize() * 72.0 / 96.0;
    // The height is the negative pixel height at 96 dpi, rounded: 12 pt gives -16.
    lf.lfHeight = -static_cast<LONG>(points * 96.0 / 72.0 + 0.5);
    lf.lfWidth = 0;
    // Only two weights come back: DemiBold and heavier become FW_BOLD, anything lighter FW_NORMAL.
    lf.lfWeight = f.weight() >= QFont::DemiBold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = f.italic() ? 1 : 0;
    // Underline, strike-out and colour are written back only with CF_EFFECTS.
    if (cf.Flags & CF_EFFECTS) {
      lf.lfUnderline = f.underline() ? 1 : 0;
      lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
      const int sel = m_colorBox ? static_cast<int>(::SendMessage(m_colorBox, CB_GETCURSEL, 0, 0)) : -1;
      if (sel >= 0 && sel < 16) cf.rgbColors = kColors[sel].color;
    }
    // iPointSize is in tenths of a point, rounded: 10.5 pt gives 105.
    cf.iPointSize = static_cast<INT>(points * 10.0 + 0.5);
    // A caller's LOGFONT other than the dialog's own also receives the result.
    if (cf.lpLogFont && cf.lpLogFont != &lf) *cf.lpLogFont = lf;
    return true;
  }
  CFontDialog* m_dlg;
  QPointer<QFontDialog> m_fd;
  QString m_initialFamily;
  HWND m_colorBox = nullptr;
};

IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)

CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_cf{}, m_lf{} {
  m_cf.lStructSize = sizeof(m_cf);
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = dwFlags;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
}

INT_PTR CFontDialog::DoModal() {
  // A LOGFONT the caller set after construction is copied in first.
  if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) m_lf = *m_cf.lpLogFont;
  QmFontDialogHost host(this);
  const INT_PTR r = host.Run(OwnerForModal(m_cf.hwndOwner), "Font");
  m_hDialog = nullptr;
  return r;
}

// ---------------------------------------------------------------------------
// Printing.

DWORD CommDlgExtendedError() { return g_commDlgError; }

// There is no printer: the handles are cleared, the error becomes "no default printer" and the
// result is always FALSE.
BOOL PrintDlg(PRINTDLG* lppd) {
  if (lppd) {
    lppd->hDevMode = nullptr;
    lppd->hDevNames = nullptr;
    lppd->hDC = nullptr;
  }
  g_commDlgError = PDERR_NODEFAULTPRN;
  return FALSE;
}

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd), m_pd{} {
  m_pd.lStructSize = sizeof(m_pd);
  m_pd.Flags = dwFlags;
  // One copy by default.
  m_pd.nCopies = 1;
}

// The dialog is always cancelled, and PrintDlg leaves the "no default printer" error for
// CommDlgExtendedError.
INT_PTR CPrintDialog::DoModal() {
  std::fprintf(stderr, "Printing: no printer is known on this system; the print dialog is cancelled\n");
  PrintDlg(&m_pd);
  return IDCANCEL;
}

BOOL CPrintDialog::GetDefaults() {
  m_pd.Flags |= PD_RETURNDEFAULT;
  return PrintDlg(&m_pd);
}

HDC CPrintDialog::CreatePrinterDC() {
  g_commDlgError = PDERR_NODEFAULTPRN;
  return nullptr;
}

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  if (pPrintDlg) pPrintDlg->Flags |= PD_RETURNDEFAULT;
  return PrintDlg(pPrintDlg);
}

// ---------------------------------------------------------------------------
// Test hooks.

namespace {
template <class T>
T* HostOf(HWND dialog) {
  // The cast returns null when the window is not a host of the asked type, and only permanent
  // window objects are found.
  return dynamic_cast<T*>(CWnd::FromHandlePermanent(dialog));
}
}  // namespace

bool QmFileDialogSelectFile(HWND dialog, const char* path) {
  auto* h = HostOf<QmFileDialogHost>(dialog);
  if (!h || !h->m_fd || !path) return false;
  // A relative path is taken from the folder shown. If the file lies in another folder, that
  // folder is opened first.
  const QString p = QtPath(CString(path));
  const QFileInfo fi(QDir(h->m_fd->directory()).absoluteFilePath(p));
  if (fi.path() != h->m_fd->directory().absolutePath()) h->m_fd->setDirectory(fi.path());
  h->m_fd->selectFile(fi.fileName());
  // The dialog object then hears of the file exactly as if the user had chosen it.
  h->OnCurrent(fi.absoluteFilePath());
  return true;
}

bool QmFileDialogChooseFilter(HWND dialog, int index) {
  auto* h = HostOf<QmFileDialogHost>(dialog);
  // The index counts from 1 and must name one of the dialog's filters.
  if (!h || !h->m_fd || index < 1 || index > static_cast<int>(h->m_filters.size())) return false;
  h->m_fd->selectNameFilter(h->m_filters[static_cast<size_t>(index - 1)].text);
  // OnFilter is called directly; it does nothing when the index has not changed.
  h->OnFilter();
  return true;
}

bool QmFileDialogTypeName(HWND dialog, const char* utf8) {
  auto* h = HostOf<QmFileDialogHost>(dialog);
  if (!h || !h->m_edit) return false;
  // As typed into the name field while it has the focus: the text stays as
  // typed (Qt rewrites the field from the list's selection only when it has
  // no focus) and what the list had selected is no longer.
  if (h->m_fd)
    for (const char* list : {"listView", "treeView"})
      if (auto* v = h->m_fd->findChild<QAbstractItemView*>(QString::fromLatin1(list)))
        if (v->selectionModel()) v->selectionModel()->clearSelection();
  // Signals are blocked so that setting the text does not trigger the field's change handling.
  const QSignalBlocker quiet(h->m_edit.data());
  h->m_edit->setText(QString::fromUtf8(utf8 ? utf8 : ""));
  return true;
}

bool QmColorDialogSetColor(HWND dialog, COLORREF color) {
  auto* h = HostOf<QmColorDialogHost>(dialog);
  if (!h || !h->m_cd) return false;
  h->m_cd->setCurrentColor(Qc(color));
  return true;
}

bool QmFontDialogSetFont(HWND dialog, const char* familyUtf8, int pointSize, bool bold, bool italic) {
  auto* h = HostOf<QmFontDialogHost>(dialog);
  if (!h || !h->m_fd || !familyUtf8) return false;
  // The family is resolved to its listed name, and the style is named the same way Build names it.
  QFont f(ListedFamily(QString::fromUtf8(familyUtf8)));
  f.setPointSize(pointSize);
  f.setBold(bold);
  f.setItalic(italic);
  NameStyle(f);
  h->m_fd->setCurrentFont(f);
  return true;
}

// ---------------------------------------------------------------------------
// The folder browser.

class QmFolderDialogHost : public QmCommonHost {
 public:
  explicit QmFolderDialogHost(BROWSEINFO* bi) : m_bi(bi) {}

  bool Build(HWND owner) override {
    if (!MakeWindow(owner, UiText("Browse for Folder", "Обзор папок"), false)) return false;
    // The caller's title and the status line above the folders.
    m_top = 8;
    if (m_bi->lpszTitle && *m_bi->lpszTitle) {
      // The title starts with zero width; LayOut stretches it across the window.
      MakeControl("Static", CString(m_bi->lpszTitle), WS_VISIBLE | SS_LEFT | SS_NOPREFIX, CRect(8, 8, 8, 44),
                  QM_IDC_BROWSE_TITLE);
      m_top += 36;
    }
    if (m_bi->ulFlags & BIF_STATUSTEXT) {
      MakeControl("Static", CString(), WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, CRect(8, m_top, 8, m_top + 20),
                  QM_IDC_BROWSE_STATUS);
      m_top += 24;
    }
    auto* fd = Embed<QFileDialog>();
    if (!fd) return false;
    m_fd = fd;
    // Files are listed only with BIF_BROWSEINCLUDEFILES; otherwise only folders are shown and
    // chosen.
    fd->setFileMode((m_bi->ulFlags & BIF_BROWSEINCLUDEFILES) ? QFileDialog::AnyFile : QFileDialog::Directory);
    fd->setOption(QFileDialog::ShowDirsOnly, !(m_bi->ulFlags & BIF_BROWSEINCLUDEFILES));
    std::string root;
    // A root id list that names a path opens the dialog there.
    if (m_bi->pidlRoot && IdListPath(m_bi->pidlRoot, &root)) fd->setDirectory(QString::fromStdString(root));
    m_edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Both moving the cursor and entering a folder report a selection.
    QObject::connect(fd, &QFileDialog::currentChanged, fd, [this](const QString& path) { Select(path); });
    QObject::connect(fd, &QFileDialog::directoryEntered, fd, [this](const QString& path) { Select(path); });
    fd->show();
    SetClientSize(600, m_top + 380);
    LayOut();
    WidenSideBar(fd);
    // BFFM_INITIALIZED is sent only after the window is sized and laid out, so the callback can
    // already send BFFM_SETSELECTION or BFFM_SETSTATUSTEXT.
    if (m_bi->lpfn) {
      EnterDispatch();
      m_bi->lpfn(m_hWnd, BFFM_INITIALIZED, 0, m_bi->lParam);
      LeaveDispatch();
    }
    return m_hWnd != nullptr;
  }

  void LayOut() override {
    CRect client;
    if (!PlaceQt(m_top, 0, &client)) return;
    for (int id : {QM_IDC_BROWSE_TITLE, QM_IDC_BROWSE_STATUS}) {
      // The labels keep their height and vertical position and are stretched to the client width
      // less 8 pixels on each side.
      if (HWND h = ::GetDlgItem(m_hWnd, id)) {
        CRect r;
        ::GetWindowRect(h, &r);
        ScreenToClient(&r);
        ::MoveWindow(h, 8, r.top, client.Width() - 16, r.Height(), TRUE);
      }
    }
  }

  // The folder under the cursor: the callback hears it.
  void Select(const QString& path) {
    // An empty path or a repeat is ignored. The current path is updated even when there is no
    // callback.
    if (path.isEmpty() || path == m_current) return;
    m_current = path;
    if (!m_bi->lpfn) return;
    // The id list is made for this call and freed right after the callback returns.
    ITEMIDLIST* list = MakeIdList(path.toStdString());
    EnterDispatch();
    m_bi->lpfn(m_hWnd, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(list), m_bi->lParam);
    LeaveDispatch();
    ILFree(list);
  }

  bool Accept() override {
    QString chosen = m_current;
    const QString typed = m_edit ? m_edit->text().trimmed() : QString();
    // A typed name, taken from the folder shown, comes first; then the last selection; then the
    // folder shown.
    if (!typed.isEmpty()) chosen = QDir::cleanPath(m_fd->directory().absoluteFilePath(typed));
    if (chosen.isEmpty()) chosen = m_fd->directory().absolutePath();
    // With BIF_RETURNONLYFSDIRS, a choice that is not a folder keeps the dialog open with no
    // message.
    if ((m_bi->ulFlags & BIF_RETURNONLYFSDIRS) && !QFileInfo(chosen).isDir()) return false;
    CString cp;
    if (!ProgramPath(chosen, &cp)) {
      CString caption;
      GetWindowText(caption);
      AskQuoting(m_hWnd,
                 UiText("The folder path\n%s\ncontains characters that this program cannot use with the current "
                        "interface language.\nPlease choose another folder.",
                        "Путь к папке\n%s\nсодержит символы, которые программа не может использовать при текущем "
                        "языке интерфейса.\nВыберите другую папку."),
                 chosen, caption, MB_OK | MB_ICONWARNING);
      return false;
    }
    m_result = chosen;
    return true;
  }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BFFM_SETSTATUSTEXT:
        ::SetDlgItemText(m_hWnd, QM_IDC_BROWSE_STATUS, lParam ? reinterpret_cast<LPCTSTR>(lParam) : "");
        return 0;
      case BFFM_SETSELECTION: {
        QString path;
        // A nonzero wParam means lParam is a path string; zero means it is an id list.
        if (wParam) {
          path = QtPath(CString(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""));
        } else {
          std::string utf8;
          if (IdListPath(reinterpret_cast<const ITEMIDLIST*>(lParam), &utf8)) path = QString::fromStdString(utf8);
        }
        SelectPath(path);
        return 0;
      }
      // The OK button is not disabled; the message is acknowledged and ignored.
      case BFFM_ENABLEOK:
        return 0;
      default:
        return QmCommonHost::WindowProc(message, wParam, lParam);
    }
  }

  void SelectPath(const QString& path) {
    if (!m_fd || path.isEmpty()) return;
    const QFileInfo fi(path);
    // A path that does not exist is ignored. Otherwise its parent folder opens with the entry
    // selected and its name in the field.
    if (!fi.exists()) return;
    m_fd->setDirectory(fi.absolutePath());
    m_fd->selectFile(fi.fileName());
    if (m_edit) m_edit->setText(fi.fileName());
    Select(fi.absoluteFilePath());
  }

  BROWSEINFO* m_bi;
  QPointer<QFileDialog> m_fd;
  QPointer<QLineEdit> m_edit;
  int m_top = 8;
  QString m_current;
  QString m_result;
};

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi) {
  if (!lpbi) return nullptr;
  QmFolderDialogHost host(lpbi);
  HWND owner = lpbi->hwndOwner;
  if (!owner) {
    if (CWnd* main = AfxGetMainWnd()) owner = main->m_hWnd;
  }
  // The owner is the given window or the main window, always taken up to its top-level ancestor.
  if (owner) owner = ::GetAncestor(owner, GA_ROOT);
  // Cancel, failure, or an empty result all return null.
  if (host.Run(owner, "Folder") != IDOK || host.m_result.isEmpty()) return nullptr;
  if (lpbi->pszDisplayName) {
    CString name;
    // Only the last part of the path is the display name. If the code page cannot hold it,
    // ProgramPath leaves the name empty, and an empty string is written.
    ProgramPath(QFileInfo(host.m_result).fileName(), &name);
    std::strncpy(lpbi->pszDisplayName, name.GetString(), MAX_PATH - 1);
    lpbi->pszDisplayName[MAX_PATH - 1] = 0;
  }
  // The result is a new id list for the chosen path.
  return MakeIdList(host.m_result.toStdString());
}

bool QmFolderDialogSelect(HWND dialog, const char* path) {
  auto* h = HostOf<QmFolderDialogHost>(dialog);
  if (!h || !path) return false;
  // The path goes through the same selection the BFFM_SETSELECTION message uses.
  h->SelectPath(QtPath(CString(path)));
  return true;
}
