// The application object, the framework's texts and message boxes, and the
// program's entry.
#include <QApplication>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/codepage.h"
#include "platform/base/msgbox.h"
#include "platform/base/registry.h"
#include "platform/wnd/commctl_internal.h"
#include "platform/wnd/docview.h"
#include "platform/wnd/internal.h"

namespace {
// The application object that AfxGetApp and AfxGetAppName return. The CWinApp constructor sets it,
// and it is cleared only when that same object is destroyed.
CWinApp* g_app = nullptr;
// The thread object that AfxGetThread returns, and through it the window that AfxGetMainWnd
// returns. The first CWinThread made claims it, and a CWinApp takes it over in its own
// constructor.
CWinThread* g_thread = nullptr;
}  // namespace

// ---------------------------------------------------------------------------
// CWinThread.

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

CWinThread::CWinThread() {
  // Only the first thread object becomes the current one. For a CWinApp this base constructor runs
  // first, and the CWinApp constructor then overwrites the pointer anyway.
  if (!g_thread) g_thread = this;
}

// The global is cleared only when it still points at this object, so destroying some other thread
// object leaves the current one in place.
CWinThread::~CWinThread() {
  if (g_thread == this) g_thread = nullptr;
}

// The plain thread has nothing to start, so it reports failure.
BOOL CWinThread::InitInstance() { return FALSE; }

// Without a Qt application there is no loop to run, so ExitInstance supplies the code at once.
// Otherwise RunMainLoop blocks until the program quits, and ExitInstance then returns the quit
// code the loop recorded.
int CWinThread::Run() {
  if (!QCoreApplication::instance()) return ExitInstance();
  qmwnd::EnsureInit();
  qmwnd::RunMainLoop();
  return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  // A message with no target window is never offered to any window.
  if (!pMsg->hwnd) return FALSE;
  CWnd* main = AfxGetMainWnd();
  const HWND mainHwnd = main ? main->m_hWnd : nullptr;
  // The walk runs from the message's window up toward the main window; TRUE ends the processing of
  // the message there.
  if (CWnd::WalkPreTranslateTree(mainHwnd, pMsg)) return TRUE;
  // Modeless windows get the main window's accelerators too (not while a
  // modal dialog keeps the main window disabled).
  if (mainHwnd && ::IsWindowEnabled(mainHwnd) && ::GetAncestor(pMsg->hwnd, GA_ROOT) != mainHwnd &&
      pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    return main->PreTranslateMessage(pMsg);
  return FALSE;
}

// Only the first idle pass (lCount 0) does any work. It returns TRUE so that one more pass is
// asked for, and that pass (lCount 1) returns FALSE, which stops further idle calls until the next
// message.
BOOL CWinThread::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = GetMainWnd();
    if (main && main->m_hWnd && main->IsWindowVisible()) {
      main->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
      // m_hWnd is checked again because the first update message may have destroyed the main
      // window.
      if (main->m_hWnd) main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
    return TRUE;
  }
  return FALSE;
}

// The exit code is the one recorded when the main loop was told to quit.
int CWinThread::ExitInstance() { return qmwnd::QuitCode(); }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

// Every message except WM_PAINT counts as one that ends idle time; a null message counts as none.
BOOL CWinThread::IsIdleMessage(MSG* pMsg) { return pMsg && pMsg->message != WM_PAINT; }

// ---------------------------------------------------------------------------
// CWinApp.

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
  ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  // This object becomes both the application and the current thread, replacing any thread object
  // made before it.
  g_app = this;
  g_thread = this;
  if (lpszAppName) {
    // The name is copied into the object's own string so that m_pszAppName stays valid for the
    // object's lifetime. It stays null when no name is given, and AfxWinMain then uses the
    // executable's name.
    m_appName = lpszAppName;
    m_pszAppName = m_appName.c_str();
  }
  // Until AfxWinMain fills it in, the command line points at the object's own empty string rather
  // than at null.
  m_lpCmdLine = m_cmdLine.data();
  // A new application starts with no quit request pending from an earlier one.
  qmwnd::ResetQuit();
}

CWinApp::~CWinApp() {
  // The application owns its templates; AddDocTemplate hands each pointer over, and they are
  // deleted here.
  for (CDocTemplate* t : m_templates) delete t;
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // With neither a main window nor a Qt application there is nothing to run, so the loop is
  // skipped.
  if (!m_pMainWnd && !QCoreApplication::instance()) return ExitInstance();
  return CWinThread::Run();
}

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

