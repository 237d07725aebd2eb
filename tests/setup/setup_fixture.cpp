/*
 * Provides the setup tests with a throw-away home. SetUp points HOME and the XDG variables at a
 * fresh temporary folder and installs hooks that record message boxes and launched files; TearDown
 * removes them. RunSetup builds the setup application, answers its start dialog through the modal
 * hook, and hands the wizard sheet to the test's drive callback. That callback steps through the
 * sheet with Press, Click, ToFolderPage and ToFinishPage. The free helpers snapshot folder trees
 * by size and CRC-32, compare files, make damaged copies of the setup program, and run commands
 * while capturing their output.
 */
#include "tests/setup/setup_fixture.h"

#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/FileUtils.h"
#include "core/Registry.h"
#include "platform/wnd/host.h"
#include "setup/Payload.h"
#include "setup/SetupLanguage.h"
#include "setup/lang/ids/setup.h"
#include "tests/common/test_util.h"
#include "tools/dialogshots/DialogShots.h"

namespace setuptest {

fs::path SetupProgram() { return qmtest::BinDir() / "VelloranSetup"; }
// The payload folder lies in "setup/payload" beside the parent of the binary folder.
fs::path PayloadFolder() { return qmtest::BinDir().parent_path() / "setup" / "payload"; }

CString Cp(const std::string& utf8) { return FromUtf8(utf8); }
std::string Utf8(const CString& text) { return ToUtf8(text); }

void SetupTest::SetUp() {
  // The static counter gives each test in the process its own home folder, so tests never share
  // files.
  static int serial = 0;
  home.root = qmtest::MakeTempDir("home" + std::to_string(++serial));
  home.dataHome = home.root / ".local/share";
  home.configHome = home.root / ".config";
  home.systemData = home.root / "system/share";
  home.desktop = home.root / "Desktop";
  home.documents = home.root / "Documents";
  for (const fs::path& p : {home.dataHome, home.configHome, home.systemData, home.root / "system/xdg",
                            home.root / ".cache", home.root / ".local/state", home.root / "run"})
    fs::create_directories(p);
  // The runtime folder is made owner-only, the 0700 mode the XDG base directory rules ask of
  // XDG_RUNTIME_DIR.
  fs::permissions(home.root / "run", fs::perms::owner_all);
  setenv("HOME", home.root.c_str(), 1);
  setenv("XDG_DATA_HOME", home.dataHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.configHome.c_str(), 1);
  setenv("XDG_DATA_DIRS", home.systemData.c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (home.root / "system/xdg").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home.root / ".cache").c_str(), 1);
  setenv("XDG_STATE_HOME", (home.root / ".local/state").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home.root / "run").c_str(), 1);
  // These are cleared so the outcome depends only on the XDG variables above, not on the machine's
  // desktop session.
  unsetenv("ProgramFiles");
  unsetenv("XDG_CURRENT_DESKTOP");
  unsetenv("DESKTOP_SESSION");
  // No keyboard file: the guess is English unless a test writes one.
  setenv("QM_KEYBOARD_FILE", (home.root / "keyboard").c_str(), 1);
  // The payload is read from the setup program file itself.
  qmsetup::SetPayloadFile(FromUtf8(SetupProgram().string()));
  // Every box is recorded. If answerBox is set it decides the answer; otherwise plain OK boxes get
  // IDOK and all others get boxAnswer.
  SetMessageBoxHook([this](const CString& text, const CString&, UINT type) {
    boxes.push_back({ToUtf8(text), type});
    if (answerBox) return answerBox(ToUtf8(text), type);
    if ((type & MB_TYPEMASK) == MB_OK) return IDOK;
    return boxAnswer;
  });
  // Launched files are only recorded. Returning 42, above 32, reports success without opening
  // anything.
  QmSetShellExecuteHook([this](HWND, const char*, const char* file, const char*, const char*, int) {
    launched.push_back(ToUtf8(CString(file)));
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
  });
}

void SetupTest::TearDown() {
  QmSetModalHook(nullptr);
  QmSetShellExecuteHook(nullptr);
  SetMessageBoxHook(nullptr);
  qmsetup::SetPayloadFile("");
  // Pumping lets messages still pending run before the next test starts.
  QmPumpMessages();
}

