// Opening with the desktop's programs: a file the program has just written
// (a PDF chart, a picture, a palette export) and a web page. When no
// program takes it, the user is told where the file is (or which page did
// not open) in one message; a failure is never reported as success. The
// desktop may need seconds to answer: the window keeps running, and the
// message comes when the answer does.
#pragma once

#include <functional>

#include "platform/base.h"

// Hands the target to the desktop; `failed` runs (at once or later, from the
// event loop) when no program took it, with the owner if it still exists.
void OpenWithDesktop(HWND owner, const CString& target, std::function<void(HWND owner)> failed);
// Tells the file's path in an information box when no program took it.
void OpenWrittenFile(HWND owner, const CString& path);
// Tells the page's address when no browser took it.
void OpenWebAddress(HWND owner, const CString& address);
