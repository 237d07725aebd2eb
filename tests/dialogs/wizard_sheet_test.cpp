// The wizard as the user meets it, headless over a recording host: routing
// by project type, the pages' checks and messages, the palette page's
// choices, the parameters page's Apply and Finish, the record stored on OK
// only, and pictures of the five pages in both languages.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/ComboFillers.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "core/Registry.h"
#include "dialogs/NewDesignWizard.h"
#include "dialogs/WizPalettePage.h"
#include "dialogs/WizParamsModel.h"
#include "dialogs/WizParamsPage.h"
#include "dialogs/WizProjectPages.h"
#include "dialogs/WizardData.h"
#include "dialogs/WizardSheet.h"
#include "lang/ids/wizard.h"
#include "design/WeaveFormat.h"
#include "palette/BasicPalette.h"
#include "lang/ids/shell.h"
#include "platform/base/codepage.h"
#include "platform/wnd.h"
#include "settings/AppSettings.h"
#include "tests/common/test_util.h"
#include "tests/dialogs/adjust_fixture.h"
#include "tests/dialogs/wizard_fixture.h"
#include "tests/common/modal_hook.h"

using namespace wiztest;
namespace fs = std::filesystem;

namespace {

// Converts the path title to std::string, so EXPECT_EQ compares and prints plain text.
std::string GetPathTitleForTest(const CString& path) { return GetPathTitle(path).GetString(); }

// The three helpers treat a null handle as not shown and not enabled, so a missing control fails
// the check instead of crashing.
HWND Item(HWND dlg, int id) { return GetDlgItem(dlg, id); }
bool Shown(HWND window) { return window && IsWindowVisible(window) != FALSE; }
bool Enabled(HWND window) { return window && IsWindowEnabled(window) != FALSE; }

// Reads at most 511 characters, and longer window texts are cut. The zeroed buffer gives an empty
// string when the read fails.
CString Text(HWND window) {
  char buffer[512] = {};
  GetWindowText(window, buffer, sizeof buffer);
  return CString(buffer);
}

// Next and Back are pressed through the sheet's own buttons, the same way a user would press them.
void ClickNext(HWND sheet) { QmClickButton(Item(sheet, ID_WIZNEXT)); }
void ClickBack(HWND sheet) { QmClickButton(Item(sheet, ID_WIZBACK)); }

// Looks the control up on whichever page is active at the moment. Returns null when no page is
// active.
HWND PageItem(CWizardSheet& sheet, int id) {
  CPropertyPage* page = sheet.GetActivePage();
  return page ? Item(page->GetSafeHwnd(), id) : nullptr;
}

// Deletes the stored wizard record and the prior palette, so each test starts as a first run. A
// value that is absent is ignored, because the return code is not checked.
void ClearWizardRegistry() {
  const CRegistryKey key = CRegistryKey::Create(g_szProgramKey, HKEY_CURRENT_USER);
  RegDeleteValue(key.GetHandle(), CWizardData::kValueName);
  RegDeleteValue(key.GetHandle(), CWiz_2B_SelectPalette::kPriorPaletteValue);
}

// A palettes folder with "delica", "preciosa" and a file that is no palette.
fs::path MakePalettesFolder(const std::string& name) {
  // The folder holds two palettes of 6 and 8 colours and a 5-byte file that is not a palette. The
  // override points the wizard at this folder until TearDown clears it.
  const fs::path dir = qmtest::MakeTempDir(name);
  SavePalette(dir, "delica", 6);
  SavePalette(dir, "preciosa", 8);
  qmtest::WriteAll(dir / "broken.pal", {1, 2, 3, 4, 5});
  SetPalettesFolderOverride(dir.c_str());
  return dir;
}

// Shots go under the source tree in build/shots/en or build/shots/ru, and the folder is created
// when it is missing.
fs::path ShotPath(bool russian, const std::string& name) {
  const fs::path dir = qmtest::SourceDir() / "build" / "shots" / (russian ? "ru" : "en");
  fs::create_directories(dir);
  return dir / name;
}

class WizardSheetTest : public ::testing::Test {
 protected:
  // Each test starts in English with no stored wizard values and with default application
  // settings.
  void SetUp() override {
    SetRussianInterface(false);
    ClearWizardRegistry();
    GetAppSettings().SetDefaults();
  }
  // Clears the modal hook and the palettes override, so neither reaches the next test.
  void TearDown() override {
    qmtest::SetModalHook({});
    SetPalettesFolderOverride("");
  }
};

}  // namespace

