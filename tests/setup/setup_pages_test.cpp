// The setup's start dialog and wizard pages as a user meets them: the
// language stored twice, the folder page's refusals, the group list, a
// damaged payload, and the pictures of the setup's resource pack.
#include <unzip.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <fstream>

#include "core/Registry.h"
#include "platform/wnd/host.h"
#include "setup/DesktopForms.h"
#include "setup/Install.h"
#include "setup/Payload.h"
#include "setup/SetupLanguage.h"
#include "setup/Uninstaller.h"
#include "setup/lang/ids/setup.h"
#include "tests/common/test_util.h"
#include "tests/setup/setup_fixture.h"
#include "tools/dialogshots/DialogShots.h"

namespace setuptest {
namespace {

using namespace qmsetup;

DWORD StoredLanguage() {
  DWORD value = 0xFFFFFFFF;
  CRegistryKey::Open(g_szMakerKey, HKEY_CURRENT_USER).ReadDword(g_szLanguageValue, value);
  return value;
}

TEST_F(SetupTest, LanguageStoredAsGuessedThenAsChosen) {
  std::ofstream(home.root / "keyboard") << "XKBLAYOUT=\"us,ru\"\n";
  bool russianPages = true;
  RunSetup(false, [&](CApp&, CPropertySheet& sheet) {
    russianPages = IsRussianSetup();
    Press(sheet, IDCANCEL);
  });
  EXPECT_EQ(languageDuringStart, 1u);  // the guess, while the start dialog asks
  EXPECT_FALSE(russianPages);          // the wizard speaks the choice
  EXPECT_EQ(StoredLanguage(), 0u);
  // Closing the start dialog keeps the guess.
  startShown = false;
  RunSetup(false, [&](CApp&, CPropertySheet& sheet) {
    russianPages = IsRussianSetup();
    Press(sheet, IDCANCEL);
  }, true);
  EXPECT_TRUE(russianPages);
  EXPECT_EQ(StoredLanguage(), 1u);
}

TEST_F(SetupTest, FolderPageRefusesWhatItCannotUse) {
  RunSetup(false, [&](CApp& app, CPropertySheet& sheet) {
    ToFolderPage(sheet);
    CWnd* page = sheet.GetActivePage();
    CWnd* edit = page->GetDlgItem(IDC_SETUP_FOLDER);
    // A folder without the right to write: asked to overwrite, then refused.
    edit->SetWindowText("/proc");
    Press(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_TRUE(BoxShown("already exists"));
    EXPECT_TRUE(BoxShown("You don't have a permission for writting within the folder\n/proc\n"));
    // A folder that cannot be made: string 4 and the system's reason.
    boxes.clear();
    edit->SetWindowText("/proc/quillmere/beads");
    Press(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].text.find("does not exist"), std::string::npos);
    EXPECT_EQ(boxes[1].text.rfind("Failed to create the directory\n/proc/quillmere/beads\n", 0), 0u) << boxes[1].text;
    EXPECT_GT(boxes[1].text.size(), std::string("Failed to create the directory\n/proc/quillmere/beads\n").size());
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    // Saying No to the creation stays, and makes nothing.
    boxes.clear();
    boxAnswer = IDNO;
    const fs::path wanted = home.root / "Apps" / "Beads";
    edit->SetWindowText(Cp(wanted.string()));
    Press(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_FALSE(fs::exists(wanted));
    // A name typed in letters the English setup cannot write.
    boxes.clear();
    boxAnswer = IDYES;
    static_cast<QLineEdit*>(QmWidgetOf(edit->GetSafeHwnd()))
        ->setText(QString::fromUtf8((home.root.string() + "/Бисер").c_str()));
    Press(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("cannot write"), std::string::npos);
    EXPECT_FALSE(fs::exists(home.root / "Бисер"));
    // A folder the system does not let anybody make: the real reason.
    boxes.clear();
    edit->SetWindowText("/sys/quillmere/beads");
    Press(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, "Failed to create the directory\n/sys/quillmere/beads\nAccess is denied.");
    // The browser opens at the nearest folder of the proposed path that
    // exists (or above it), not in the setup's working folder.
    edit->SetWindowText(Cp((home.root / "Apps/New/Deeper").string()));
    std::string opened;
    nestedModal = [&](HWND dialog) {
      if (auto* fd = QmWidgetOf(dialog)->findChild<QFileDialog*>())
        opened = fd->directory().absolutePath().toStdString();
      ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    };
    Click(page, IDC_SETUP_BROWSE);
    EXPECT_FALSE(opened.empty());
    EXPECT_EQ(home.root.string().rfind(opened, 0), 0u) << opened;
    EXPECT_NE(opened, fs::current_path().string());
    // The browser puts the chosen folder into the edit.
    fs::create_directories(home.root / "Chosen");
    nestedModal = [&](HWND dialog) {
      char caption[MAX_PATH] = {};
      ::GetWindowText(dialog, caption, MAX_PATH);
      EXPECT_STREQ(caption, "Select Folder");
      EXPECT_TRUE(QmFolderDialogSelect(dialog, Cp((home.root / "Chosen").string())));
      ::SendMessage(dialog, WM_COMMAND, IDOK, 0);
    };
    Click(page, IDC_SETUP_BROWSE);
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(Utf8(text), (home.root / "Chosen").string());
    // Cancelled, it changes nothing.
    nestedModal = [&](HWND dialog) { ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); };
    Click(page, IDC_SETUP_BROWSE);
    edit->GetWindowText(text);
    EXPECT_EQ(Utf8(text), (home.root / "Chosen").string());
    // A good folder goes on.
    boxes.clear();
    Press(sheet, ID_WIZNEXT);
    EXPECT_EQ(sheet.GetActiveIndex(), 3);
    EXPECT_TRUE(BoxShown("already exists"));
    Press(sheet, IDCANCEL);
  });
  // The state file the browser's Qt leaves goes with the setup.
  EXPECT_FALSE(fs::exists(home.configHome / "QtProject.conf"));
}

TEST_F(SetupTest, GroupNamesResolveToFolders) {
  fs::create_directories(home.systemData / "applications/Beads");
  fs::create_directories(home.dataHome / "applications/Beads");
  fs::create_directories(home.dataHome / "applications/Graphics");
  RunSetup(false, [&](CApp& app, CPropertySheet& sheet) {
    ToFolderPage(sheet);
    Press(sheet, ID_WIZNEXT);  // the proposed folder, created
    ASSERT_EQ(sheet.GetActiveIndex(), 3);
    CGroupPage_5* page = app.GetGroupPage();
    CMyChoseCommonProgCtrl& list = page->GetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    CString name;
    page->GetDlgItem(IDC_SETUP_GROUP)->GetWindowText(name);
    EXPECT_STREQ(name.GetString(), "Quillmere freeware");  // after filling, whatever the list said
    EXPECT_TRUE(SaveDialogShot(sheet.GetSafeHwnd(), DefaultShotsDir(false) + "/setup_4_group_list.png"));
    // Choosing a group puts its name in the edit.
    int graphics = -1, firstBeads = -1;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      if (Utf8(list.GetGroup(i)->name) == "Graphics") graphics = i;
      if (Utf8(list.GetGroup(i)->name) == "Beads" && firstBeads < 0) firstBeads = i;
    }
    ASSERT_GE(graphics, 0);
    list.SetItemState(graphics, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QmPumpMessages();
    page->GetDlgItem(IDC_SETUP_GROUP)->GetWindowText(name);
    EXPECT_STREQ(name.GetString(), "Graphics");
    CString folder;
    ASSERT_TRUE(page->GetGroupFolder(true, folder));  // a listed group keeps its place
    EXPECT_EQ(Utf8(folder), (home.dataHome / "applications/Graphics").string());
    // Two groups of one name: the first in the list.
    page->GetDlgItem(IDC_SETUP_GROUP)->SetWindowText("Beads");
    ASSERT_TRUE(page->GetGroupFolder(false, folder));
    EXPECT_EQ(folder, list.GetGroup(firstBeads)->path);
    // Another letter case is another group, in the chosen scope.
    page->GetDlgItem(IDC_SETUP_GROUP)->SetWindowText("beads");
    ASSERT_TRUE(page->GetGroupFolder(false, folder));
    EXPECT_EQ(Utf8(folder), (home.dataHome / "applications/beads").string());
    ASSERT_TRUE(page->GetGroupFolder(true, folder));
    EXPECT_EQ(Utf8(folder), (home.systemData / "applications/beads").string());
    for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) {
      page->GetDlgItem(IDC_SETUP_GROUP)->SetWindowText(bad);
      EXPECT_FALSE(page->GetGroupFolder(false, folder)) << bad;
      EXPECT_TRUE(folder.IsEmpty());
    }
    Press(sheet, IDCANCEL);
  });
  // Cancelled: the folder the folder page made goes again.
  EXPECT_FALSE(fs::exists(home.dataHome / "Quillmere freeware"));
}

// One entry of the built setup's archive: where its data lie in the file.
struct Entry {
  UINT id;
  int method;            // 0 stored, 8 deflated
  std::uint64_t data;    // offset of its data in the file
  std::uint64_t packed;  // its data's length
};

std::vector<Entry> EntriesOf(const fs::path& file) {
  std::vector<Entry> entries;
  unzFile zip = unzOpen64(file.c_str());
  for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
    char name[32] = {};
    unz_file_info64 info{};
    unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
    unzOpenCurrentFile(zip);
    entries.push_back({static_cast<UINT>(std::atoi(name)), static_cast<int>(info.compression_method),
                       unzGetCurrentFileZStreamPos64(zip), info.compressed_size});
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.data < b.data; });
  return entries;
}