BOOL CWinApp::OnIdle(LONG lCount) { return CWinThread::OnIdle(lCount); }

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // A null template is ignored. A valid one has LoadTemplate called on it before it is stored, and
  // it is kept in the order of the calls.
  if (!pTemplate) return;
  pTemplate->LoadTemplate();
  m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  // A POSITION is a 1-based index dressed as a pointer. The first position is 1, and null means
  // there are no templates.
  return m_templates.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(1));
}

// With two templates, pos 1 returns the first and sets pos to 2; pos 2 returns the second and sets
// pos to null. Null, 0 or a position past the end returns null and sets pos to null.
CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  const std::uintptr_t i = reinterpret_cast<std::uintptr_t>(pos);
  if (i == 0 || i > m_templates.size()) {
    pos = nullptr;
    return nullptr;
  }
  CDocTemplate* t = m_templates[i - 1];
  pos = (i < m_templates.size()) ? reinterpret_cast<POSITION>(i + 1) : nullptr;
  return t;
}

namespace {

// Creates the key under HKEY_CLASSES_ROOT if needed and writes its unnamed value as a string; the
// length written includes the terminating NUL. It returns false when the key cannot be opened or
// the write fails.
bool SetClassesText(const CString& key, const CString& text) {
  HKEY h = nullptr;
  if (RegCreateKeyEx(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
    return false;
  const LONG r = RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.GetString()),
                               static_cast<DWORD>(text.GetLength() + 1));
  RegCloseKey(h);
  return r == ERROR_SUCCESS;
}

CString ClassesText(const CString& key) {
  HKEY h = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return CString();
  // The buffer starts zeroed and one byte is held back from the size, so even a value that fills
  // the buffer ends with a NUL.
  char buffer[512] = {};
  DWORD size = sizeof buffer - 1;
  DWORD type = 0;
  const LONG r = RegQueryValueEx(h, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(h);
  // A missing key, a failed read or a value that is not REG_SZ all give an empty string.
  return r == ERROR_SUCCESS && type == REG_SZ ? CString(buffer) : CString();
}

}  // namespace

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  (void)bCompat;  // no printing on this platform: no print commands to register
  char module[1024] = {};
  // The running program's own path, used for the type's icon and for its open command.
  GetModuleFileName(nullptr, module, sizeof module);
  const CString program(module);
  for (CDocTemplate* t : m_templates) {
    CString id, name, extensions;
    // A template with no file-type id is skipped entirely.
    if (!t->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty()) continue;
    t->GetDocString(name, CDocTemplate::regFileTypeName);
    t->GetDocString(extensions, CDocTemplate::filterExt);
    // If the type's own key cannot be written, its icon, command and extensions are skipped as
    // well.
    if (!SetClassesText(id, name)) continue;
    SetClassesText(id + "\\DefaultIcon", program + ",0");
    SetClassesText(id + "\\shell\\open\\command", "\"" + program + "\" \"%1\"");
    // Each extension ("*.qx;*.qxz" or ".qx") that no other type claims.
    int start = 0;
    // The loop uses <= so that the last piece after the final ';', or the whole string when there
    // is none, is also handled. For "*.qx;*.qxz" (length 10), the first piece ends at 4 and gives
    // ".qx"; the second runs from 5 to 10 and gives ".qxz"; start then becomes 11 and the loop
    // stops.
    while (start <= extensions.GetLength()) {
      int end = extensions.Find(';', start);
      if (end < 0) end = extensions.GetLength();
      CString ext = extensions.Mid(start, end - start);
      ext.Trim();
      if (ext.Left(1) == "*") ext = ext.Mid(1);
      // Only pieces that start with a dot and have something after it are registered; empty pieces
      // and a lone "." are skipped.
      if (ext.GetLength() > 1 && ext[0] == '.') {
        const CString owner = ClassesText(ext);
        // An extension already claimed by another id is left alone. One already pointing at this
        // id is simply written again.
        if (owner.IsEmpty() || owner == id) SetClassesText(ext, id);
      }
      start = end + 1;
    }
  }
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
  if (m_templates.empty()) return nullptr;
  // Only the first template added is used, both to open a file and to make a new document.
  return m_templates.front()->OpenDocumentFile(lpszFileName);
}