// The callback runs before the wizard is shown. The modal hook then drives the open dialog, and
// visited gets the active page index after each Next and Back.
TEST_F(WizardSheetTest, RoutesByProjectTypeAndStoresNothingOnCancel) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizroute");
  CFakeHost host;
  CMessageLog messages;
  std::vector<int> visited;
  const INT_PTR result = RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData&) {
    qmtest::SetModalHook([&](HWND dlg) {
      // A first wizard: the picture project and the proportions box.
      EXPECT_EQ(sheet.GetActiveIndex(), kWizPageProjectType);
      // With the registry cleared, the first wizard starts on the project type page with the
      // picture project ticked and no Back button.
      EXPECT_EQ(IsDlgButtonChecked(sheet.GetActivePage()->GetSafeHwnd(), IDC_WIZ_TYPE_PICTURE), BST_CHECKED);
      EXPECT_FALSE(Shown(Item(dlg, ID_WIZBACK)));
      EXPECT_EQ(Text(Item(dlg, ID_WIZNEXT)), CString("Next"));
      EXPECT_EQ(Text(Item(dlg, IDCANCEL)), CString("Cancel"));
      // Blank canvas: straight to the palette, and Back returns to the start.
      QmClickButton(PageItem(sheet, IDC_WIZ_TYPE_BLANK));
      ClickNext(dlg);
      visited.push_back(sheet.GetActiveIndex());
      EXPECT_TRUE(Shown(Item(dlg, ID_WIZBACK)));
      ClickBack(dlg);
      visited.push_back(sheet.GetActiveIndex());
      // Existing project, then the picture path: picture page, Back to start.
      QmClickButton(PageItem(sheet, IDC_WIZ_TYPE_EXISTING));
      ClickNext(dlg);
      visited.push_back(sheet.GetActiveIndex());
      EXPECT_EQ(Text(Item(dlg, ID_WIZNEXT)), CString("Finish"));
      EXPECT_FALSE(Enabled(Item(dlg, ID_WIZNEXT)));
      ClickBack(dlg);
      visited.push_back(sheet.GetActiveIndex());
      EXPECT_TRUE(Enabled(Item(dlg, ID_WIZNEXT)));
      QmClickButton(PageItem(sheet, IDC_WIZ_TYPE_PICTURE));
      ClickNext(dlg);
      visited.push_back(sheet.GetActiveIndex());
      ClickBack(dlg);
      visited.push_back(sheet.GetActiveIndex());
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
  // Cancel returns IDCANCEL, and no record value is written.
  EXPECT_EQ(result, IDCANCEL);
  // Blank canvas leads to the palette page, existing project to its own page, and picture to the
  // original image page. Each Back returns to the project type page.
  const std::vector<int> expected = {kWizPagePalette,     kWizPageProjectType,   kWizPageExistingProject,
                                     kWizPageProjectType, kWizPageOriginalImage, kWizPageProjectType};
  EXPECT_EQ(visited, expected);
  std::vector<BYTE> stored;
  EXPECT_FALSE(ReadProgramBinaryValue(CWizardData::kValueName, stored));
}

TEST_F(WizardSheetTest, PicturePageListsOnlyExistingFilesAndChecksItsChoice) {
  qmtest::LanguagePack pack(false);
  const fs::path dir = qmtest::MakeTempDir("wizpicture");
  const fs::path good = SavePicture(dir / "flower.png", 40, 30);
  const fs::path junk = dir / "junk.png";
  qmtest::WriteAll(junk, {0, 1, 2, 3});
  CFakeHost host;
  // The recent list is a missing file, a real picture and a junk file, in that order. Only the
  // last two exist, so the list shows two rows with the picture first.
  host.recentPictures = {CString((dir / "gone.jpg").c_str()), CString(good.c_str()), CString(junk.c_str())};
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPageOriginalImage);
      auto* page = static_cast<CWiz_2A_SelectOriginalImage*>(sheet.GetActivePage());
      HWND list = PageItem(sheet, IDC_WIZ_LIST);
      EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 2);  // the missing file is not listed
      // The most recent picture is chosen at once.
      CListCtrl* ctrl = static_cast<CListCtrl*>(CWnd::FromHandle(list));
      EXPECT_EQ(ctrl->GetNextItem(-1, LVNI_SELECTED), 0);
      // Nothing selected: 59409, and the page stays.
      SelectRow(*ctrl, -1);
      ClickNext(dlg);
      EXPECT_EQ(sheet.GetActiveIndex(), kWizPageOriginalImage);
      EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_NO_PICTURE)));
      // A file that is no picture: 59401, the page stays.
      SelectRow(*ctrl, 1);
      ClickNext(dlg);
      EXPECT_EQ(sheet.GetActiveIndex(), kWizPageOriginalImage);
      EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_UNSUPPORTED_PICTURE)));
      // The picture: its size goes into the record, the palette page follows.
      SelectRow(*ctrl, 0);
      CString info;
      info = Text(Item(page->GetSafeHwnd(), IDC_WIZ_INFO));
      EXPECT_NE(info.Find("width 40, height 30"), -1) << info.GetString();
      ClickNext(dlg);
      EXPECT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
      EXPECT_EQ(record.m_pictureWidth, 40);
      EXPECT_EQ(record.m_pictureHeight, 30);
      EXPECT_EQ(record.m_picturePath, CString(good.c_str()));
      // Taking the picture moves it to the front of the recent pictures. Before that, the missing
      // file was first.
      EXPECT_EQ(host.recentPictures.front(), CString(good.c_str()));
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
}