// The hook routes dialogs three ways: the sheet goes to drive, the first other dialog is the start
// dialog, and any later one goes to nestedModal or is failed and cancelled.
int SetupTest::RunSetup(bool russian, const std::function<void(qmsetup::CApp&, CPropertySheet&)>& drive,
                        bool closeStart) {
  auto* app = new qmsetup::CApp;
  int calls = 0;
  QmSetModalHook([&](HWND dialog) {
    ++calls;
    // The sheet is matched first, so it is never taken for the start dialog.
    if (dialog == app->GetSheet().GetSafeHwnd()) {
      drive(*app, app->GetSheet());
      return;
    }
    if (!startShown) {
      startShown = true;
      // The stored language is read while the start dialog is open, before any language is chosen.
      const CRegistryKey key = CRegistryKey::Open(g_szMakerKey, HKEY_CURRENT_USER);
      key.ReadDword(g_szLanguageValue, languageDuringStart);
      EXPECT_TRUE(SaveDialogShot(dialog, DefaultShotsDir(qmsetup::IsRussianSetup()) + "/setup_0_start.png"));
      for (const DialogLayoutProblem& p : CheckDialogLayout(dialog)) ADD_FAILURE() << DescribeProblem(p);
      if (closeStart) {
        ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      } else {
        // The click is sent as BN_CLICKED with the control's own handle, the way a real press
        // arrives.
        const UINT button = russian ? IDC_SETUP_RUSSIAN : IDC_SETUP_ENGLISH;
        ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(dialog, static_cast<int>(button))));
      }
      return;
    }
    if (nestedModal) {
      nestedModal(dialog);
      return;
    }
    ADD_FAILURE() << "an unexpected modal dialog";
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  // The whole application runs inside InitInstance, which returns FALSE. ExitInstance's status is
  // what RunSetup returns.
  EXPECT_FALSE(app->InitInstance());
  QmPumpMessages();
  const int status = app->ExitInstance();
  delete app;
  // The hook is cleared here because its lambda captures locals of this call.
  QmSetModalHook(nullptr);
  EXPECT_GE(calls, 1);
  return status;
}

void SetupTest::Press(CPropertySheet& sheet, UINT id) {
  CWnd* button = sheet.GetDlgItem(id);
  ASSERT_NE(button, nullptr) << id;
  sheet.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
  // Pumping lets the page change finish before the caller checks the sheet.
  QmPumpMessages();
}

bool SetupTest::ButtonVisible(CPropertySheet& sheet, UINT id) {
  CWnd* b = sheet.GetDlgItem(id);
  // Only the button's own WS_VISIBLE style is checked, and a missing button counts as hidden.
  return b && (b->GetStyle() & WS_VISIBLE) != 0;
}

bool SetupTest::ButtonEnabled(CPropertySheet& sheet, UINT id) {
  CWnd* b = sheet.GetDlgItem(id);
  return b && b->IsWindowEnabled();
}

std::string SetupTest::ButtonText(CPropertySheet& sheet, UINT id) {
  CWnd* b = sheet.GetDlgItem(id);
  if (!b) return "";
  CString text;
  b->GetWindowText(text);
  return ToUtf8(text);
}

void SetupTest::Click(CWnd* page, UINT id) {
  CWnd* control = page->GetDlgItem(id);
  ASSERT_NE(control, nullptr) << id;
  // The low four style bits give the button type. A sent BN_CLICKED does not check a radio button,
  // so the pair is checked by hand. This assumes the group is two consecutive ids starting at
  // IDC_SETUP_ACCEPT or IDC_SETUP_ALL_USERS.
  if ((control->GetStyle() & 0xF) == BS_AUTORADIOBUTTON) {
    CWnd* first = page->GetDlgItem(id == IDC_SETUP_DECLINE || id == IDC_SETUP_ACCEPT ? IDC_SETUP_ACCEPT
                                                                                      : IDC_SETUP_ALL_USERS);
    const UINT firstId = static_cast<UINT>(first->GetDlgCtrlID());
    page->CheckRadioButton(firstId, firstId + 1, id);
  }
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
  QmPumpMessages();
}

void SetupTest::ToFolderPage(CPropertySheet& sheet) {
  // The steps go welcome, then the accepted licence, then the folder page at index 2.
  Press(sheet, ID_WIZNEXT);
  Click(sheet.GetActivePage(), IDC_SETUP_ACCEPT);
  Press(sheet, ID_WIZNEXT);
  ASSERT_EQ(sheet.GetActiveIndex(), 2);
}