void CWinApp::OnFileNew() {
  if (m_templates.empty()) return;
  m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  // Choosing a file is the program's own (its dialogs with previews).
}

void CWinApp::OnAppExit() {
  // The main window gets WM_CLOSE, so its own close handling decides whether the program ends.
  // Without a main window, nothing happens.
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
  // Flags are ignored. Only the first plain parameter is kept, as the file to open, and later ones
  // are dropped.
  if (bFlag || !pszParam) return;
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    m_nShellCommand = FileOpen;
  }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  // The arguments as the program received them; a flag starts with '-' or
  // '/' only when it is not a path that exists.
  const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
  // Index 0 is the program itself.
  for (qsizetype i = 1; i < args.size(); ++i) {
    // Each argument is converted from Qt's UTF-8 form into the interface code page before it is
    // parsed.
    const std::string arg = Utf8ToCodePage(args[i].toUtf8().toStdString(), GetAnsiCodePage());
    // An argument counts as a flag only if it has more than one character, starts with '-' and no
    // file or folder of that exact name exists. So "-" on its own, or an existing file named "-x",
    // is treated as a file name.
    const bool flag = (arg.size() > 1 && arg[0] == '-' && !std::filesystem::exists(args[i].toStdString()));
    // A flag is passed without its leading '-'. The third argument is TRUE only for the last
    // argument.
    rCmdInfo.ParseParam(flag ? arg.c_str() + 1 : arg.c_str(), flag, i + 1 == args.size());
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      OnFileNew();
      // A new document counts as success when a main window exists afterwards, or when there are
      // no templates and so nothing to make.
      return m_pMainWnd != nullptr || m_templates.empty();
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FileNothing:
      return TRUE;
    // Printing, DDE and unregistering are not handled and report failure.
    default:
      return FALSE;
  }
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  // Null is stored as an empty key. The pointer refers to the object's own copy of the string.
  m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_pszRegistryKey = m_registryKey.c_str();
}

BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(bEndSession);
}

// Program icons and cursors come from the resource handle; the standard ones pass a null instance.
HICON CWinApp::LoadIcon(UINT nIDResource) const { return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource)); }
HCURSOR CWinApp::LoadCursor(UINT nIDResource) const {
  return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
}
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }
HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIcon(nullptr, lpszIconName); }

// The help id is ignored.
int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  // The owner: the active window of the program, else the main window.
  HWND owner = ::GetActiveWindow();
  // If the program has no active window, the main window owns the box, if there is one.
  if (!owner && m_pMainWnd) owner = m_pMainWnd->m_hWnd;
  // The message box takes the focus. The window that had it gets it back afterwards, but only if
  // it still exists.
  const HWND focus = ::GetFocus();
  const int r = ::MessageBox(owner, lpszPrompt, AfxGetAppName(), nType);
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  return r;
}

CWinApp* AfxGetApp() { return g_app; }
CWinThread* AfxGetThread() { return g_thread; }
CWnd* AfxGetMainWnd() {
  CWinThread* t = AfxGetThread();
  return t ? t->GetMainWnd() : nullptr;
}
LPCTSTR AfxGetAppName() {
  // The result is never null: it is the empty string when there is no application object or no
  // name yet.
  if (g_app && g_app->m_pszAppName) return g_app->m_pszAppName;
  return "";
}

// ---------------------------------------------------------------------------
// The framework's texts.