// The archive's central directory: its offset and length in the file.
std::pair<std::uint64_t, std::uint64_t> DirectoryOf(const fs::path& file) {
  const std::uint64_t size = fs::file_size(file);
  std::ifstream f(file, std::ios::binary);
  const std::uint64_t end = size - 22 - 14;  // the record and the comment "qmdir:" + 8 digits
  f.seekg(static_cast<std::streamoff>(end));
  unsigned char record[22] = {};
  f.read(reinterpret_cast<char*>(record), sizeof record);
  EXPECT_EQ(std::memcmp(record, "PK\5\6", 4), 0);
  const std::uint64_t length =
      record[12] | record[13] << 8 | record[14] << 16 | static_cast<std::uint64_t>(record[15]) << 24;
  return {end - length, length};
}

void FlipByte(const fs::path& file, std::uint64_t at) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekg(static_cast<std::streamoff>(at));
  char byte = 0;
  f.read(&byte, 1);
  byte = static_cast<char>(byte ^ 0x55);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(&byte, 1);
}

// Runs the setup with the language button pressed, if its start dialog
// comes; any wizard is a failure (cancelled). Its exit status.
int RunUntilRefused(bool russian, bool& wizardShown) {
  auto* app = new CApp;
  wizardShown = false;
  QmSetModalHook([&](HWND dialog) {
    if (dialog == app->GetSheet().GetSafeHwnd()) {
      wizardShown = true;
      ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    const UINT button = russian ? IDC_SETUP_RUSSIAN : IDC_SETUP_ENGLISH;
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(dialog, static_cast<int>(button))));
  });
  EXPECT_FALSE(app->InitInstance());
  QmPumpMessages();
  const int status = app->ExitInstance();
  delete app;
  QmSetModalHook(nullptr);
  return status;
}

