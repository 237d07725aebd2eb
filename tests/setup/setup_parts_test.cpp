// The setup's parts without its wizard: the keyboard guess, the drives, the
// payload (damage, read-only targets, overwriting), links and folders, the
// mimeapps.list edits, the default folder and the association lookup.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unzip.h>

#include <fstream>

#include "core/FileUtils.h"
#include "core/Registry.h"
#include "core/TextUtils.h"
#include "setup/DesktopForms.h"
#include "setup/Install.h"
#include "setup/Payload.h"
#include "setup/SetupApp.h"
#include "setup/SetupLanguage.h"
#include "setup/SetupShell.h"
#include "tests/common/test_util.h"
#include "tests/setup/setup_fixture.h"

namespace setuptest {
namespace {

using namespace qmsetup;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string, because
// the stream gives no characters.
std::string ReadText(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Each case fills preload slots "1" and "2". The guess is Russian when either slot holds the
// Russian layout, in either order and even in the short form "419". Other layouts, such as
// 0000041a with 00000422, or no values at all, give false.
TEST_F(SetupTest, KeyboardGuessFromPreloadValues) {
  struct Case {
    const char* one;
    const char* two;
    bool russian;
  } cases[] = {{"00000409", "00000419", true}, {"00000409", nullptr, false}, {"419", nullptr, true},
               {nullptr, nullptr, false},      {"00000419", "00000409", true}, {"0000041a", "00000422", false}};
  for (const Case& c : cases) {
    // The key is wiped before each case so that slots written by an earlier case do not linger.
    // Without this, case three, which writes only "1", would still see case one's Russian "2".
    RegDeleteTree(HKEY_USERS, ".DEFAULT");
    const CRegistryKey key = CRegistryKey::Create(".DEFAULT\\Keyboard Layout\\Preload", HKEY_USERS);
    // The size passed includes the terminating NUL (strlen + 1), as REG_SZ data is stored with it.
    if (c.one) key.SetValue("1", c.one, static_cast<DWORD>(strlen(c.one) + 1), REG_SZ);
    if (c.two) key.SetValue("2", c.two, static_cast<DWORD>(strlen(c.two) + 1), REG_SZ);
    EXPECT_EQ(IsRussianKeyboardPreloaded(key.GetHandle()), c.russian) << (c.one ? c.one : "-");
  }
  // A null key handle is answered with false instead of a failure.
  EXPECT_FALSE(IsRussianKeyboardPreloaded(nullptr));
}

TEST_F(SetupTest, KeyboardFileGivesThePreloadValues) {
  // XKBLAYOUT is read whether quoted or not, and other XKB lines are ignored. The "de,fr,ru" case
  // shows that only the first two layouts are kept, so a Russian layout in third place is not
  // seen.
  EXPECT_EQ(ParseXkbLayouts("XKBMODEL=\"pc105\"\nXKBLAYOUT=\"us,ru\"\nXKBVARIANT=\",\"\n"),
            (std::vector<std::string>{"us", "ru"}));
  EXPECT_EQ(ParseXkbLayouts("XKBLAYOUT=de,fr,ru\n"), (std::vector<std::string>{"de", "fr"}));
  EXPECT_TRUE(ParseXkbLayouts("# nothing\n").empty());
  EXPECT_STREQ(KeyboardLayoutId("ru").GetString(), "00000419");
  EXPECT_STREQ(KeyboardLayoutId("us").GetString(), "00000409");
  // With "us,ru" in the keyboard file, the store writes the Russian id into preload slot "2",
  // after the US layout in slot "1".
  std::ofstream(home.root / "keyboard") << "XKBLAYOUT=\"us,ru\"\n";
  StorePreloadFromKeyboardFile();
  const CRegistryKey key = CRegistryKey::Open(".DEFAULT\\Keyboard Layout\\Preload", HKEY_USERS);
  char value[16] = {};
  ASSERT_TRUE(key.ReadValue("2", value, sizeof value));
  EXPECT_STREQ(value, "00000419");
  EXPECT_TRUE(IsRussianKeyboardPreloaded(key.GetHandle()));
  // Storing again from a "gb" file leaves no Russian slot behind, so each store replaces the
  // earlier values instead of adding to them.
  std::ofstream(home.root / "keyboard") << "XKBLAYOUT=\"gb\"\n";
  StorePreloadFromKeyboardFile();
  EXPECT_FALSE(IsRussianKeyboardPreloaded(CRegistryKey::Open(".DEFAULT\\Keyboard Layout\\Preload", HKEY_USERS).GetHandle()));
}

TEST_F(SetupTest, DriveClassifierAndFreeSpaceText) {
  struct Case {
    QmMountEntry entry;
    UINT type;
  } cases[] = {
      {{"/", "/dev/sda2", "ext4", false, false, true}, DRIVE_FIXED},
      {{"/home", "/dev/nvme0n1p3", "btrfs", false, false, true}, DRIVE_FIXED},
      {{"/media/stick", "/dev/sdb1", "vfat", false, true, true}, DRIVE_REMOVABLE},
      {{"/mnt/share", "server:/export", "nfs4", false, false, false}, DRIVE_REMOTE},
      {{"/mnt/win", "//server/share", "cifs", false, false, false}, DRIVE_REMOTE},
      {{"/media/cd", "/dev/sr0", "iso9660", true, true, true}, DRIVE_CDROM},
      {{"/proc", "proc", "proc", false, false, false}, DRIVE_UNKNOWN},
      {{"/tmp", "tmpfs", "tmpfs", false, false, false}, DRIVE_RAMDISK},
      {{"/", "overlay", "overlay", false, false, false}, DRIVE_UNKNOWN},
      {{"/snap/core", "/dev/loop3", "squashfs", true, false, true}, DRIVE_UNKNOWN},
  };
  // Disk file systems on block devices count as fixed, and vfat on /dev/sdb1 as removable. nfs4
  // and cifs count as remote, iso9660 as a CD and tmpfs as a RAM disk. proc, overlay and squashfs
  // stay unknown.
  for (const Case& c : cases) EXPECT_EQ(QmClassifyMount(c.entry), c.type) << c.entry.mountPoint << " " << c.entry.fsType;
  // Kilobytes of 1000 bytes, grouped by blanks, in 64 bits.
  EXPECT_STREQ(FormatGroupedNumber(123456789000ull / 1000, ' ').GetString(), "123 456 789");
  // 9876543210987 / 1000 = 9876543210, which exceeds 4294967295, so this case fails if any step
  // narrows the value to 32 bits.
  EXPECT_STREQ(FormatGroupedNumber(9876543210987ull / 1000, ' ').GetString(), "9 876 543 210");
  // The calls over the real mount table: "/" is a mount point with a size.
  char roots[4096] = {};
  // Asked with a zero buffer, the call returns the size needed, counting the final NUL. The
  // filling call returns the length without that NUL, hence the + 1 below.
  const DWORD needed = GetLogicalDriveStrings(0, nullptr);
  ASSERT_GT(needed, 1u);
  ASSERT_LT(needed, sizeof roots);
  EXPECT_EQ(GetLogicalDriveStrings(sizeof roots, roots) + 1, needed);
  ULARGE_INTEGER total{};
  EXPECT_TRUE(GetDiskFreeSpaceEx("/", nullptr, &total, nullptr));
  EXPECT_GT(total.QuadPart, 0u);
  // /proc is a mount point yet gets no known type. A path that is not a mount point at all gives
  // DRIVE_NO_ROOT_DIR instead.
  EXPECT_EQ(GetDriveType("/proc"), DRIVE_UNKNOWN);
  EXPECT_EQ(GetDriveType("/no/such/mount"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
  char fs[32] = {};
  // Only the file system name buffer is requested; for /proc it holds the mount table's type,
  // "proc".
  EXPECT_TRUE(GetVolumeInformation("/proc", nullptr, 0, nullptr, nullptr, nullptr, fs, sizeof fs));
  EXPECT_STREQ(fs, "proc");
}

TEST_F(SetupTest, PayloadEntriesExtractWithModesAndReplaceOldFiles) {
  const fs::path dir = home.root / "x";
  fs::create_directories(dir);
  CExtracted written;
  // Entry 224 is extracted with its file mode. Its bytes must equal the stripped build and its
  // permission bits the built UnInstall's, and the reported size must match the written file.
  ASSERT_TRUE(ExtractPayloadEntry(224, Cp((dir / "UnInstall").string()), &written));
  EXPECT_TRUE(SameBytes(dir / "UnInstall", PayloadFolder() / "stripped/UnInstall"));
  EXPECT_EQ(fs::status(dir / "UnInstall").permissions() & fs::perms::all,
            fs::status(qmtest::BinDir() / "UnInstall").permissions() & fs::perms::all);
  EXPECT_EQ(written.size, fs::file_size(dir / "UnInstall"));
  // Re-running overwrites; a file kept open (a running program) keeps the
  // old contents, as the new one is renamed over it.
  qmtest::WriteAll(dir / "Delica.pal", {1, 2, 3});
  // The stream is opened before extraction. Because the new file is renamed over the old path,
  // this open handle still reads the old bytes 1, 2, 3.
  std::ifstream open(dir / "Delica.pal", std::ios::binary);
  ASSERT_TRUE(ExtractResourceToFile(410, Cp((dir / "Delica.pal").string())));
  EXPECT_EQ(qmtest::ReadAll(dir / "Delica.pal"), qmtest::ReadAll(PayloadFolder() / "410.pal"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(open), {}), std::string("\1\2\3"));
  // A read-only target fails and stays.
  qmtest::WriteAll(dir / "ro.pal", {9});
  // With only owner_read on the target, extraction is refused and the old content, a single 9, is
  // kept.
  fs::permissions(dir / "ro.pal", fs::perms::owner_read);
  EXPECT_FALSE(ExtractResourceToFile(410, Cp((dir / "ro.pal").string())));
  EXPECT_EQ(qmtest::ReadAll(dir / "ro.pal"), std::vector<unsigned char>{9});
  // No entry, no folder: false, nothing left behind.
  EXPECT_FALSE(ExtractResourceToFile(999, Cp((dir / "none").string())));
  EXPECT_FALSE(ExtractResourceToFile(410, Cp((dir / "missing/x.pal").string())));
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file() ? 1 : 0;
  // Only UnInstall, Delica.pal and ro.pal remain, which shows that neither failure left a
  // temporary file beside its target.
  EXPECT_EQ(files, 3);
}

TEST_F(SetupTest, DamagedPayloadIsRefused) {
  const fs::path dir = home.root / "damaged";
  fs::create_directories(dir);
  std::vector<BYTE> bytes;
  // The setup built with entry 303 damaged fails on that entry, both when reading and when
  // extracting. No target file is created.
  SetPayloadFile(Cp(DamagedSetup(dir, 303, false).string()));
  EXPECT_FALSE(ReadPayloadEntry(303, bytes));
  EXPECT_FALSE(ExtractResourceToFile(303, Cp((dir / "s.qx").string())));
  EXPECT_FALSE(fs::exists(dir / "s.qx"));
  // Damage is detected per entry, so entry 410 of the same file still reads.
  EXPECT_TRUE(ReadPayloadEntry(410, bytes));  // the other entries are sound
  // Cut short, the archive has lost its directory: the entries before the
  // cut are still read one after another, those after it are not.
  SetPayloadFile(Cp(DamagedSetup(dir, 0, true).string()));
  // The cut file still yields the setup pack, 224 with mode 0755, and 410, all read in sequence
  // from the start. Entry 239 lies past the cut, so it fails and creates no file.
  EXPECT_TRUE(ReadPayloadEntry(kPayloadSetupPack, bytes));
  CExtracted written;
  ASSERT_TRUE(ExtractPayloadEntry(224, Cp((dir / "UnInstall").string()), &written));
  EXPECT_TRUE(SameBytes(dir / "UnInstall", PayloadFolder() / "stripped/UnInstall"));
  EXPECT_EQ(written.mode, 0755u);
  EXPECT_TRUE(ExtractResourceToFile(410, Cp((dir / "p.pal").string())));
  EXPECT_EQ(qmtest::ReadAll(dir / "p.pal"), qmtest::ReadAll(PayloadFolder() / "410.pal"));
  EXPECT_FALSE(ReadPayloadEntry(239, bytes));
  EXPECT_FALSE(ExtractResourceToFile(239, Cp((dir / "s.qx").string())));
  EXPECT_FALSE(fs::exists(dir / "s.qx"));
}

TEST_F(SetupTest, FolderThatCannotBeMadeSaysWhy) {
  SetLanguage(false);
  // GetLastErrorText turns the error left by the failed call into text in the current setup
  // language.
  auto reason = [] {
    CString text;
    GetLastErrorText(text);
    return Utf8(text);
  };
  // A file where a folder of the path should be.
  qmtest::WriteAll(home.root / "file", {1});
  EXPECT_FALSE(CreateFolderPathRecorded(Cp((home.root / "file/sub/deeper").string())));
  EXPECT_EQ(reason(), "A file stands where a folder of the path should be.");
  // No rights: a folder the system refuses to everybody, and a folder of
  // root's for a user without root's rights (a child process that gives
  // them up, when the test runs as root).
  EXPECT_FALSE(CreateFolderPathRecorded("/sys/quillmere/beads"));
  EXPECT_EQ(reason(), "Access is denied.");
  const fs::path locked = home.root / "locked";
  fs::create_directories(locked);
  // The folder gets read and execute for all and no write bit, so only root could create inside
  // it.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // Adding others' read and execute on the home root lets the child, under uid 65534, reach the
  // locked folder.
  fs::permissions(home.root, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  // The attempt runs in a forked child so that dropping root applies only there. The child reports
  // "made" or the reason text through the pipe; exit code 3 means the drop failed and 4 means the
  // pipe write failed.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    // The drop to 65534 happens only when running as root, since root would otherwise be allowed
    // to write into the locked folder.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const bool made = CreateFolderPathRecorded(Cp((locked / "sub/deeper").string()));
    const std::string text = made ? std::string("made") : reason();
    if (::write(pipe[1], text.data(), text.size()) < 0) ::_exit(4);
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string said;
  char buffer[256];
  // The parent reads until read returns 0, which happens once the child has exited and its write
  // end is closed.
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(said, "Access is denied.");
  // The refused path leaves not even its first level behind.
  EXPECT_FALSE(fs::exists(locked / "sub"));
  // In Russian.
  SetLanguage(true);
  // The same failure with the language switched gives the Russian wording of the reason.
  EXPECT_FALSE(CreateFolderPathRecorded("/sys/quillmere/beads"));
  EXPECT_EQ(reason(), "Отказано в доступе.");
  SetLanguage(false);
}

TEST_F(SetupTest, BooksFolderInACyrillicDocumentsFolder) {
  // The English setup's code page has no Cyrillic letters; the documents
  // folder of a Russian desktop is found and used all the same.
  std::ofstream(home.configHome / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n"
                                                    << "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n";
  // The setup runs in English, yet the Cyrillic paths from user-dirs.dirs come back whole, with
  // $HOME expanded, through the UTF-8 lookup.
  SetLanguage(false);
  EXPECT_EQ(UserFolderUtf8(CSIDL_PERSONAL), (home.root / "Документы").string());
  EXPECT_EQ(UserFolderUtf8(CSIDL_DESKTOPDIRECTORY), (home.root / "Рабочий стол").string());
  CApp app;
  // The books folder is created under the Cyrillic documents folder; a second call succeeds when
  // the folder is already there.
  EXPECT_TRUE(app.CreateBooksFolder());
  EXPECT_TRUE(fs::is_directory(home.root / "Документы/Kestlewain Books"));
  EXPECT_TRUE(app.CreateBooksFolder());  // there already
}

TEST_F(SetupTest, FoldersWritableAndDeleted) {
  const fs::path dir = home.root / "w";
  fs::create_directories(dir / "sub/deeper");
  qmtest::WriteAll(dir / "sub/deeper/ro.txt", {1});
  fs::permissions(dir / "sub/deeper/ro.txt", fs::perms::owner_read);
  qmtest::WriteAll(home.root / "marker", {7});
  fs::create_directory_symlink(home.root, dir / "sub/link-to-home");
  // A trailing slash is accepted. /proc and a missing folder both count as not writable.
  EXPECT_TRUE(CanWriteToFolder(Cp(dir.string())));
  EXPECT_TRUE(CanWriteToFolder(Cp(dir.string() + "/")));
  EXPECT_FALSE(CanWriteToFolder("/proc"));
  EXPECT_FALSE(CanWriteToFolder(Cp((dir / "none").string())));
  int entries = 0;
  for (auto& e : fs::directory_iterator(dir)) entries += e.path().filename() != "sub";
  // Only "sub" is left in the folder, so the writability probes leave no files behind.
  EXPECT_EQ(entries, 0);  // the test files are gone
  // An empty path, "/" and the home root, with or without a trailing slash, are refused.
  EXPECT_FALSE(DeleteFolderTree(""));
  EXPECT_FALSE(DeleteFolderTree("/"));
  EXPECT_FALSE(DeleteFolderTree(Cp(home.root.string())));
  EXPECT_FALSE(DeleteFolderTree(Cp(home.root.string() + "/")));
  // The tree goes even though it holds a file that is only readable. Its symlink to the home
  // folder is removed as a link, so the marker and data folder stay.
  EXPECT_TRUE(DeleteFolderTree(Cp((dir / "sub").string())));
  EXPECT_FALSE(fs::exists(dir / "sub"));
  // The link went, not what it pointed to.
  EXPECT_TRUE(fs::exists(home.root / "marker"));
  EXPECT_TRUE(fs::exists(home.dataHome));
}

TEST_F(SetupTest, ShellLinksAreDesktopEntries) {
  const fs::path dir = home.root / "links";
  fs::create_directories(dir);
  qmtest::WriteAll(dir / "Velloran", {0x7f, 'E', 'L', 'F'});
  fs::permissions(dir / "Velloran", fs::perms::owner_all);
  fs::create_directories(dir / "Doc");
  qmtest::WriteAll(dir / "Doc/Velloran.doc", {'{'});
  // The arguments are, in order: the target, the .desktop path, the Comment text, the Name text
  // and the Exec arguments. A result of 0 or more means success.
  ASSERT_GE(CreateShellLink(Cp((dir / "Velloran").string()), Cp((dir / "velloran-1.desktop").string()),
                            "Bead Design Software", "1 Quillmere freeware", "%f"),
            0);
  // An executable target gets its quoted path in Exec, followed by the given arguments, with fixed
  // Icon and Categories lines.
  EXPECT_EQ(ReadText(dir / "velloran-1.desktop"),
            "[Desktop Entry]\nType=Application\nVersion=1.0\nName=1 Quillmere freeware\nComment=Bead Design "
            "Software\nExec=\"" +
                (dir / "Velloran").string() + "\" %f\nTerminal=false\nIcon=velloran\nCategories=Graphics;\n");
  ASSERT_GE(CreateShellLink(Cp((dir / "Doc/Velloran.doc").string()), Cp((dir / "velloran-2.desktop").string()),
                            "Manual", "2 Manual"),
            0);
  // A document: an application entry that opens it with the desktop's
  // program, which menus list and launch.
  EXPECT_NE(ReadText(dir / "velloran-2.desktop").find("Type=Application\n"), std::string::npos);
  // The document path is quoted after xdg-open, in the same form as a program path.
  EXPECT_NE(ReadText(dir / "velloran-2.desktop").find("Exec=xdg-open \"" + dir.string() + "/Doc/Velloran.doc\"\n"),
            std::string::npos);
  // A target that does not exist still gives its entry; no target is told.
  EXPECT_GE(CreateShellLink("/no/such/program", Cp((dir / "x.desktop").string()), "", "x"), 0);
  EXPECT_TRUE(fs::exists(dir / "x.desktop"));
  EXPECT_FALSE(BoxShown("SetPath failed!"));
  EXPECT_GE(CreateShellLink("", Cp((dir / "y.desktop").string()), "", "y"), 0);
  EXPECT_TRUE(BoxShown("SetPath failed!"));
  // Quoting of the Exec line: blanks stay inside the quotes, the reserved
  // characters get backslashes (doubled by the value's own escaping).
  EXPECT_EQ(QuoteExecArgument("/a b/Velloran"), "\"/a b/Velloran\"");
  // "$" gets a backslash, which the value's own escaping then doubles, giving two backslashes
  // before "$" inside the quotes.
  EXPECT_EQ(QuoteExecArgument("/a$b/x"), "\"/a\\\\$b/x\"");
  // "%" is written as "%%", so it is not read as a field code such as %f.
  EXPECT_EQ(QuoteExecArgument("/100%/x"), "\"/100%%/x\"");
  std::string out;
  // Both generated entries must pass desktop-file-validate with exit status 0; its output is
  // printed on failure.
  EXPECT_EQ(RunProgram({"desktop-file-validate", (dir / "velloran-1.desktop").string(),
                        (dir / "velloran-2.desktop").string()},
                       &out),
            0)
      << out;
}

TEST_F(SetupTest, MimeappsLinesAsXdgMimeWritesThem) {
  const std::string mime = "application/x-velloran-document", app = "Velloran.Document.desktop";
  // A new file starts with its section, no blank line before it.
  EXPECT_EQ(SetDefaultApplication("", mime, app), "[Default Applications]\n" + mime + "=" + app + "\n");
  const std::string before = "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n" + mime +
                             "=other.desktop\nimage/png=viewer.desktop\n";
  // An existing line for the type is replaced where it stands, so the other lines and the sections
  // keep their order.
  const std::string after = SetDefaultApplication(before, mime, app);
  EXPECT_EQ(after, "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\n" + mime + "=" + app +
                       "\nimage/png=viewer.desktop\n");
  EXPECT_EQ(RemoveDefaultApplication(after, mime, app),
            "[Added Associations]\ntext/plain=ed.desktop;\n\n[Default Applications]\nimage/png=viewer.desktop\n");
  // Another program's default is not ours to remove.
  EXPECT_EQ(RemoveDefaultApplication(before, mime, app), before);
  // Same result as xdg-mime itself.
  const fs::path list = home.configHome / "mimeapps.list";
  std::ofstream(list) << before;
  std::string out;
  // xdg-mime writes into the same mimeapps.list, and its result must equal the text edit byte for
  // byte.
  ASSERT_EQ(RunProgram({"xdg-mime", "default", app, mime}, &out), 0) << out;
  EXPECT_EQ(ReadText(list), after);
}

TEST_F(SetupTest, GroupNamesThatCannotBeOneFolder) {
  // A name is bad when it is empty, "." or "..", or contains "/" or "\". Dots elsewhere, as in
  // "..x" or "a.b", are fine.
  for (const char* bad : {"", ".", "..", "a/b", "a\\b", "/"}) EXPECT_TRUE(IsBadGroupName(bad)) << bad;
  for (const char* good : {"Quillmere freeware", "Graphics", "..x", "a.b"}) EXPECT_FALSE(IsBadGroupName(good)) << good;
  // Removing groups never climbs out of the Programs folder.
  fs::create_directories(home.dataHome / "applications");
  // ".." is refused before anything is removed, so the applications folder itself survives.
  EXPECT_FALSE(RemoveExistingProgramGroups(".."));
  EXPECT_TRUE(fs::exists(home.dataHome / "applications"));
  fs::create_directories(home.dataHome / "applications/Quillmere freeware");
  fs::create_directories(home.systemData / "applications/Quillmere freeware");
  // A valid name is removed both from the user's applications folder and from the system one.
  EXPECT_TRUE(RemoveExistingProgramGroups("Quillmere freeware"));
  EXPECT_FALSE(fs::exists(home.dataHome / "applications/Quillmere freeware"));
  EXPECT_FALSE(fs::exists(home.systemData / "applications/Quillmere freeware"));
}

TEST_F(SetupTest, GroupsAllUsersFirstThenTheUsersOwn) {
  for (const char* g : {"Zeta", "Alpha"}) fs::create_directories(home.systemData / "applications" / g);
  for (const char* g : {"Beads", "Alpha"}) fs::create_directories(home.dataHome / "applications" / g);
  qmtest::WriteAll(home.dataHome / "applications/file.desktop", {'x'});
  CEnumMenuCommonPrograms groups;
  ASSERT_TRUE(groups.Begin());
  std::vector<std::pair<std::string, bool>> seen;
  CProgramGroupItem item;
  while (groups.Next(item)) seen.emplace_back(Utf8(item.name), item.allUsers);
  // Order within each scope follows the directory listing, so the two system groups and the two
  // user groups are sorted separately.
  std::sort(seen.begin(), seen.begin() + 2);
  std::sort(seen.begin() + 2, seen.end());
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{
                      {"Alpha", true}, {"Zeta", true}, {"Alpha", false}, {"Beads", false}}));
}

TEST_F(SetupTest, DefaultFolderChainAndAssociatedFolder) {
  SetLanguage(false);
  CFolderPage_4 page;
  // Nothing stored: $XDG_DATA_HOME, under "ProgramFiles" when that is set.
  EXPECT_EQ(Utf8(page.DefaultFolder()), home.dataHome.string() + "/Quillmere freeware");
  setenv("ProgramFiles", (home.root / "Programs").c_str(), 1);
  EXPECT_EQ(Utf8(page.DefaultFolder()), (home.root / "Programs").string() + "/Quillmere freeware");
  unsetenv("ProgramFiles");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Utf8(page.DefaultFolder()), home.documents.string() + "/Quillmere freeware");
  setenv("XDG_DATA_HOME", home.dataHome.c_str(), 1);
  // A stored folder is proposed by its stored length (no NUL), even when
  // deleted; one that names no drive (a Windows path) is passed over.
  const CRegistryKey key = CRegistryKey::Create(g_szProgramKey, HKEY_CURRENT_USER);
  const std::string stored = (home.root / "gone/Quillmere").string();
  // The value is written without its NUL, yet it is returned whole, even though the folder does
  // not exist.
  key.SetValue("InstallPath", stored.data(), static_cast<DWORD>(stored.size()), REG_SZ);
  EXPECT_EQ(Utf8(page.DefaultFolder()), stored);
  // "C:\Apps" names no mount path, so the default falls back to $XDG_DATA_HOME.
  key.SetValue("InstallPath", "C:\\Apps", 7, REG_SZ);
  EXPECT_EQ(Utf8(page.DefaultFolder()), home.dataHome.string() + "/Quillmere freeware");
  // The association: ".qx" names the type, the type's command the program.
  CString folder;
  EXPECT_FALSE(page.FindAssociatedFolder(folder));
  WriteRegDefaultString(HKEY_CLASSES_ROOT, ".qx", "Velloran.Document");
  WriteRegDefaultString(HKEY_CLASSES_ROOT, "Velloran.Document\\shell\\open\\command", "/opt/Apps/Velloran %1");
  // .qx leads to Velloran.Document, whose open command's program path "/opt/Apps/Velloran" gives
  // the folder "/opt/Apps". That folder then becomes the default.
  ASSERT_TRUE(page.FindAssociatedFolder(folder));
  EXPECT_STREQ(folder.GetString(), "/opt/Apps");
  EXPECT_EQ(Utf8(page.DefaultFolder()), "/opt/Apps");
  // With no blank between the program and %1, the program path cannot be split off, and no folder
  // is found.
  WriteRegDefaultString(HKEY_CLASSES_ROOT, "Velloran.Document\\shell\\open\\command", "/opt/Apps/Velloran%1");
  EXPECT_FALSE(page.FindAssociatedFolder(folder));
}

}  // namespace
}  // namespace setuptest