TEST_F(WizardSheetTest, PasteWithoutPictureAndSavedExtension) {
  qmtest::LanguagePack pack(false);
  CFakeHost host;
  CMessageLog messages;
  // The clipboard is emptied first, so Paste finds no picture and shows its message.
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData&) {
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      QmClickButton(PageItem(sheet, IDC_WIZ_PASTE));
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
  EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_NO_CLIPBOARD_PICTURE)));
  // The check is that no save dialog call appears among the logged host calls.
  for (const auto& call : host.calls) EXPECT_NE(call, "AskPictureToSave");
  // Only the last extension is replaced, or one is added when there is none. Filter 2 gives .png,
  // 3 gives .bmp, 1 gives .jpg, and 7 also gives .jpg.
  EXPECT_EQ(PictureSavePath("/tmp/a/shot.jpg", 2), CString("/tmp/a/shot.png"));
  EXPECT_EQ(PictureSavePath("/tmp/a/shot.tar.gif", 3), CString("/tmp/a/shot.tar.bmp"));
  EXPECT_EQ(PictureSavePath("/tmp/a/shot", 1), CString("/tmp/a/shot.jpg"));
  EXPECT_EQ(PictureSavePath("/tmp/a/shot.png", 7), CString("/tmp/a/shot.jpg"));
}

TEST_F(WizardSheetTest, PalettePageDefaultsChecksAndStoredChoice) {
  // Both languages run in turn. The registry is cleared on each pass, so the first pass's stored
  // palette does not steer the second.
  for (bool russian : {false, true}) {
    SetRussianInterface(russian);
    qmtest::LanguagePack pack(russian);
    ClearWizardRegistry();
    const fs::path dir = MakePalettesFolder(russian ? "wizpalru" : "wizpalen");
    CFakeHost host;
    CMessageLog messages;
    RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
      // Setting the record to a blank canvas before the run makes the first Next go straight to
      // the palette page.
      record.m_projectType = kProjectBlankCanvas;
      qmtest::SetModalHook([&](HWND dlg) {
        ClickNext(dlg);
        ASSERT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
        auto* page = static_cast<CWiz_2B_SelectPalette*>(sheet.GetActivePage());
        // The broken file is not listed; the language's palette is chosen.
        EXPECT_EQ(page->GetListedPaths().size(), 2u);
        EXPECT_EQ(GetPathTitleForTest(page->GetLoadedPath()), russian ? "preciosa" : "delica");
        const int colors = page->GetPalette().GetCount();
        EXPECT_EQ(colors, russian ? 8 : 6);
        // The count line follows every tick; an index outside is ignored.
        page->SendMessage(GetPaletteUsageChangedMessage(), 0, 0);
        page->SendMessage(GetPaletteUsageChangedMessage(), static_cast<WPARAM>(colors + 3), 1);
        page->SendMessage(GetPaletteUsageChangedMessage(), static_cast<WPARAM>(-1), 0);
        EXPECT_EQ(page->GetPalette().GetCheckedCount(), colors - 1);
        EXPECT_TRUE(page->GetPalette().IsColorInUse(1));
        CString count;
        count = Text(Item(page->GetSafeHwnd(), IDC_WIZ_COUNT));
        EXPECT_EQ(count, page->GetCountText());
        // Unticking every colour makes Next stay on the page with the no-checked-colour message.
        // Ticking index 2 again lets Next reach the parameters page.
        for (int i = 0; i < colors; ++i) page->SendMessage(GetPaletteUsageChangedMessage(), static_cast<WPARAM>(i), 0);
        ClickNext(dlg);
        EXPECT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
        EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_NO_CHECKED_COLOR)));
        page->SendMessage(GetPaletteUsageChangedMessage(), 2, 1);
        ClickNext(dlg);
        EXPECT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
        EXPECT_EQ(record.m_palettePath, page->GetLoadedPath());
        QmClickButton(Item(dlg, IDCANCEL));
      });
    });
    // The chosen palette is stored on Cancel too.
    CString stored;
    ASSERT_TRUE(ReadProgramStringValue(CWiz_2B_SelectPalette::kPriorPaletteValue, stored));
    EXPECT_EQ(GetPathTitleForTest(stored), russian ? "preciosa" : "delica");
  }
  SetRussianInterface(false);
}

// Without delica or preciosa in the folder, the page selects and loads the last listed palette,
// row 1, and shows no message.
TEST_F(WizardSheetTest, PalettePageWithoutTheLanguagesPaletteLoadsTheLastListed) {
  qmtest::LanguagePack pack(false);
  const fs::path dir = qmtest::MakeTempDir("wizotherpal");
  SavePalette(dir, "amber", 5);
  SavePalette(dir, "basalt", 7);
  SetPalettesFolderOverride(dir.c_str());
  CFakeHost host;
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    record.m_projectType = kProjectBlankCanvas;
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
      auto* page = static_cast<CWiz_2B_SelectPalette*>(sheet.GetActivePage());
      ASSERT_EQ(page->GetListedPaths().size(), 2u);
      EXPECT_EQ(page->GetSelectedIndex(), 1);
      EXPECT_EQ(page->GetLoadedPath(), page->GetListedPaths().back());
      ClickNext(dlg);
      EXPECT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
  EXPECT_TRUE(messages.texts.empty());
}