// Nothing of the program in the registry.
void ExpectNothingRegistered() {
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, ".qx", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_NE(
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_FALSE(CRegistryKey::Open(g_szProgramKey, HKEY_CURRENT_USER).GetValueSize("InstallPath", size));
}

TEST_F(SetupTest, DamagedSetupsInstallNothing) {
  // One byte changed, or the file cut short, inside the first, a middle
  // and the last entry, a stored one, and the directory: refused before
  // the wizard asks anything, in the setup's language, with a non-zero
  // status; the home (the settings store apart, where the language was
  // stored before the check) is as it was.
  const fs::path dir = qmtest::MakeTempDir("damaged-setups");
  const fs::path good = SetupProgram();
  const std::vector<Entry> entries = EntriesOf(good);
  ASSERT_GT(entries.size(), 10u);
  const Entry* program = nullptr;
  const Entry* stored = nullptr;
  for (const Entry& e : entries) {
    if (e.id == kIdProgram) program = &e;
    if (e.method == 0 && !stored) stored = &e;
  }
  ASSERT_TRUE(program && stored);
  ASSERT_EQ(entries.front().method, 8);
  ASSERT_EQ(entries.back().method, 8);
  const auto [directory, directoryLength] = DirectoryOf(good);
  struct Case {
    const char* what;
    std::uint64_t at;
    bool cut;
    bool packLost;  // the setup's own texts gone: the message speaks both languages
  };
  const Entry& first = entries.front();
  const Entry& last = entries.back();
  const Case cases[] = {
      {"flip in the first entry", first.data + first.packed / 2, false, true},
      {"cut in the first entry", first.data + first.packed / 2, true, true},
      {"flip in the program's entry", program->data + program->packed / 2, false, false},
      {"cut in the program's entry", program->data + program->packed / 2, true, false},
      {"flip in a stored entry", stored->data + stored->packed / 2, false, false},
      {"cut in a stored entry", stored->data + stored->packed / 2, true, false},
      {"flip in the last entry", last.data + last.packed / 2, false, false},
      {"cut in the last entry", last.data + last.packed / 2, true, false},
      {"flip in the directory", directory + directoryLength / 2, false, false},
      {"cut in the directory", directory + directoryLength / 2, true, false},
      {"the comment's seal cut", fs::file_size(good) - 3, true, false},
  };
  const fs::path flipped = dir / "flipped";
  fs::copy_file(good, flipped);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool russian = (n++ % 2) == 1;
    fs::path file = flipped;
    if (c.cut) {
      file = dir / "cut";
      fs::copy_file(good, file, fs::copy_options::overwrite_existing);
      fs::resize_file(file, c.at);
    } else {
      FlipByte(flipped, c.at);
    }
    SetPayloadFile(Cp(file.string()));
    const Tree before = TreeOf(home.root, {".config/Quillmere"});
    boxes.clear();
    bool wizard = false;
    EXPECT_EQ(RunUntilRefused(russian, wizard), CApp::kExitDamaged);
    EXPECT_FALSE(wizard);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
    const bool saysRussian = boxes[0].text.find("Загрузите программу установки заново") != std::string::npos;
    const bool saysEnglish = boxes[0].text.find("download the setup again") != std::string::npos;
    EXPECT_TRUE(c.packLost ? saysRussian && saysEnglish
                           : (russian ? saysRussian && !saysEnglish : saysEnglish && !saysRussian))
        << boxes[0].text;
    EXPECT_EQ(TreeDiff(before, TreeOf(home.root, {".config/Quillmere"})), "");
    ExpectNothingRegistered();
    EXPECT_TRUE(launched.empty());
    if (!c.cut) FlipByte(flipped, c.at);  // sound again for the next case
  }
  // The sound setup passes the same check.
  SetPayloadFile(Cp(good.string()));
  SetLanguage(false);
  UINT damaged = 99;
  EXPECT_TRUE(VerifyPayload(RequiredPayloadIds(), &damaged));
  EXPECT_EQ(damaged, 0u);
}

