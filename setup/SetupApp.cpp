/*
 * Runs the setup program. It loads the language pack from the payload, guesses the language from
 * the keyboard layouts, asks in the start dialog, checks the payload, and then shows the five-page
 * wizard inside a run journal that is rolled back unless the finish page reports a finished,
 * successful install. One flag holds the chosen language; it selects resource ids, dialog
 * templates and code pages, and is also stored under the maker key. The keyboard guess flows from
 * the keyboard file into the registry Preload values and then into the guess, so the values must
 * be written before they are read. ExitInstance frees the icons and the pack, and removes the Qt
 * state file when this run caused it.
 */
#include "setup/SetupApp.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "controls/DrawUtils.h"
#include "core/Registry.h"
#include "core/TextUtils.h"
#include "setup/DesktopForms.h"
#include "setup/Install.h"
#include "setup/Payload.h"
#include "setup/SetupLanguage.h"
#include "setup/lang/ids/setup.h"

namespace qmsetup {

namespace {

bool g_russian = false;
// Holds the start dialog's answer. The constructor seeds it with the guess, so the guess stands
// when the dialog closes without a button.
bool g_choice = false;
// Set by the CApp constructor and cleared by its destructor.
CApp* g_app = nullptr;

constexpr char kPreloadKey[] = ".DEFAULT\\Keyboard Layout\\Preload";

}  // namespace

// ---------------------------------------------------------------------------
// The language.

bool IsRussianSetup() { return g_russian; }

// Must run before any text is loaded, because LoadSetupString, Pick and the page templates all
// read g_russian when they are called. InitInstance calls it twice, once for the guess and once
// for the choice; each call rewrites the stored DWORD as 1 or 0.
void SetLanguage(bool russian) {
  g_russian = russian;
  SetRussianInterface(russian);
  // Qt's own texts (the Yes and No of the first question) in that language.
  QmInstallInterfaceTranslation();
  const CRegistryKey key = CRegistryKey::Create(g_szMakerKey, HKEY_CURRENT_USER);
  const DWORD value = russian ? 1 : 0;
  key.SetValue(g_szLanguageValue, &value, sizeof value, REG_DWORD);
}

CString GetProductDisplayName() {
  CString title;
  GetProductTitle(title);
  return title;
}

void FormatBuildLine(CString& out) {
  if (IsRussianSetup()) {
    CString date = kSetupBuildDate;
    LocalizeBuildDate(date);
    out.Format(Pick("", "Сборка от: %s"), date.GetString());
  } else {
    out.Format("Product ID: %s", kSetupBuildDate);
  }
}

// Russian string resources sit 30 ids above their English twins: English id 100 loads id 130 when
// Russian is on.
UINT LangId(UINT englishId) { return IsRussianSetup() ? englishId + 30 : englishId; }

CString LoadSetupString(UINT englishId) {
  CString text;
  LoadResourceString(AfxGetResourceHandle(), LangId(englishId), text);
  return text;
}

CString Pick(const char* englishUtf8, const char* russianUtf8) {
  // Each text is converted to its language's code page, 1251 for Russian and 1252 for English,
  // because the CString holds bytes in that page.
  return IsRussianSetup() ? CString(Utf8ToCodePage(russianUtf8, 1251)) : CString(Utf8ToCodePage(englishUtf8, 1252));
}

int SetupMessageBox(const CString& text, UINT type, HWND owner) {
  // When no owner is given, the box is owned by the main window if there is one, so it stays modal
  // to the wizard.
  if (!owner && AfxGetMainWnd()) owner = AfxGetMainWnd()->GetSafeHwnd();
  return MessageBox(owner, text, GetProductDisplayName(), type);
}

// ---------------------------------------------------------------------------
// The keyboard guess.

bool IsRussianKeyboardPreloaded(HKEY preload) {
  // Only slots "1" and "2" are read. A missing key or value counts as an empty string, which atoi
  // reads as 0; "00000419" reads as 419.
  for (const char* name : {"1", "2"}) {
    char buffer[256] = {};
    // One byte is held back so the buffer stays terminated even when the value fills it.
    DWORD size = sizeof buffer - 1, type = 0;
    if (!preload || RegQueryValueEx(preload, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
      buffer[0] = 0;
    if (std::atoi(buffer) == 419) return true;
  }
  return false;
}

// Spaces and tabs may come before the key. Quotes, blanks and carriage returns are stripped from
// the value, empty parts are dropped, and at most two layouts are kept. A later XKBLAYOUT line
// replaces an earlier one: XKBLAYOUT="us,ru" gives {"us", "ru"}.
std::vector<std::string> ParseXkbLayouts(const std::string& text) {
  std::vector<std::string> layouts;
  std::stringstream ss(text);
  for (std::string line; std::getline(ss, line);) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, 10, "XKBLAYOUT=") != 0) continue;
    std::string value = line.substr(start + 10);
    std::string clean;
    for (char c : value)
      if (c != '"' && c != '\'' && c != ' ' && c != '\t' && c != '\r') clean += c;
    layouts.clear();
    std::stringstream parts(clean);
    for (std::string part; std::getline(parts, part, ',');)
      if (!part.empty() && layouts.size() < 2) layouts.push_back(part);
  }
  return layouts;
}