TEST_F(WizardSheetTest, PalettePageWithoutPalettes) {
  qmtest::LanguagePack pack(false);
  // In an empty palettes folder nothing can be loaded. The second Next stays on the palette page
  // and shows the not-loaded message.
  SetPalettesFolderOverride(qmtest::MakeTempDir("wiznopal").c_str());
  CFakeHost host;
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    record.m_projectType = kProjectBlankCanvas;
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ClickNext(dlg);
      EXPECT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
  EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_PALETTE_NOT_LOADED)));
}

TEST_F(WizardSheetTest, ParametersPageAppliesFinishesAndTheNextWizardStartsThere) {
  qmtest::LanguagePack pack(false);
  const fs::path palettes = MakePalettesFolder("wizparams");
  const fs::path dir = qmtest::MakeTempDir("wizparamspic");
  const fs::path photo = SavePicture(dir / "photo.jpg", 400, 300);
  CFakeHost host;
  host.recentPictures = {CString(photo.c_str())};
  CMessageLog messages;
  const INT_PTR result = RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    qmtest::SetModalHook([&](HWND dlg) {
      // The recent pictures hold only the photo, so the list has a single row.
      ClickNext(dlg);  // picture page, its only row selected
      CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(PageItem(sheet, IDC_WIZ_LIST)));
      SelectRow(*list, 0);
      ClickNext(dlg);  // palette page
      ClickNext(dlg);  // parameters page
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
      auto* page = static_cast<CWiz_3_SelectPatternParameters*>(sheet.GetActivePage());
      HWND p = page->GetSafeHwnd();
      // Pumping lets the page finish setting itself up before its controls are read.
      QmPumpMessages(200);
      // Finish is there but disabled; the nickname is the picture's name.
      EXPECT_EQ(Text(Item(dlg, ID_WIZNEXT)), CString("Finish"));
      EXPECT_FALSE(Enabled(Item(dlg, ID_WIZNEXT)));
      CString nickname;
      nickname = Text(Item(p, IDC_WIZ_NICKNAME));
      EXPECT_EQ(nickname, CString("photo"));
      // Picture project: colour conversion and hint shown, blank colours hidden.
      EXPECT_TRUE(Shown(Item(p, IDC_WIZ_COLOR_MODE)));
      EXPECT_TRUE(Shown(Item(p, IDC_WIZ_HINT)));
      EXPECT_FALSE(Shown(Item(p, IDC_WIZ_FILL_COLOR)));
      EXPECT_FALSE(Shown(Item(p, IDC_WIZ_BORDER)));
      // Proportions: a width of 4 gives a height of 3.
      EXPECT_EQ(IsDlgButtonChecked(p, IDC_WIZ_PROPORTIONATE), BST_CHECKED);
      // With proportions kept, the 400 by 300 picture makes a width of 4 give 4 * 300 / 400 = 3.
      // The height field shows that with five decimals.
      SetDlgItemText(p, IDC_WIZ_WIDTH, "4");
      CString height;
      height = Text(Item(p, IDC_WIZ_HEIGHT));
      EXPECT_EQ(height, CString("3.00000"));
      SetDlgItemText(p, IDC_WIZ_BEAD_WIDTH, "0.1");
      SetDlgItemText(p, IDC_WIZ_BEAD_HEIGHT, "0.1");
      // An empty spacer field is written back as 0.00000.
      SetDlgItemText(p, IDC_WIZ_SPACER, "");
      CString spacer, count;
      spacer = Text(Item(p, IDC_WIZ_SPACER));
      EXPECT_EQ(spacer, CString("0.00000"));
      count = Text(Item(p, IDC_WIZ_COUNT_TEXT));
      // The count is 40 by 30 beads, from 4 / 0.1 and 3 / 0.1, which is 1200 shown with a grouping
      // space. The status bar names the 40 beads across.
      EXPECT_EQ(count, CString("1 200"));
      EXPECT_NE(host.status.Find("40 beads"), -1) << host.status.GetString();
      // A blank nickname: 409 with the focus on it.
      SetDlgItemText(p, IDC_WIZ_NICKNAME, "   ");
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_WRONG_NICKNAME)));
      EXPECT_EQ(GetFocus(), Item(p, IDC_WIZ_NICKNAME));
      EXPECT_FALSE(page->IsBuilt());
      // A bad width: 59410 with the focus on the width.
      SetDlgItemText(p, IDC_WIZ_NICKNAME, "Cat");
      SetDlgItemText(p, IDC_WIZ_WIDTH, "x");
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_WRONG_WIDTH)));
      EXPECT_EQ(GetFocus(), Item(p, IDC_WIZ_WIDTH));
      SetDlgItemText(p, IDC_WIZ_WIDTH, "4");
      // Apply builds and enables Finish.
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_TRUE(page->IsBuilt());
      EXPECT_TRUE(Enabled(Item(dlg, ID_WIZNEXT)));
      EXPECT_EQ(host.pattern.GetColumnCount(), 40u);
      EXPECT_EQ(host.pattern.m_title, CString("Cat"));
      // Builds are counted by SetColorSet entries, because each build logs one. The build test
      // shows it as the first call.
      const auto builds = std::count(host.calls.begin(), host.calls.end(), "SetColorSet");
      // After the first Apply, another weave format rebuilds at once.
      CComboBoxEx* format = static_cast<CComboBoxEx*>(CWnd::FromHandle(Item(p, IDC_WIZ_FORMAT)));
      // SetCurSel does not raise CBN_SELCHANGE, so the notification is sent by hand, as a user's
      // choice would send it.
      format->SetCurSel(10);
      SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_WIZ_FORMAT, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(format->GetSafeHwnd()));
      QmPumpMessages(200);
      EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "SetColorSet"), builds + 1);
      EXPECT_EQ(host.pattern.m_format, 10);
      // A build over the bead limit disables Finish again, with the
      // limit's message only.
      host.maxBeads = 10;
      const size_t before = messages.texts.size();
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_FALSE(Enabled(Item(dlg, ID_WIZNEXT)));
      ASSERT_EQ(messages.texts.size(), before + 1);
      EXPECT_FALSE(messages.Has(LoadResString(IDS_WIZ_BUILD_FAILED)));
      EXPECT_NE(messages.texts.back().find("10."), std::string::npos) << messages.texts.back();
      // With the default limit back, Apply succeeds and Finish is enabled again. The record now
      // holds format 10.
      host.maxBeads = 1000000;
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_TRUE(Enabled(Item(dlg, ID_WIZNEXT)));
      EXPECT_EQ(record.m_params.m_format, 10);
      ClickNext(dlg);  // Finish
      QmPumpMessages(200);
    });
  });
  // Finish returns IDOK and stores the record. LoadFromRegistry must then give the photo, delica,
  // 4 by 3 and format 10.
  EXPECT_EQ(result, IDOK);
  // The record is stored, and the next wizard opens with it.
  CWizardData next;
  ASSERT_TRUE(next.LoadFromRegistry());
  EXPECT_EQ(next.m_picturePath, CString(photo.c_str()));
  EXPECT_EQ(GetPathTitleForTest(next.m_palettePath), "delica");
  EXPECT_NEAR(next.m_params.m_width, 4.0, 1e-9);
  EXPECT_NEAR(next.m_params.m_height, 3.0, 1e-9);
  EXPECT_EQ(next.m_params.m_format, 10);
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData&) {
    qmtest::SetModalHook([&](HWND dlg) {
      // The next wizard jumps straight to the parameters page. Its fields come from the stored
      // record: width 4.00000 and format 10.
      sheet.SetActivePage(kWizPageParameters);
      HWND p = sheet.GetActivePage()->GetSafeHwnd();
      CString width;
      width = Text(Item(p, IDC_WIZ_WIDTH));
      EXPECT_EQ(width, CString("4.00000"));
      CComboBoxEx* format = static_cast<CComboBoxEx*>(CWnd::FromHandle(Item(p, IDC_WIZ_FORMAT)));
      EXPECT_EQ(GetComboSelData(*format), 10u);
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
}

TEST_F(WizardSheetTest, BlankCanvasNeedsAFillColour) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizblank");
  CFakeHost host;
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    record.m_projectType = kProjectBlankCanvas;
    // Since the fill colour is not in the palette, the fill list starts with no selection and the
    // first Apply is refused.
    record.m_blankColor = 0x123456;  // not in the palette: nothing selected
    record.m_borderColor = -1;        // no border: every bead has the fill
    record.m_params.m_width = 2;
    record.m_params.m_height = 1;
    record.m_params.m_beadWidth = 0.1;
    record.m_params.m_beadHeight = 0.1;
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ClickNext(dlg);
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
      HWND p = sheet.GetActivePage()->GetSafeHwnd();
      EXPECT_FALSE(Shown(Item(p, IDC_WIZ_COLOR_MODE)));
      EXPECT_TRUE(Shown(Item(p, IDC_WIZ_FILL_COLOR)));
      // On a blank canvas there is no picture to keep proportions to, so that box is disabled.
      EXPECT_FALSE(Enabled(Item(p, IDC_WIZ_PROPORTIONATE)));
      SetDlgItemText(p, IDC_WIZ_NICKNAME, "Blank");
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_TRUE(messages.Has(LoadResString(IDS_WIZ_NO_FILL_COLOR)));
      EXPECT_EQ(GetFocus(), Item(p, IDC_WIZ_FILL_COLOR));
      // After row 3 is selected, Apply builds a 2 / 0.1 = 20 column canvas with every bead at
      // index 3, and no original picture.
      SendDlgItemMessage(p, IDC_WIZ_FILL_COLOR, LB_SETCURSEL, 3, 0);
      QmClickButton(Item(p, IDC_WIZ_APPLY));
      EXPECT_TRUE(Enabled(Item(dlg, ID_WIZNEXT)));
      EXPECT_EQ(host.original, nullptr);
      EXPECT_EQ(host.pattern.GetColumnCount(), 20u);
      for (const CBead& bead : host.pattern.GetBeadArray()) ASSERT_EQ(bead.m_colorIndex, 3);
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
  // Cancel after Apply: the design stays, the record is not stored.
  EXPECT_TRUE(host.pattern.HasBeads());
  std::vector<BYTE> stored;
  EXPECT_FALSE(ReadProgramBinaryValue(CWizardData::kValueName, stored));
}

TEST_F(WizardSheetTest, BeadFieldsTakeADecimalPointInInchesModeOnly) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizdecimal");
  CFakeHost host;
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    record.m_projectType = kProjectBlankCanvas;
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ClickNext(dlg);
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
      HWND p = sheet.GetActivePage()->GetSafeHwnd();
      // The helper sets the start text, puts the caret at its end, focuses the field and types the
      // keys one character at a time, pumping 20 ms after each. It returns the field's final text.
      auto typeInto = [&](int id, const char* start, const char* keys) {
        HWND field = Item(p, id);
        SetWindowText(field, start);
        const int n = static_cast<int>(std::strlen(start));
        SendMessage(field, EM_SETSEL, static_cast<WPARAM>(n), n);
        SetFocus(field);
        for (const char* k = keys; *k; ++k) {
          const char one[2] = {*k, 0};
          QmSendText(field, one);
          QmPumpMessages(20);
        }
        return Text(field);
      };
      // Inches: sizes with decimals; Beads: whole counts, and the size
      // fields show what the counts of beads of 0.5 inch measure (they take
      // no typing there); back in Inches they take decimals again.
      EXPECT_EQ(typeInto(IDC_WIZ_BEAD_WIDTH, "0", ".5"), CString("0.5"));
      QmClickButton(Item(p, IDC_WIZ_IN_BEADS));
      // In Beads mode the point is dropped, so "3" plus ".5" gives "35", and "2x.0" gives "20".
      // The width field shows 35 beads of 0.5 inch, which is 17.50000, and ignores what is typed.
      EXPECT_EQ(typeInto(IDC_WIZ_BEAD_WIDTH, "3", ".5"), CString("35"));
      EXPECT_EQ(typeInto(IDC_WIZ_BEAD_HEIGHT, "", "2x.0"), CString("20"));
      EXPECT_EQ(typeInto(IDC_WIZ_WIDTH, "2", ".5"), CString("17.50000"));
      QmClickButton(Item(p, IDC_WIZ_IN_INCHES));
      EXPECT_EQ(typeInto(IDC_WIZ_BEAD_HEIGHT, "0", ".25"), CString("0.25"));
      EXPECT_EQ(typeInto(IDC_WIZ_WIDTH, "2", ".5"), CString("2.5"));
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
}