TEST_F(SetupTest, PayloadDamagedDuringTheRunReplacesNothing) {
  // The setup file changes after its check (a sample's entry): the copy
  // writes every file beside its target first and finds the damage, so an
  // earlier installation's files stay as they were, and nothing is made.
  const fs::path damaged = DamagedSetup(qmtest::MakeTempDir("damaged-later"), 303, false);
  const fs::path dest = home.root / "Apps";
  fs::create_directories(dest / "Palettes");
  qmtest::WriteAll(dest / "Velloran", {'o', 'l', 'd'});
  qmtest::WriteAll(dest / "Palettes/Delica.pal", {1, 2});
  const Tree before = TreeOf(home.root, {".config/Quillmere"});
  bool failed = false;
  const int status = RunSetup(false, [&](CApp& app, CPropertySheet& sheet) {
    ToFolderPage(sheet);
    SetPayloadFile(Cp(damaged.string()));
    ToFinishPage(sheet, dest);
    failed = !app.GetFinishPage()->InstallResult();
    Press(sheet, ID_WIZFINISH);
  });
  EXPECT_TRUE(failed);
  EXPECT_EQ(status, CApp::kExitDamaged);
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_NE(boxes[boxes.size() - 2].text.find("The setup file is damaged"), std::string::npos)
      << boxes[boxes.size() - 2].text;
  EXPECT_NE(boxes[boxes.size() - 2].text.find("download the setup again"), std::string::npos);
  EXPECT_EQ(boxes.back().text, "Failed to install the program");
  EXPECT_EQ(TreeDiff(before, TreeOf(home.root, {".config/Quillmere"})), "");
  ExpectNothingRegistered();
  EXPECT_TRUE(launched.empty());
  EXPECT_FALSE(BoxShown("Setup complete"));
}

