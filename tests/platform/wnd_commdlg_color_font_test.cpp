// The colour and font dialogs (initial colour, full-open, custom colours,
// the LOGFONT in and out, the colour label and box as windows that a hook
// hides, symbol faces) and the printer set-up that knows no printer.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>

#include <string>
#include <vector>

#include "tests/platform/wnd_bars_fixture.h"

using namespace barstest;

namespace {

std::vector<std::pair<HWND, UINT>> g_hookCalls;
HICON g_hookIcon = nullptr;

// As a program hides the colour row of the font dialog.
UINT_PTR HideColorHook(HWND hdlg, UINT message, WPARAM, LPARAM) {
  g_hookCalls.emplace_back(hdlg, message);
  if (message == WM_INITDIALOG) {
    ShowWindow(GetDlgItem(hdlg, QM_IDC_FONT_COLOR_LABEL), SW_HIDE);
    ShowWindow(GetDlgItem(hdlg, QM_IDC_FONT_COLOR), SW_HIDE);
    SendMessage(hdlg, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(g_hookIcon));
  }
  return 0;
}

LOGFONT Font(const char* face, LONG height, LONG weight) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, face, sizeof(lf.lfFaceName) - 1);
  return lf;
}

}  // namespace

TEST_F(BarsTest, ColorDialogStartsFromTheGivenColourAndKeepsCustomColours) {
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) custom[i] = RGB(i * 10, 0, 0);
  CColorDialog dlg(RGB(10, 20, 30), CC_RGBINIT | CC_FULLOPEN, app->Frame());
  dlg.m_cc.lpCustColors = custom;
  QmSetModalHook([&](HWND h) {
    EXPECT_NE(GetDlgItem(h, IDOK), nullptr);
    SendMessage(h, WM_COMMAND, IDOK, 0);  // unchanged
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(10, 20, 30));
  EXPECT_EQ(custom[5], RGB(50, 0, 0));
  // A colour chosen; Cancel keeps the last answer.
  QmSetModalHook([&](HWND h) {
    EXPECT_TRUE(QmColorDialogSetColor(h, RGB(200, 100, 0)));
    QmClickButton(GetDlgItem(h, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetColor(), RGB(200, 100, 0));
  QmSetModalHook([&](HWND h) {
    QmColorDialogSetColor(h, RGB(1, 2, 3));
    QmClickButton(GetDlgItem(h, IDCANCEL));
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.GetColor(), RGB(200, 100, 0));
}

TEST_F(BarsTest, FontDialogTakesAndGivesALogFontAndItsHookHidesTheColourRow) {
  g_hookCalls.clear();
  g_hookIcon = LoadIcon(nullptr, IDI_APPLICATION);
  LOGFONT lf = Font("Arial", -13, FW_BOLD);
  CFontDialog dlg(&lf, CF_SCREENFONTS | CF_PRINTERFONTS | CF_EFFECTS | CF_ENABLEHOOK, nullptr, app->Frame());
  dlg.m_cf.lpfnHook = HideColorHook;
  dlg.m_cf.rgbColors = RGB(0, 0, 128);
  QmSetModalHook([&](HWND h) {
    ASSERT_EQ(g_hookCalls.size(), 1u);
    EXPECT_EQ(g_hookCalls[0], std::make_pair(h, static_cast<UINT>(WM_INITDIALOG)));
    ASSERT_NE(GetDlgItem(h, QM_IDC_FONT_COLOR_LABEL), nullptr);
    ASSERT_NE(GetDlgItem(h, QM_IDC_FONT_COLOR), nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, QM_IDC_FONT_COLOR_LABEL)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(h, QM_IDC_FONT_COLOR)));
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(h, WM_GETICON, ICON_SMALL, 0)), g_hookIcon);
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Unchanged: the face as the program named it, 10 points, bold.
  LOGFONT out{};
  dlg.GetCurrentFont(&out);
  EXPECT_STREQ(out.lfFaceName, "Arial");
  EXPECT_EQ(out.lfHeight, -13);
  EXPECT_EQ(out.lfWeight, FW_BOLD);
  EXPECT_FALSE(out.lfItalic);
  EXPECT_EQ(dlg.GetSize(), 100);
  EXPECT_EQ(dlg.GetColor(), RGB(0, 0, 128));
  EXPECT_TRUE(dlg.IsBold());

  // Another face and size.
  QmSetModalHook([&](HWND h) {
    EXPECT_TRUE(QmFontDialogSetFont(h, "DejaVu Sans", 14, false, true));
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  dlg.GetCurrentFont(&out);
  EXPECT_STREQ(out.lfFaceName, "DejaVu Sans");
  EXPECT_EQ(out.lfHeight, -19);
  EXPECT_EQ(out.lfWeight, FW_NORMAL);
  EXPECT_TRUE(out.lfItalic);
  EXPECT_EQ(out.lfCharSet, ANSI_CHARSET);
  EXPECT_EQ(dlg.GetSize(), 140);
}

// OK without a change gives the font the dialog was given: an upright face
// stays upright and keeps its weight, whatever order the family lists its
// styles in (DejaVu lists "Oblique" and "ExtraLight" before "Book").
TEST_F(BarsTest, FontDialogShowsTheGivenStyleOfEachFamily) {
  struct Case {
    const char* face;
    LONG weight;
    bool italic;
  } cases[] = {
      {"DejaVu Sans", FW_NORMAL, false}, {"DejaVu Sans", FW_BOLD, false},  {"DejaVu Sans", FW_NORMAL, true},
      {"DejaVu Serif", FW_NORMAL, false}, {"Liberation Sans", FW_NORMAL, false}, {"Liberation Serif", FW_BOLD, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.weight) + (c.italic ? " italic" : ""));
    LOGFONT lf = Font(c.face, -20, c.weight);
    lf.lfItalic = c.italic ? 1 : 0;
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT, nullptr, app->Frame());
    QmSetModalHook([](HWND h) { SendMessage(h, WM_COMMAND, IDOK, 0); });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    LOGFONT out{};
    dlg.GetCurrentFont(&out);
    EXPECT_STREQ(out.lfFaceName, c.face);
    EXPECT_EQ(out.lfWeight, c.weight);
    EXPECT_EQ(out.lfItalic != 0, c.italic);
  }
}

TEST_F(BarsTest, WindowsOpenedFromAWindowNearTheScreensCornerOpenWhollyOnTheWorkArea) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const RECT work{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
  // The owner: a captioned window whose corner is near the bottom right of
  // the area (as a tool window beside the control pane can be).
  const HWND owner = CreateWindowEx(0, "#32770", "Owner", WS_POPUP | WS_CAPTION | WS_SYSMENU, work.right - 150,
                                    work.bottom - 120, 140, 110, app->Frame()->GetSafeHwnd(), nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ShowWindow(owner, SW_SHOWNOACTIVATE);
  CWnd* ownerWnd = CWnd::FromHandle(owner);
  std::vector<std::string> misplaced;
  const auto check = [&](const char* what, HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    // Wholly on the area; a side longer than the area's (the test screen
    // may be small) at least starts on it.
    const bool across = r.right - r.left > work.right - work.left ? r.left >= work.left && r.left < work.right
                                                                  : r.left >= work.left && r.right <= work.right;
    const bool down = r.bottom - r.top > work.bottom - work.top ? r.top >= work.top && r.top < work.bottom
                                                                : r.top >= work.top && r.bottom <= work.bottom;
    if (!across || !down)
      misplaced.push_back(std::string(what) + " at " + std::to_string(r.left) + "," + std::to_string(r.top) + " - " +
                          std::to_string(r.right) + "," + std::to_string(r.bottom));
  };
  LOGFONT lf = Font("Arial", -13, FW_NORMAL);
  CFontDialog font(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, ownerWnd);
  QmSetModalHook([&](HWND h) {
    check("font dialog", h);
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  font.DoModal();
  CColorDialog color(RGB(1, 2, 3), CC_FULLOPEN, ownerWnd);
  QmSetModalHook([&](HWND h) {
    check("colour dialog", h);
    SendMessage(h, WM_COMMAND, IDCANCEL, 0);
  });
  color.DoModal();
  QmSetModalHook(nullptr);
  // A window of the program's own, made at the owner's corner and shown.
  const HWND own = CreateWindowEx(0, "#32770", "Own", WS_POPUP | WS_CAPTION | WS_SYSMENU, work.right - 40,
                                  work.bottom - 30, 300, 200, owner, nullptr, nullptr, nullptr);
  ShowWindow(own, SW_SHOW);
  check("own window", own);
  // One larger than the area keeps its caption on it.
  const HWND large = CreateWindowEx(0, "#32770", "Large", WS_POPUP | WS_CAPTION | WS_SYSMENU, work.left - 50,
                                    work.top - 40, area.width() + 100, area.height() + 80, owner, nullptr, nullptr,
                                    nullptr);
  ShowWindow(large, SW_SHOW);
  RECT r{};
  GetWindowRect(large, &r);
  EXPECT_EQ(r.left, work.left);
  EXPECT_EQ(r.top, work.top);
  EXPECT_TRUE(misplaced.empty()) << misplaced.front();
  DestroyWindow(large);
  DestroyWindow(own);
  DestroyWindow(owner);
}

TEST_F(BarsTest, FontDialogGivesSymbolFacesTheSymbolCharacterSet) {
  bool installed = false;
  for (const QString& f : QFontDatabase::families()) installed = installed || f.startsWith(QLatin1String("Standard Symbols PS"));
  ASSERT_TRUE(installed) << "fonts-urw-base35 is one of the build's packages";
  LOGFONT lf = Font("MS Sans Serif", -16, FW_NORMAL);
  CFontDialog dlg(&lf, CF_SCREENFONTS, nullptr, app->Frame());
  QmSetModalHook([&](HWND h) {
    EXPECT_EQ(GetDlgItem(h, QM_IDC_FONT_COLOR), nullptr);  // no effects, no colour row
    QmFontDialogSetFont(h, "Standard Symbols PS", 12, false, false);
    SendMessage(h, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetFaceName(), CString("Standard Symbols PS"));
  EXPECT_EQ(dlg.m_lf.lfCharSet, SYMBOL_CHARSET);
  // The program's own name for the symbol face comes back as it was.
  LOGFONT sym = Font("Symbol", -16, FW_NORMAL);
  CFontDialog same(&sym, CF_SCREENFONTS, nullptr, app->Frame());
  QmSetModalHook([&](HWND h) { SendMessage(h, WM_COMMAND, IDOK, 0); });
  EXPECT_EQ(same.DoModal(), IDOK);
  EXPECT_EQ(same.GetFaceName(), CString("Symbol"));
  EXPECT_EQ(same.m_lf.lfCharSet, SYMBOL_CHARSET);
}

TEST_F(BarsTest, PrinterDefaultsSayThereIsNoPrinter) {
  CPrintDialog pd(FALSE);
  EXPECT_FALSE(app->GetPrinterDeviceDefaults(&pd.m_pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
  EXPECT_EQ(pd.m_pd.hDevMode, nullptr);
  EXPECT_FALSE(pd.GetDefaults());
  EXPECT_EQ(pd.CreatePrinterDC(), nullptr);
}