TEST_F(WizardSheetTest, TheFirstWizardsBeadSizeAgreesAndEveryBeadFieldSaysItsUnit) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizbeadsize");
  CFakeHost host;
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    record.m_projectType = kProjectBlankCanvas;
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ClickNext(dlg);
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
      HWND p = sheet.GetActivePage()->GetSafeHwnd();
      // The list and the fields show one bead size, and each length its unit.
      const int selected = static_cast<int>(SendMessage(Item(p, IDC_WIZ_BEAD_SIZE), CB_GETCURSEL, 0, 0));
      ASSERT_GE(selected, 0);
      double width = 0, height = 0;
      ASSERT_TRUE(GetAppSettings().GetBeadSize(selected, width, height));
      EXPECT_EQ(Text(Item(p, IDC_WIZ_BEAD_WIDTH)), FormatFieldValue(width));
      EXPECT_EQ(Text(Item(p, IDC_WIZ_BEAD_HEIGHT)), FormatFieldValue(height));
      EXPECT_EQ(Text(Item(p, IDC_WIZ_ACROSS_UNIT)), CString("inch"));
      EXPECT_EQ(Text(Item(p, IDC_WIZ_SPACER_UNIT)), CString("inch"));
      // Beads mode: the bead fields count beads, and say so.
      QmClickButton(Item(p, IDC_WIZ_IN_BEADS));
      EXPECT_EQ(Text(Item(p, IDC_WIZ_ACROSS_UNIT)), CString("beads"));
      EXPECT_EQ(Text(Item(p, IDC_WIZ_SPACER_UNIT)), CString("inch"));
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
}