TEST_F(SetupTest, FailedRegistrationTakesBackTheRun) {
  // The menu group, the file type or the desktop link cannot be made (a
  // file stands where their folder should be): the files were in place,
  // yet the run takes back everything it made, the copied files and the
  // destination folder included; no type is tied to a missing program.
  struct Case {
    const char* what;
    fs::path blocker;
    const char* message;
  } cases[] = {
      {"menu group", home.dataHome / "applications", "Failed to create startup menu"},
      {"file type", home.dataHome / "mime", "Failed to register the design files"},
      {"desktop link", home.desktop, "Failed to create the desktop icon"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qmtest::WriteAll(c.blocker, {'x'});
    const fs::path dest = home.root / "Apps" / "Quillmere freeware";
    const Tree before = TreeOf(home.root, {".config/Quillmere"});
    boxes.clear();
    launched.clear();
    startShown = false;
    const int status = RunSetup(false, [&](CApp& app, CPropertySheet& sheet) {
      ToFolderPage(sheet);
      ToFinishPage(sheet, dest);
      EXPECT_TRUE(app.GetFinishPage()->InstallResult());
      EXPECT_TRUE(fs::exists(dest / "Velloran"));
      Press(sheet, ID_WIZFINISH);
      EXPECT_TRUE(app.GetFinishPage()->Finished());
    });
    EXPECT_EQ(status, CApp::kExitFailed);
    EXPECT_TRUE(BoxShown(c.message)) << (boxes.empty() ? "" : boxes.back().text);
    EXPECT_EQ(TreeDiff(before, TreeOf(home.root, {".config/Quillmere"})), "");
    ExpectNothingRegistered();
    EXPECT_TRUE(launched.empty());
    fs::remove(c.blocker);
  }
}

TEST_F(SetupTest, FirstQuestionsHaveRussianButtons) {
  // Qt's own button texts follow the language from the first box on: the
  // setup's question about a new folder, then the uninstaller's question.
  auto yesNo = []() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.button(QMessageBox::Yes)->text().toStdString() + "/" + box.button(QMessageBox::No)->text().toStdString();
  };
  std::string setupButtons, uninstallButtons;
  answerBox = [&](const std::string&, UINT) {
    setupButtons = yesNo();
    return IDNO;
  };
  RunSetup(true, [&](CApp&, CPropertySheet& sheet) {
    ToFolderPage(sheet);
    sheet.GetActivePage()->GetDlgItem(IDC_SETUP_FOLDER)->SetWindowText(Cp((home.root / "Новая").string()));
    Press(sheet, ID_WIZNEXT);
    Press(sheet, IDCANCEL);
  });
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes[0].text.find("Создать папку"), std::string::npos);
  EXPECT_EQ(setupButtons, "&Да/&Нет");
  // The uninstaller starts in a process whose Qt speaks English.
  SetRussianInterface(false);
  QmInstallInterfaceTranslation();
  ASSERT_EQ(yesNo(), "&Yes/&No");
  const fs::path folder = home.root / "Installed";
  fs::create_directories(folder);
  qmtest::WriteAll(folder / kInstallRecordName, {'#', '\n'});
  answerBox = [&](const std::string&, UINT) {
    uninstallButtons = yesNo();
    return IDNO;
  };
  EXPECT_EQ(RunUninstall(Cp(folder.string())), 1);
  EXPECT_EQ(uninstallButtons, "&Да/&Нет");
  SetRussianInterface(false);
  QmInstallInterfaceTranslation();
}