CString KeyboardLayoutId(const std::string& layout) {
  static const std::pair<const char*, const char*> kIds[] = {
      {"ru", "00000419"}, {"us", "00000409"}, {"gb", "00000809"}, {"de", "00000407"}, {"fr", "0000040c"},
      {"es", "0000040a"}, {"it", "00000410"}, {"pl", "00000415"}, {"cz", "00000405"}, {"ua", "00000422"},
      {"by", "00000423"}, {"kz", "0000043f"}, {"fi", "0000040b"}, {"se", "0000041d"}, {"nl", "00000413"}};
  for (const auto& [name, id] : kIds)
    if (layout == name) return id;
  // An unknown layout gets the same id as "us".
  return "00000409";
}

// When only one layout is found, slot "2" is deleted so an old second slot cannot sway the guess.
// An unreadable file, or one without layouts, leaves the registry unchanged.
void StorePreloadFromKeyboardFile() {
  const char* file = std::getenv("QM_KEYBOARD_FILE");
  std::ifstream in(file && *file ? file : "/etc/default/keyboard");
  if (!in) return;
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::vector<std::string> layouts = ParseXkbLayouts(ss.str());
  if (layouts.empty()) return;
  const CRegistryKey key = CRegistryKey::Create(kPreloadKey, HKEY_USERS);
  const char* names[2] = {"1", "2"};
  for (size_t i = 0; i < 2; ++i) {
    if (i < layouts.size()) {
      const CString id = KeyboardLayoutId(layouts[i]);
      // The length counts the terminating zero, as REG_SZ data requires.
      key.SetValue(names[i], id.GetString(), static_cast<DWORD>(id.GetLength() + 1), REG_SZ);
    } else if (key.IsOpen()) {
      RegDeleteValue(key.GetHandle(), names[i]);
    }
  }
}

// ---------------------------------------------------------------------------
// The language dialog.

BEGIN_MESSAGE_MAP(CStartDlg, CDialog)
  ON_BN_CLICKED(IDC_SETUP_RUSSIAN, OnRussian)
  ON_BN_CLICKED(IDC_SETUP_ENGLISH, OnEnglish)
END_MESSAGE_MAP()

CStartDlg::CStartDlg(bool russianGuess, CWnd* parent)
    : CDialog(russianGuess ? IDD_SETUP_START_RU : IDD_SETUP_START, parent), invitation_(RGB(96, 64, 0), "", 14) {
  g_choice = russianGuess;
}

bool CStartDlg::GetChoice() { return g_choice; }

BOOL CStartDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  invitation_.SubclassDlgItem(IDC_SETUP_INVITATION, this);
  CLogFont font("Tahoma", 15);
  invitation_.SetLogFont(font);
  if (g_app) {
    SetIcon(g_app->GetWindowIcon(), TRUE);
    SetIcon(g_app->GetWindowIcon(), FALSE);
  }
  CString format, line, caption;
  // The template's caption is a format string that takes the version and the build line.
  GetWindowText(format);
  FormatBuildLine(line);
  caption.Format(format, kSetupVersion, line.GetString());
  SetWindowText(caption);
  return TRUE;
}

void CStartDlg::OnRussian() {
  g_choice = true;
  EndDialog(IDOK);
}

void CStartDlg::OnEnglish() {
  g_choice = false;
  EndDialog(IDOK);
}

// ---------------------------------------------------------------------------
// The application.

CApp* GetSetupApp() { return g_app; }

CApp::CApp() : CWinApp("VelloranSetup") { g_app = this; }

CApp::~CApp() {
  if (g_app == this) g_app = nullptr;
}