TEST_F(WizardSheetTest, ShotsOfTheFivePages) {
  for (bool russian : {false, true}) {
    SetRussianInterface(russian);
    qmtest::LanguagePack pack(russian);
    ClearWizardRegistry();
    MakePalettesFolder(russian ? "wizshotru" : "wizshoten");
    const fs::path dir = qmtest::MakeTempDir(russian ? "wizshotpicru" : "wizshotpicen");
    const fs::path photo = SavePicture(dir / "garden.jpg", 120, 90);
    SavePicture(dir / "portrait.png", 60, 90);
    CFakeHost host;
    host.recentPictures = {CString(photo.c_str()), CString((dir / "portrait.png").c_str())};
    host.recentDesigns = {CString(photo.c_str())};
    CMessageLog messages;
    RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
      record.m_picturePath = photo.c_str();
      record.m_pictureWidth = 120;
      record.m_pictureHeight = 90;
      record.m_params.m_width = 4;
      record.m_params.m_height = 3;
      record.m_params.m_beadWidth = 0.0625;
      record.m_params.m_beadHeight = 0.0625;
      qmtest::SetModalHook([&](HWND dlg) {
        // The names follow the page indices 0 to 4 passed to SetActivePage, so name i must stay
        // paired with page i.
        const char* names[] = {"wizard_138_project_type.png", "wizard_142_existing_project.png",
                               "wizard_139_original_image.png", "wizard_140_palette.png", "wizard_143_parameters.png"};
        for (int i : {0, 1, 2, 3, 4}) {
          sheet.SetActivePage(i);
          QmPumpMessages(200);
          EXPECT_TRUE(QmSaveWindowPng(dlg, ShotPath(russian, names[i]).c_str(), true)) << names[i];
        }
        // The parameters in Beads mode: 40 x 30 beads of 0.0625 inch.
        HWND p = sheet.GetActivePage()->GetSafeHwnd();
        QmClickButton(Item(p, IDC_WIZ_IN_BEADS));
        SetDlgItemText(p, IDC_WIZ_BEAD_WIDTH, "40");
        SetDlgItemText(p, IDC_WIZ_BEAD_HEIGHT, "30");
        QmPumpMessages(100);
        // 40 beads of 0.0625 inch is 2.5 inches. The expected width converts that with the unit
        // index picked by the interface language.
        EXPECT_EQ(Text(Item(p, IDC_WIZ_WIDTH)), FormatFieldValue(InchesToFieldUnits(2.5, russian ? 1 : 0)));
        EXPECT_TRUE(QmSaveWindowPng(dlg, ShotPath(russian, "wizard_143_parameters_beads.png").c_str(), true));
        QmClickButton(Item(dlg, IDCANCEL));
      });
    });
  }
  SetRussianInterface(false);
}