void SetupTest::ToFinishPage(CPropertySheet& sheet, const fs::path& folder) {
  // The folder is typed into the field, then two Next presses lead to index 3 and then index 4.
  sheet.GetActivePage()->GetDlgItem(IDC_SETUP_FOLDER)->SetWindowText(Cp(folder.string()));
  Press(sheet, ID_WIZNEXT);
  ASSERT_EQ(sheet.GetActiveIndex(), 3);
  Press(sheet, ID_WIZNEXT);
  ASSERT_EQ(sheet.GetActiveIndex(), 4);
}

bool SetupTest::BoxShown(const std::string& part) const {
  for (const Box& b : boxes)
    if (b.text.find(part) != std::string::npos) return true;
  return false;
}

// Each relative path maps to "link", "dir" or "size:crc", with the CRC in eight hex digits; a
// 5-byte file gives "5:" and its sum. A missing root gives an empty tree. Skips match by prefix,
// so skipping a folder also skips everything under it.
Tree TreeOf(const fs::path& root, const std::vector<std::string>& skip) {
  Tree tree;
  if (!fs::exists(root)) return tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    bool skipped = false;
    for (const std::string& s : skip) skipped = skipped || rel.rfind(s, 0) == 0;
    if (skipped) continue;
    if (it->is_symlink()) {
      tree[rel] = "link";
    } else if (it->is_directory()) {
      tree[rel] = "dir";
    } else {
      std::ifstream f(it->path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(f)), {});
      char text[48];
      std::snprintf(text, sizeof text, "%zu:%08lx", bytes.size(),
                    crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
      tree[rel] = text;
    }
  }
  return tree;
}

// Paths only in before are marked "- ", paths whose value changed "~ ", and paths only in after "+
// ". An empty result means the trees match.
std::string TreeDiff(const Tree& before, const Tree& after) {
  std::string out;
  for (const auto& [path, what] : before) {
    const auto it = after.find(path);
    if (it == after.end()) out += "- " + path + "\n";
    else if (it->second != what) out += "~ " + path + "\n";
  }
  for (const auto& [path, what] : after)
    if (!before.count(path)) out += "+ " + path + "\n";
  return out;
}

// Whether two files hold the same bytes (read in large blocks).
bool SameBytes(const fs::path& a, const fs::path& b) {
  // Files of different sizes are rejected without being read.
  if (fs::file_size(a) != fs::file_size(b)) return false;
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  // Both files are read in 1 MiB blocks. The last, shorter block is compared only up to gcount,
  // and the loop ends when either stream runs out.
  while (fa && fb) {
    fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
    fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
    if (fa.gcount() != fb.gcount() || std::memcmp(ba.data(), bb.data(), static_cast<size_t>(fa.gcount())) != 0)
      return false;
  }
  return true;
}

// With cut, the copy is shortened by 100000 bytes, so the program must be larger than that.
// Otherwise the copy is opened as a zip, the entry named by the decimal id is located, and the
// byte 200 past the start of its compressed data is XORed with 0x55.
fs::path DamagedSetup(const fs::path& dir, UINT id, bool cut) {
  const fs::path copy = dir / (cut ? "cut-setup" : "flipped-setup");
  fs::copy_file(SetupProgram(), copy, fs::copy_options::overwrite_existing);
  if (cut) {
    fs::resize_file(copy, fs::file_size(copy) - 100000);
    return copy;
  }
  unzFile zip = unzOpen64(copy.c_str());
  // The final 1 makes the name lookup case-sensitive.
  EXPECT_EQ(unzLocateFile(zip, std::to_string(id).c_str(), 1), UNZ_OK);
  EXPECT_EQ(unzOpenCurrentFile(zip), UNZ_OK);
  const ZPOS64_T pos = unzGetCurrentFileZStreamPos64(zip);
  unzCloseCurrentFile(zip);
  unzClose(zip);
  // Opening for both input and output does not truncate the file, so the single byte is changed in
  // place.
  std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(pos + 200));
  char byte = 0;
  f.read(&byte, 1);
  byte = static_cast<char>(byte ^ 0x55);
  f.seekp(static_cast<std::streamoff>(pos + 200));
  f.write(&byte, 1);
  return copy;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output) {
  std::string command;
  // Each argument is wrapped in single quotes, and every quote inside becomes '\'' so the shell
  // reads it literally; for example, it's becomes 'it'\''s'.
  for (const std::string& a : argv) {
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += q + "' ";
  }
  // Redirecting with 2>&1 merges the error output into the captured text.
  command += "2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  std::string out;
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output) *output = out;
  // pclose gives a wait status. The result is the exit code, or -1 if the process did not exit
  // normally or popen failed.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace setuptest