namespace {

// A built-in text for one framework id, used when the resource pack lacks that id.
struct FrameworkText {
  UINT id;
  const char* english;
  const char* russian;  // UTF-8
};

const FrameworkText kTexts[] = {
    {AFX_IDS_IDLEMESSAGE, "Ready", "Готово"},
    {AFX_IDS_UNTITLED, "Untitled", "Без имени"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?", "Сохранить изменения в %1?"},
    {AFX_IDP_PARSE_INT, "Please enter an integer.", "Введите целое число."},
    {AFX_IDP_PARSE_REAL, "Please enter a number.", "Введите число."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2.", "Введите целое число от %1 до %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2.", "Введите число от %1 до %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters.", "Введите не более %1 знаков."},
    {AFX_IDP_PARSE_UINT, "Please enter an integer of 0 or more.", "Введите целое число не меньше 0."},
    {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255.", "Введите целое число от 0 до 255."},
};

}  // namespace

CString AfxLoadFrameworkString(UINT id) {
  CString s;
  // A text from the resource pack takes precedence over the built-in table.
  if (LoadResourceString(AfxGetResourceHandle(), id, s)) return s;
  for (const FrameworkText& t : kTexts) {
    if (t.id != id) continue;
    // The Russian text is stored as UTF-8 and converted to code page 1251 when that is the
    // interface code page. Every other code page gets the English text.
    if (GetAnsiCodePage() == 1251) return CString(Utf8ToCodePage(t.russian, 1251));
    return CString(t.english);
  }
  // An id that is in neither the resources nor the table gives an empty string.
  return CString();
}

namespace {
// The markers "%1" to "%9" are replaced by args[0] to args[8]. A marker whose argument is beyond
// count or null is dropped, and any other '%' is copied as it stands. For example, "Save changes
// to %1?" with "a.qx" gives "Save changes to a.qx?".
void FormatArgs(CString& out, const CString& format, const char* const* args, int count) {
  std::string r;
  const std::string& f = format.str();
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '%' && i + 1 < f.size() && f[i + 1] >= '1' && f[i + 1] <= '9') {
      const int n = f[i + 1] - '1';
      if (n < count && args[n]) r += args[n];
      ++i;
    } else {
      r += f[i];
    }
  }
  out = CString(r);
}
}  // namespace

void AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
  const char* args[] = {lpsz1};
  FormatArgs(rString, AfxLoadFrameworkString(nIDS), args, 1);
}

void AfxFormatString2(CString& rString, UINT nIDS, LPCTSTR lpsz1, LPCTSTR lpsz2) {
  const char* args[] = {lpsz1, lpsz2};
  FormatArgs(rString, AfxLoadFrameworkString(nIDS), args, 2);
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  // With an application object, the message box goes through its DoMessageBox, which can be
  // overridden. Without one, the active window owns the box and the focus is not restored.
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  HWND owner = ::GetActiveWindow();
  return ::MessageBox(owner, lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text = AfxLoadFrameworkString(nIDPrompt);
  // If the framework has no text for the id, the program's own string resource is tried.
  if (text.IsEmpty()) text.LoadString(nIDPrompt);
  // A help id of -1 means "use the prompt's id".
  if (nIDHelp == static_cast<UINT>(-1)) nIDHelp = nIDPrompt;
  return AfxMessageBox(text, nType, nIDHelp);
}

// ---------------------------------------------------------------------------
// The entry.

void QmInstallInterfaceTranslation() { qmwnd::EnsureQtTranslations(); }

int AfxWinMain(int argc, char** argv) {
  CWinApp* app = AfxGetApp();
  // Without an application object, which must be constructed before this runs, there is nothing to
  // start, so the program exits with 1.
  if (!app) {
    std::fprintf(stderr, "The program has no application object.\n");
    return 1;
  }
  std::unique_ptr<QApplication> qapp;
  // A QApplication is made only if none exists yet. The unique_ptr destroys it on return, after
  // ExitInstance has run.
  if (!QApplication::instance()) qapp = std::make_unique<QApplication>(argc, argv);
  // The numeric locale is reset after the Qt application is made, so the C library formats and
  // parses numbers with '.' as the decimal point.
  std::setlocale(LC_NUMERIC, "C");
  // Closing windows never ends the loop by itself; only an explicit quit does.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  // The command line: the arguments after the program's name.
  std::string line;
  // The arguments are joined with single blanks and no quoting, so "a b" followed by "c" reads the
  // same as "a", "b", "c".
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  app->m_cmdLine = Utf8ToCodePage(line, GetAnsiCodePage());
  app->m_lpCmdLine = app->m_cmdLine.data();
  // The executable's name is the stem of argv[0], so "/usr/bin/editor" gives "editor". When there
  // is no argv[0], "program" is used.
  std::string exe = argc > 0 && argv[0] ? std::filesystem::path(argv[0]).stem().string() : std::string("program");
  app->m_exeName = exe;
  app->m_pszExeName = app->m_exeName.c_str();
  if (!app->m_pszAppName) {
    app->m_appName = exe;
    app->m_pszAppName = app->m_appName.c_str();
  }
  qmwnd::EnsureInit();
  int rc = 0;
  // When InitInstance fails, Run is not called: any main window it made is destroyed, and
  // ExitInstance supplies the exit code.
  if (app->InitInstance()) {
    rc = app->Run();
  } else {
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    rc = app->ExitInstance();
  }
  return rc;
}
