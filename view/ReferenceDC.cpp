/*
 * Picks the device context that the exports render against. It first tries the default printer's
 * context, built from the application's printer defaults without showing a dialog. Failing that,
 * it uses the given window's own context, or else none. The destructor gives back whichever
 * context was taken.
 */
#include "view/ReferenceDC.h"

#include "platform/wnd.h"

CPrinerOrWndDeviceContext::CPrinerOrWndDeviceContext(CWnd* window) {
  // The default printer, asked without showing a dialog.
  {
    CPrintDialog defaults(FALSE);
    CWinApp* app = AfxGetApp();
    if (app && app->GetPrinterDeviceDefaults(&defaults.m_pd)) {
      if (HDC printer = defaults.CreatePrinterDC()) {
        m_dc = new CDC;
        m_dc->Attach(printer);
        m_kind = kPrinter;
        return;
      }
    }
  }
  // No printer: the window's.
  if (!window || !window->GetSafeHwnd()) return;
  m_dc = window->GetDC();
  if (m_dc) {
    m_kind = kWindow;
    m_window = window->GetSafeHwnd();
  }
}

CPrinerOrWndDeviceContext::~CPrinerOrWndDeviceContext() {
  if (!m_dc) return;
  // A window context is released to its window only while that window still exists. A printer
  // context was created here, so it is deleted and its wrapper freed.
  if (m_kind == kWindow) {
    if (IsWindow(m_window)) ::ReleaseDC(m_window, m_dc->m_hDC);
  } else {
    m_dc->DeleteDC();
    delete m_dc;
  }
  m_dc = nullptr;
}