// A blank canvas's first choices agree with themselves: "Create border with
// color" ticked means a colour is chosen, also when the palette has not the
// record's black; unticked, the list still offers the colour nearest black.
TEST_F(WizardSheetTest, BlankCanvasBorderTickedAlwaysHasItsColour) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizborder");
  // Both records are tried. A border colour of 0 starts with the border ticked and -1 starts
  // unticked, and either way the colour list selects its first entry.
  for (int recordBorder : {0, -1}) {
    SCOPED_TRACE(recordBorder);
    CFakeHost host;
    CMessageLog messages;
    RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
      record.m_projectType = kProjectBlankCanvas;
      record.m_borderColor = recordBorder;  // pure black is not in the palette
      qmtest::SetModalHook([&](HWND dlg) {
        ClickNext(dlg);
        ClickNext(dlg);
        ASSERT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
        HWND p = sheet.GetActivePage()->GetSafeHwnd();
        const bool ticked = IsDlgButtonChecked(p, IDC_WIZ_BORDER) == BST_CHECKED;
        EXPECT_EQ(ticked, recordBorder != -1);
        const int chosen = static_cast<int>(SendMessage(Item(p, IDC_WIZ_BORDER_COLOR), CB_GETCURSEL, 0, 0));
        EXPECT_GE(chosen, 0);
        // The nearest to black of the palette: its first colour (0, 40, 90).
        EXPECT_EQ(chosen, 0);
        QmClickButton(Item(dlg, IDCANCEL));
      });
    });
  }
}

// The second File > New starts with the last design's picture chosen: Next
// goes on with it at once.
TEST_F(WizardSheetTest, PicturePageChoosesTheLastPicture) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizlastpicture");
  const fs::path dir = qmtest::MakeTempDir("wizlastpicture-pictures");
  const fs::path older = SavePicture(dir / "older.png", 20, 10);
  const fs::path last = SavePicture(dir / "last.png", 40, 30);
  // With a recorded picture, Next goes on with it, here the last picture. With no record, it takes
  // the first of the recent pictures, here the older one. Neither case shows the no-picture
  // message.
  for (const bool recorded : {true, false}) {
    SCOPED_TRACE(recorded ? "the record's picture" : "no record: the most recent");
    CFakeHost host;
    host.recentPictures = {CString(older.c_str()), CString(last.c_str())};
    CMessageLog messages;
    RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
      record.m_picturePath = recorded ? CString(last.c_str()) : CString();
      qmtest::SetModalHook([&](HWND dlg) {
        ClickNext(dlg);
        ASSERT_EQ(sheet.GetActiveIndex(), kWizPageOriginalImage);
        ClickNext(dlg);
        EXPECT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
        EXPECT_EQ(record.m_picturePath, CString((recorded ? last : older).c_str()));
        QmClickButton(Item(dlg, IDCANCEL));
      });
    });
    EXPECT_FALSE(messages.Has(LoadResString(IDS_WIZ_NO_PICTURE)));
  }
}

