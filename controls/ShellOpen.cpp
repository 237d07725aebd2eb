/*
 * Hands a file or web address to the desktop and reports in a message box when no program takes
 * it. OpenWithDesktop passes the target to QmShellExecuteThen and runs the caller's `failed`
 * handler from the answer callback. OpenWrittenFile and OpenWebAddress supply handlers that call
 * TellFailure. TellFailure formats the localized text, or its English form, with the target.
 */
#include "controls/ShellOpen.h"

#include "core/FrameServices.h"
#include "lang/ids/openfailures.h"
#include "platform/wnd.h"

namespace {

// The format string, localized or English, must hold exactly one %s, which receives the target.
void TellFailure(HWND owner, UINT id, const char* english, const CString& target, UINT icon) {
  CString format = LoadResString(id);
  if (format.IsEmpty()) format = english;
  CString text;
  text.Format(format.GetString(), target.GetString());
  AppMessageBox(text, icon, owner);
}

}  // namespace

void OpenWithDesktop(HWND owner, const CString& target, std::function<void(HWND owner)> failed) {
  // ShellExecute answers a value above 32 when a program took it; the
  // answer may come seconds later, when the owner may be gone.
  QmShellExecuteThen(owner, "open", target, [owner, failed = std::move(failed)](int answer) {
    // An answer above 32 means a program took the target; without a handler a failure is dropped
    // silently.
    if (answer > 32 || !failed) return;
    // By the time the answer arrives the owner may have been destroyed, so the message box is then
    // shown unowned rather than parented to a dead window.
    failed(::IsWindow(owner) ? owner : nullptr);
  });
}

void OpenWrittenFile(HWND owner, const CString& path) {
  // The path is captured by value because the handler may run later from the event loop, after the
  // caller's string is gone.
  OpenWithDesktop(owner, path, [path](HWND at) {
    TellFailure(at, IDS_SHELL_OPEN_WRITTEN_FAILED, "The file has been saved, but no program could open it:\n%s", path,
                kMbIconInformation);
  });
}

void OpenWebAddress(HWND owner, const CString& address) {
  OpenWithDesktop(owner, address, [address](HWND at) {
    TellFailure(at, IDS_SHELL_OPEN_PAGE_FAILED, "No web browser could open the page:\n%s", address, kMbIconStop);
  });
}