bool CApp::AttachSystemImageList(CImageList& list) {
  SHFILEINFO info{};
  // The handle is the system image list. It is attached rather than copied, so ExitInstance
  // detaches it instead of letting the CImageList destroy it.
  const DWORD_PTR handle = SHGetFileInfo("/", 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
  if (!handle) return false;
  return list.Attach(reinterpret_cast<HIMAGELIST>(handle)) != FALSE;
}

// Pages are found by position: 2 is the folder page, 3 the group page and 4 the finish page,
// matching the order InitInstance adds them. The casts give null when no such page is present.
CFolderPage_4* CApp::GetFolderPage() const { return dynamic_cast<CFolderPage_4*>(sheet_.GetPage(2)); }
CGroupPage_5* CApp::GetGroupPage() const { return dynamic_cast<CGroupPage_5*>(sheet_.GetPage(3)); }
CFinishPage_6* CApp::GetFinishPage() const { return dynamic_cast<CFinishPage_6*>(sheet_.GetPage(4)); }

BOOL CApp::InitInstance() {
  Enable3dControlsStatic();
  // The setup's own texts, dialogs and pictures travel in its payload.
  std::vector<BYTE> pack;
  // This must come first: until the pack loads, no localized text, dialog or picture exists.
  if (!ReadPayloadEntry(kPayloadSetupPack, pack) || !(pack_ = QmLoadPackFromMemory(pack.data(), pack.size()))) {
    // No language chosen yet: both, in the code page that holds both.
    SetAnsiCodePage(1251);
    MessageBox(nullptr,
               CString(Utf8ToCodePage("The setup file is damaged: the files it carries cannot be read. Nothing was "
                                      "installed.\nPlease download the setup again.\n\n"
                                      "Файл установки повреждён: его файлы не читаются. Ничего не установлено.\n"
                                      "Загрузите программу установки заново.",
                                      1251)),
               "VelloranSetup", MB_OK | MB_ICONSTOP);
    exitCode_ = kExitDamaged;
    return FALSE;
  }
  // From here on, MFC loads resources from the pack.
  AfxSetResourceHandle(pack_);
  AttachSystemImageList(imageList_);

  // The keyboard file is written into the Preload values first, then read back to make the guess.
  StorePreloadFromKeyboardFile();
  HKEY preload = nullptr;
  if (RegOpenKeyEx(HKEY_USERS, kPreloadKey, 0, KEY_READ, &preload) != ERROR_SUCCESS) preload = nullptr;
  const bool guess = IsRussianKeyboardPreloaded(preload);
  SetLanguage(guess);
  {
    CStartDlg start(guess);
    start.DoModal();
  }
  // The dialog's answer replaces the guess whether or not a button was pressed.
  SetLanguage(CStartDlg::GetChoice());
  // Everything this run makes from here on is journaled, so that a failure
  // or Cancel takes it back.
  BeginRunJournal();
  qtProject_ = XdgConfigHome() + "/QtProject.conf";
  // Records whether the Qt state file existed before the run, so that only a file this run caused
  // is removed, both at process exit and in ExitInstance.
  qtProjectBefore_ = ::access(qtProject_.c_str(), F_OK) == 0;
  if (!qtProjectBefore_) {
    // The folder browser's Qt writes its state file when its window goes,
    // which may be as late as the end of the process.
    static std::string atExit;
    // Kept in static storage because the atexit handler is a capture-less lambda that runs after
    // InitInstance returns.
    atExit = qtProject_;
    std::atexit([] { ::unlink(atExit.c_str()); });
  }
  // The whole payload is checked before the wizard asks anything: a
  // damaged or cut setup installs nothing and says so in its language.
  UINT damaged = 0;
  if (!VerifyPayload(RequiredPayloadIds(), &damaged)) {
    exitCode_ = kExitDamaged;
    // The pack is already loaded here, so this message appears in the chosen language.
    SetupMessageBox(LoadSetupString(IDS_SETUP_DAMAGED), MB_OK | MB_ICONSTOP);
    if (preload) RegCloseKey(preload);
    return FALSE;
  }

  pageIcon_ = LoadIcon(IDI_SETUP_PAGE);
  windowIcon_ = LoadIcon(IDI_SETUP_WINDOW);
  sheet_.m_psh.hIcon = windowIcon_;
  // The sheet runs as a wizard with the window icon and no Apply button; the next line also
  // removes Help.
  sheet_.m_psh.dwFlags |= PSH_WIZARD | PSH_USEHICON | PSH_NOAPPLYNOW;
  sheet_.m_psh.dwFlags &= ~PSH_HASHELP;

  {
    // The pages live only inside this block, and the sheet is emptied before they go, so it never
    // keeps pointers to destroyed pages.
    CWelcomePage_1 welcome;
    CLicenseAgrPage_2 license;
    CFolderPage_4 folder;
    CGroupPage_5 group(&imageList_);
    CFinishPage_6 finish;
    sheet_.AddPage(&welcome);
    sheet_.AddPage(&license);
    sheet_.AddPage(&folder);
    sheet_.AddPage(&group);
    sheet_.AddPage(&finish);
    // The sheet is the main window only while it is modal, so SetupMessageBox is owned by it
    // during that time.
    m_pMainWnd = &sheet_;
    sheet_.DoModal();
    m_pMainWnd = nullptr;
    // Cancelled (or failed): what the run made goes again (the folder the
    // folder page made, say).
    if (!finish.Finished() || !finish.InstallResult()) RollBackRun();
    while (sheet_.GetPageCount() > 0) sheet_.RemovePage(0);
  }
  if (preload) RegCloseKey(preload);
  // FALSE ends the application once the wizard is over; ExitInstance supplies the exit status.
  return FALSE;
}

int CApp::ExitInstance() {
  // Detached rather than destroyed, because the list belongs to the system.
  imageList_.Detach();
  for (HICON* icon : {&pageIcon_, &windowIcon_})
    if (*icon) {
      DestroyIcon(*icon);
      *icon = nullptr;
    }
  if (pack_) {
    // The resource handle is reset before the pack is freed, so nothing loads from an unloaded
    // module.
    if (AfxGetResourceHandle() == pack_) AfxSetResourceHandle(nullptr);
    FreeLibrary(pack_);
    pack_ = nullptr;
  }
  CWinApp::ExitInstance();
  // Qt's state file of the folder browser, when it was not there before.
  if (!qtProjectBefore_ && !qtProject_.empty()) ::unlink(qtProject_.c_str());
  return exitCode_;
}

}  // namespace qmsetup
