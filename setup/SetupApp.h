// The setup program's application object: start-up, the language guess
// from the keyboard layouts, the language dialog, the wizard, and the
// installation the finish page runs.
#pragma once

#include <string>
#include <vector>

#include "platform/wnd.h"
#include "setup/SetupPages.h"

namespace qmsetup {

// The keyboard guess: the Preload values "1" and "2" under HKEY_USERS
// ".DEFAULT\Keyboard Layout\Preload" (true when either reads 419).
bool IsRussianKeyboardPreloaded(HKEY preload);
// Writes those values from the first two layouts of XKBLAYOUT in the
// keyboard file (/etc/default/keyboard, or $QM_KEYBOARD_FILE): "ru" gives
// "00000419", other layouts their own identifiers. Nothing is written when
// the file has no layout.
void StorePreloadFromKeyboardFile();
// The layout identifier text of an XKB layout ("us" gives "00000409").
CString KeyboardLayoutId(const std::string& layout);
// The first two layouts of the XKBLAYOUT line of a keyboard file's text.
std::vector<std::string> ParseXkbLayouts(const std::string& text);

class CStartDlg : public CDialog {
 public:
  CStartDlg(bool russianGuess, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  // The language chosen (the guess until a button is pressed).
  static bool GetChoice();

 protected:
  afx_msg void OnRussian();
  afx_msg void OnEnglish();
  DECLARE_MESSAGE_MAP()

 private:
  CColorStatic invitation_;
};

class CApp : public CWinApp {
 public:
  CApp();
  ~CApp() override;
  BOOL InitInstance() override;
  int ExitInstance() override;

  // The files, when the finish page first shows: all checked before any is
  // replaced; a failure says why and takes back what the run made.
  bool Install();
  // At Finish, once every file is in place: the program group, the
  // registry values, the file type, the documents folder and the desktop
  // link, for the user or for all users. Refused (nothing made, the wizard
  // stays) when all users were chosen without the rights; a failure takes
  // back everything the run made, the files included.
  enum class RegisterResult { kDone, kRefused, kFailed };
  RegisterResult Register(bool allUsers, bool desktopLink);
  // The exit status: 0 installed (or nothing done), kExitFailed, kExitDamaged.
  static constexpr int kExitFailed = 1;
  static constexpr int kExitDamaged = 2;
  int ExitCode() const { return exitCode_; }
  const std::string& SystemDataFolder() const { return systemData_; }
  bool CopyFiles(const CString& destination);
  bool CreateProgramGroup();
  bool CreateBooksFolder();
  bool AttachSystemImageList(CImageList& list);

  CSetupPropertySheet& GetSheet() { return sheet_; }
  CImageList& GetImageList() { return imageList_; }
  HICON GetPageIcon() const { return pageIcon_; }
  HICON GetWindowIcon() const { return windowIcon_; }
  // The folder, group and finish pages while the wizard runs.
  CFolderPage_4* GetFolderPage() const;
  CGroupPage_5* GetGroupPage() const;
  CFinishPage_6* GetFinishPage() const;

 private:
  CSetupPropertySheet sheet_;
  CImageList imageList_;
  HICON pageIcon_ = nullptr;
  HICON windowIcon_ = nullptr;
  HINSTANCE pack_ = nullptr;
  int exitCode_ = 0;
  std::string systemData_;
  CString groupFailedPath_;
  bool qtProjectBefore_ = true;
  std::string qtProject_;
};

// The running setup application.
CApp* GetSetupApp();

}  // namespace qmsetup