TEST_F(SetupTest, SetupWithoutItsPayloadSaysSoBeforeAsking) {
  // Nothing behind the program (not even the setup's own texts): said at
  // once, in both languages, and nothing is asked or made.
  const fs::path bare = home.root / "VelloranSetup";
  fs::copy_file(SetupProgram(), bare);
  fs::resize_file(bare, fs::file_size(qmtest::BinDir().parent_path() / "setup/VelloranSetup.bare"));
  qmsetup::SetPayloadFile(Cp(bare.string()));
  int modal = 0;
  QmSetModalHook([&](HWND dialog) {
    ++modal;
    ::SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  auto* app = new CApp;
  EXPECT_FALSE(app->InitInstance());
  EXPECT_EQ(app->ExitInstance(), CApp::kExitDamaged);
  delete app;
  EXPECT_EQ(modal, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].text.find("The setup file is damaged"), std::string::npos);
  EXPECT_NE(boxes[0].text.find("download the setup again"), std::string::npos);
  EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONSTOP));
  EXPECT_FALSE(fs::exists(home.dataHome / "Quillmere freeware"));
}

TEST_F(SetupTest, SetupPackPictures) {
  std::vector<BYTE> bytes;
  ASSERT_TRUE(ReadPayloadEntry(kPayloadSetupPack, bytes));
  HINSTANCE pack = QmLoadPackFromMemory(bytes.data(), bytes.size());
  ASSERT_NE(pack, nullptr);
  SetRussianInterface(true);  // the pack's code page: Russian and ASCII English texts
  const fs::path dir = qmtest::MakeTempDir("setup-pack-shots");
  const DialogShotResult result = ShootPackDialogs(pack, dir.string());
  EXPECT_EQ(result.dialogs, 12);
  for (const DialogLayoutProblem& p : result.problems) ADD_FAILURE() << DescribeProblem(p);
  const std::vector<UINT> russian = {103, 105, 109, 111, 114, 130};
  for (const std::string& file : result.files) {
    const std::string name = fs::path(file).filename().string();
    const UINT id = static_cast<UINT>(std::atoi(name.c_str() + std::strlen("dialog_")));
    const bool ru = std::find(russian.begin(), russian.end(), id) != russian.end();
    const fs::path target = fs::path(DefaultShotsDir(ru)) / ("setup_" + name);
    fs::create_directories(target.parent_path());
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
  }
  FreeLibrary(pack);
  SetRussianInterface(false);
}

}  // namespace
}  // namespace setuptest