// With the starter palettes beside the bead makers' ones, the Russian
// interface starts on the Russian starter palette (the Preciosa beside it may
// have English names); the English one keeps Delica.
TEST_F(WizardSheetTest, PalettePagePrefersAPaletteInTheInterfacesLanguage) {
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "ru" : "en");
    SetRussianInterface(russian);
    qmtest::LanguagePack pack(russian);
    ClearWizardRegistry();
    const fs::path dir = MakePalettesFolder(russian ? "wizstarterru" : "wizstarteren");
    // The starter palettes sit beside delica and preciosa: one named Basic, and one renamed to the
    // Russian file name.
    SavePalette(dir, "Basic", 5);
    // The Russian starter palette's file name, in the file system's UTF-8.
    fs::rename(SavePalette(dir, "starter", 7), dir / "Базовая.pal");
    CFakeHost host;
    CMessageLog messages;
    RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
      record.m_projectType = kProjectBlankCanvas;
      qmtest::SetModalHook([&](HWND dlg) {
        ClickNext(dlg);
        ASSERT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
        auto* page = static_cast<CWiz_2B_SelectPalette*>(sheet.GetActivePage());
        // The Russian interface must load the file named by BasicPaletteFileName(true), and the
        // English one delica.
        EXPECT_EQ(GetPathTitle(page->GetLoadedPath()), russian ? GetPathTitle(BasicPaletteFileName(true)) : CString("delica"));
        QmClickButton(Item(dlg, IDCANCEL));
      });
    });
  }
  SetRussianInterface(false);
}

// The size in the status bar is in the unit chosen on the page, and says it;
// so does the choice of a size in lengths.
TEST_F(WizardSheetTest, TheStatusSizeIsInTheChosenUnit) {
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "ru" : "en");
    SetRussianInterface(russian);
    qmtest::LanguagePack pack(russian);
    ClearWizardRegistry();
    MakePalettesFolder(russian ? "wizstatusru" : "wizstatusen");
    CFakeHost host;
    CMessageLog messages;
    RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
      record.m_projectType = kProjectBlankCanvas;
      record.m_params.m_width = 2;
      record.m_params.m_height = 1;
      record.m_params.m_beadWidth = 0.1;
      record.m_params.m_beadHeight = 0.1;
      record.m_params.m_spacer = 0;
      qmtest::SetModalHook([&](HWND dlg) {
        ClickNext(dlg);
        ClickNext(dlg);
        ASSERT_EQ(sheet.GetActiveIndex(), kWizPageParameters);
        HWND p = sheet.GetActivePage()->GetSafeHwnd();
        // The table gives 2 inches as 5.08 cm, 50.8 mm and 2 inches. Each row also gives the
        // unit's name and the title its lengths option must show.
        const struct {
          int unit;
          UINT name;
          const char* width;
          UINT designIn;
        } units[] = {{kUnitCentimetre, IDS_UNIT_CM, "5.08000", IDS_WIZ_DESIGN_IN_CM},
                     {kUnitMillimetre, IDS_UNIT_MM, "50.80000", IDS_WIZ_DESIGN_IN_MM},
                     {kUnitInch, IDS_UNIT_INCH, "2.00000", IDS_WIZ_DESIGN_IN_INCHES}};
        for (const auto& u : units) {
          // The drop-down notification is sent before the selection, as when a user opens the
          // list. CB_SETCURSEL uses the unit constant as the list position.
          SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_WIZ_UNIT, CBN_DROPDOWN),
                      reinterpret_cast<LPARAM>(Item(p, IDC_WIZ_UNIT)));
          SendMessage(Item(p, IDC_WIZ_UNIT), CB_SETCURSEL, static_cast<WPARAM>(u.unit), 0);
          SendMessage(p, WM_COMMAND, MAKEWPARAM(IDC_WIZ_UNIT, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(Item(p, IDC_WIZ_UNIT)));
          // The status bar must show the width in the chosen unit, followed by that unit's name.
          const CString expected = CString(u.width) + " " + LoadResString(u.name);
          EXPECT_NE(host.status.Find(expected), -1) << host.status.GetString();
          // The choice of a size in lengths names the same unit.
          EXPECT_EQ(Text(Item(p, IDC_WIZ_IN_INCHES)), LoadResString(u.designIn));
        }
        QmClickButton(Item(dlg, IDCANCEL));
      });
    });
  }
  SetRussianInterface(false);
}

// With a design in the view, the palette page starts on that design's
// palette, named by the view's palette path: a design opened from a file
// keeps its palette inside, so the palette itself has no file.
TEST_F(WizardSheetTest, PalettePageStartsOnTheOpenDesignsPalette) {
  qmtest::LanguagePack pack(false);
  MakePalettesFolder("wizcurrentpal");
  CFakeHost host;
  // The view holds a design, its palette path names Preciosa elsewhere, and the palette itself has
  // no file path. That path's title is what picks the palette.
  host.pattern = adjusttest::MakeGridDesign(6, 5, 3);
  host.palettePath = "/somewhere/else/Preciosa.pal";
  host.palette.SetFilePath("");
  CMessageLog messages;
  RunNewDesignWizard(host, nullptr, [&](CWizardSheet& sheet, CWizardData& record) {
    record.m_projectType = kProjectBlankCanvas;
    qmtest::SetModalHook([&](HWND dlg) {
      ClickNext(dlg);
      ASSERT_EQ(sheet.GetActiveIndex(), kWizPagePalette);
      auto* page = static_cast<CWiz_2B_SelectPalette*>(sheet.GetActivePage());
      // The loaded palette is the folder's lower-case "preciosa" file, not the view's path,
      // matched by the path's title.
      EXPECT_EQ(GetPathTitleForTest(page->GetLoadedPath()), "preciosa");
      QmClickButton(Item(dlg, IDCANCEL));
    });
  });
}
