/*
 * Answers a message box by the first way that applies: the UTF-8 hook, the code-page hook, a line
 * on stderr with the default button when no display is usable, or a modal QMessageBox. MessageBox
 * and MessageBoxUtf8 both lead into ShowMessageBox, which first rejects an unknown button set.
 * MessageBox also passes its code-page texts, so the code-page hook gets them unconverted. Each
 * hook lives in a global behind its own mutex and is copied out under the lock before it is
 * called, so a hook may reset the hooks without deadlock.
 */
#include "platform/base/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/base/codepage.h"
#include "platform/base/waitcursor.h"

namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

// Button ids in the order the box shows them; MB_DEFBUTTONn indexes this list. Types 6 to 15 give
// an empty list.
std::vector<int> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return {IDOK};
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {};
  }
}

QMessageBox::StandardButton StandardButtonOf(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}


// True only for a QApplication on its own thread with a real platform; a call from another thread,
// or under a QGuiApplication alone, takes the stderr path.
bool DisplayUsable() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app || QThread::currentThread() != app->thread()) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// Tag of the stderr line; an icon value with no case, such as 0, gives "message".
const char* IconWord(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: return "error";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "warning";
    case MB_ICONINFORMATION: return "information";
    default: return "message";
  }
}

}  // namespace

namespace {
MessageBoxOwnerResolver g_ownerResolver = nullptr;
}  // namespace

// Stored without a lock, unlike the two hooks.
void SetMessageBoxOwnerResolver(MessageBoxOwnerResolver resolver) { g_ownerResolver = resolver; }

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

// Bits 8 to 11 index the button list: MB_YESNOCANCEL | MB_DEFBUTTON3 is 0x203, n is 2, giving
// IDCANCEL; MB_YESNO | MB_DEFBUTTON3 has only two buttons, giving IDYES.
int DefaultMessageBoxButton(UINT type) {
  const std::vector<int> buttons = ButtonsOf(type);
  if (buttons.empty()) return 0;
  const size_t n = (type & MB_DEFMASK) >> 8;
  return n < buttons.size() ? buttons[n] : buttons[0];
}

namespace {
std::mutex g_utf8HookMutex;
MessageBoxUtf8Hook g_utf8Hook;
}  // namespace

void SetMessageBoxUtf8Hook(MessageBoxUtf8Hook hook) {
  std::lock_guard<std::mutex> lock(g_utf8HookMutex);
  g_utf8Hook = std::move(hook);
}

namespace {
int ShowMessageBox(HWND owner, const std::string& bodyUtf8, const std::string& titleUtf8, UINT type,
                   const CString* bodyCp, const CString* titleCp);
}  // namespace

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  // A null text becomes empty and a null caption "Error"; the CStrings are kept for the code-page
  // hook.
  const CString body(text ? text : "");
  const CString title(caption ? caption : "Error");
  return ShowMessageBox(owner, ToUtf8(body), ToUtf8(title), type, &body, &title);
}

int MessageBoxUtf8(HWND owner, const char* text, const char* caption, UINT type) {
  return ShowMessageBox(owner, text ? text : "", caption ? caption : "Error", type, nullptr, nullptr);
}

namespace {
int ShowMessageBox(HWND owner, const std::string& bodyUtf8, const std::string& titleUtf8, UINT type,
                   const CString* bodyCp, const CString* titleCp) {
  // An unknown button set fails here, before either hook sees it.
  const std::vector<int> buttons = ButtonsOf(type);
  if (buttons.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  MessageBoxUtf8Hook utf8Hook;
  {
    std::lock_guard<std::mutex> lock(g_utf8HookMutex);
    utf8Hook = g_utf8Hook;
  }
  // The UTF-8 hook takes precedence; the code-page hook is then not consulted.
  if (utf8Hook) return utf8Hook(bodyUtf8, titleUtf8, type);
  MessageBoxHook hook;
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) return hook(bodyCp ? *bodyCp : FromUtf8(bodyUtf8), titleCp ? *titleCp : FromUtf8(titleUtf8), type);

  // Prints, for example, "[warning] Title: Body" and answers without blocking.
  if (!DisplayUsable()) {
    const int answer = DefaultMessageBoxButton(type);
    std::fprintf(stderr, "[%s] %s: %s\n", IconWord(type), titleUtf8.c_str(), bodyUtf8.c_str());
    return answer;
  }

  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & MB_ICONMASK) {
    case MB_ICONSTOP: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  // Centred on the owner's window when the window layer knows it, else on
  // the active window.
  QWidget* parent = (owner && g_ownerResolver) ? static_cast<QWidget*>(g_ownerResolver(owner)) : nullptr;
  // The resolved widget may be a child; its top-level window is the parent to centre on.
  if (parent) parent = parent->window();
  if (!parent) parent = QApplication::activeWindow();
  QMessageBox box(icon, QString::fromStdString(titleUtf8), QString::fromStdString(bodyUtf8), QMessageBox::NoButton,
                  parent);
  if (type & (MB_TOPMOST | MB_SYSTEMMODAL)) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  std::vector<std::pair<QAbstractButton*, int>> made;
  // Pairs each created button with its id, to map the clicked button back to a result.
  for (const int id : buttons) made.emplace_back(box.addButton(StandardButtonOf(id)), id);
  const int defaultId = DefaultMessageBoxButton(type);
  for (const auto& [button, id] : made)
    if (id == defaultId) box.setDefaultButton(qobject_cast<QPushButton*>(button));
  // Escape and the close button answer Cancel where there is one, OK for a
  // lone OK; a Yes/No or Abort/Retry/Ignore question must be answered.
  int escapeId = 0;
  for (const int id : buttons)
    if (id == IDCANCEL) escapeId = IDCANCEL;
  // MB_OK gives IDOK; MB_YESNO has no Cancel, so escapeId stays 0 and the box gets no escape
  // button.
  if (buttons.size() == 1) escapeId = buttons[0];
  for (const auto& [button, id] : made)
    if (id == escapeId) box.setEscapeButton(button);

  // An active wait cursor would show over the box; an arrow overrides it until the box closes.
  const bool waiting = WaitCursorDepth() > 0;
  if (waiting) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  int answer = 0;
  // exec returns without a clicked button when the box is closed; with no escape answer the box
  // opens again.
  do {
    box.exec();
    for (const auto& [button, id] : made)
      if (box.clickedButton() == button) answer = id;
    if (!answer && escapeId) answer = escapeId;
  } while (!answer);
  if (waiting) QGuiApplication::restoreOverrideCursor();
  return answer;
}
}  // namespace

BOOL MessageBeep(UINT type) {
  // Beeps only with a QApplication; type is ignored and the result is always TRUE.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  return TRUE;
}
