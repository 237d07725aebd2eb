// The colour adjustment sheet and its pages: neutral positions and labels,
// the red-green-blue channel pass, slider releases as steps, Undo and Redo
// across pages, "Back to original", OK and Cancel, the run-time buttons'
// places in both languages, and pictures of the live sheet.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/FrameServices.h"
#include "core/Registry.h"
#include "design/Pattern.h"
#include "dialogs/AdjustSheet.h"
#include "lang/ids/adjust.h"
#include "platform/wnd.h"
#include "tests/common/test_util.h"
#include "tests/dialogs/adjust_fixture.h"
#include "tests/dialogs/wizard_fixture.h"
#include "core/ViewServices.h"
#include "view/TabView.h"
#include "view/ViewHooks.h"
#include "tests/common/modal_hook.h"

using namespace adjusttest;

namespace {

// A palette of reds, greens and greys, all in use.
CColorSet MakeShadesPalette() {
  CColorSet palette;
  int n = 0;
  for (int v = 0; v <= 255; v += 51)
    for (const auto& rgb : {CRgbTriple(static_cast<BYTE>(v), 40, 40), CRgbTriple(40, static_cast<BYTE>(v), 40),
                            CRgbTriple(static_cast<BYTE>(v), static_cast<BYTE>(v), static_cast<BYTE>(v))}) {
      CString name;
      name.Format("S%d", ++n);
      CPaletteColor c(rgb, name, 0, n, 1000, 100);
      c.SetInUse(1);
      palette.Append(c);
    }
  return palette;
}

// A slider released at a position, as the mouse leaves it.
void Release(CAdjustPage& page, int slider, int position) {
  page.GetSlider(slider).SetPos(position);
  page.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(page.GetSlider(slider).m_hWnd));
}

CRect ChildRect(HWND dlg, int id) {
  CRect r;
  ::GetWindowRect(GetDlgItem(dlg, id), &r);
  ::ScreenToClient(dlg, reinterpret_cast<POINT*>(&r.left));
  ::ScreenToClient(dlg, reinterpret_cast<POINT*>(&r.right));
  return r;
}

}  // namespace

TEST(AdjustPages, NeutralPositionsAndLabels) {
  EXPECT_EQ(CBrightnessContrastPage::Brightness(51), 0);
  EXPECT_EQ(CBrightnessContrastPage::Brightness(0), -255);
  EXPECT_EQ(CBrightnessContrastPage::Brightness(102), 255);
  EXPECT_EQ(CBrightnessContrastPage::Contrast(50), 0);
  EXPECT_EQ(CBrightnessContrastPage::Contrast(100), 100);
  EXPECT_EQ(CHslPage::Hue(45), 0);
  EXPECT_EQ(CHslPage::Hue(0), -180);
  EXPECT_EQ(CHslPage::Shift(50), 0);
  const struct {
    int position, percent;
  } rgb[] = {{0, -102}, {1, -100}, {40, -2}, {41, 0}, {42, 2}, {43, 5}, {80, 97}, {81, 100}};
  for (const auto& c : rgb) EXPECT_EQ(CRGBPage::PercentOf(c.position), c.percent) << c.position;
  EXPECT_FLOAT_EQ(CRGBPage::ShiftOf(0), -1.025f);
  EXPECT_FLOAT_EQ(CRGBPage::ShiftOf(81), 1.0f);
}

TEST(AdjustPages, ShiftChannelTakesTheNearestColourAndKeepsColourlessBeads) {
  CColorSet palette = MakeShadesPalette();
  CPattern design = MakeGridDesign(6, 4, 3);  // indices 0 (black-red), 1, 2
  CRGBPage::ShiftChannel(design, palette, 0, 1.0f);
  // Red (40 -> 255 after the shift of index 1's 40,0,40 ... ) every bead
  // takes the nearest in-use colour of its shifted colour.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) {
      const int before = (c + r) % 3;
      COLORREF shifted = palette.GetColorrefAt(before);
      shifted = (shifted & ~0xFFu) | 0xFF;
      EXPECT_EQ(design.GetBeadAt(c, r)->GetColorIndex(design), palette.FindNearestColorref(shifted));
    }
  // No colour in use: the beads keep their colours.
  CPattern second = MakeGridDesign(6, 4, 3);
  for (int i = 0; i < palette.GetCount(); ++i) palette.SetColorInUse(i, false);
  CRGBPage::ShiftChannel(second, palette, 1, -1.0f);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 6; ++c) EXPECT_EQ(second.GetBeadAt(c, r)->GetColorIndex(second), (c + r) % 3);
}

class AdjustSheetTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    qmtest::SetModalHook({});
    SetRussianInterface(false);
  }
};

TEST_P(AdjustSheetTest, StepsUndoAcrossPagesBackToOriginalAndCancel) {
  const bool russian = GetParam();
  SetRussianInterface(russian);
  qmtest::LanguagePack pack(russian);
  CViewFrame frame;
  CColorSet palette = MakeShadesPalette();
  PutDesign(frame.View(), MakeGridDesign(20, 14, 12), palette, "/p/shades.pal");
  CPattern* design = frame.View()->GetPattern();
  design->SetModified(false);
  const CPattern original(*design);
  CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
  qmtest::SetModalHook([&](HWND dlg) {
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_FALSE(sheet.IsChanged());
    EXPECT_NE(sheet.GetBeforeImage(), nullptr);
    EXPECT_NE(sheet.GetAfterImage(), nullptr);
    EXPECT_EQ(sheet.GetBrightnessContrastPage().GetAfterPreview().GetImage(), sheet.GetAfterImage());
    // The run-time buttons: "Back to original" 44 pixels wider in Russian,
    // Undo and Redo beside it, all on the row of OK and Cancel.
    const CRect back = ChildRect(dlg, IDC_ADJ_BACK_TO_ORIGINAL), undo = ChildRect(dlg, IDC_ADJ_UNDO),
                redo = ChildRect(dlg, IDC_ADJ_REDO);
    const CRect ok = ChildRect(dlg, IDOK);
    EXPECT_EQ(back, CRect(5, ok.top, russian ? 149 : 105, ok.bottom));
    // Undo and Redo: 94 pixels, 12 apart; wider where their caption needs
    // it (Russian), never narrower.
    EXPECT_EQ(undo.left, back.right + 20);
    EXPECT_GE(undo.Width(), 94);
    EXPECT_EQ(redo.left, undo.right + 12);
    EXPECT_GE(redo.Width(), 94);
    EXPECT_EQ(undo.top, back.top);
    EXPECT_EQ(redo.bottom, back.bottom);
    if (!russian) {
      EXPECT_EQ(undo.Width(), 94);
      EXPECT_EQ(redo.Width(), 94);
    }
    EXPECT_LT(redo.right, ok.left);
    EXPECT_FALSE(Enabled(GetDlgItem(dlg, IDC_ADJ_UNDO)));
    CheckAndShoot(dlg, russian, "adjust_brightness");

    // Red, then green: the working design shows the green shift alone.
    sheet.SetActivePage(2);
    CRGBPage& rgb = sheet.GetRgbPage();
    CheckAndShoot(dlg, russian, "adjust_rgb");
    Release(rgb, 0, 60);
    Release(rgb, 1, 20);
    CPattern greenOnly(original);
    CRGBPage::ShiftChannel(greenOnly, *frame.View()->GetColorSet(), 1, CRGBPage::ShiftOf(20));
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), greenOnly));
    EXPECT_EQ(rgb.GetSlider(0).GetPos(), 60);
    EXPECT_TRUE(sheet.IsChanged());
    EXPECT_TRUE(Enabled(GetDlgItem(dlg, IDC_ADJ_UNDO)));
    // Undo of the green step: that slider back, and the design it started
    // from: the red shift of the step before.
    sheet.OnUndo();
    EXPECT_EQ(rgb.GetSlider(1).GetPos(), 41);
    EXPECT_EQ(rgb.GetSlider(0).GetPos(), 60);
    CPattern redOnly(original);
    CRGBPage::ShiftChannel(redOnly, *frame.View()->GetColorSet(), 0, CRGBPage::ShiftOf(60));
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), redOnly));
    EXPECT_TRUE(Enabled(GetDlgItem(dlg, IDC_ADJ_REDO)));
    sheet.OnRedo();
    EXPECT_EQ(rgb.GetSlider(1).GetPos(), 20);
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), greenOnly));

    // A brightness step, then Undo from another page: the brightness page
    // is shown and the step undone there, the green shift left.
    sheet.SetActivePage(0);
    CBrightnessContrastPage& bc = sheet.GetBrightnessContrastPage();
    Release(bc, 0, 70);
    EXPECT_EQ(sheet.GetSteps().GetPosition(), 2);
    sheet.SetActivePage(2);
    sheet.OnUndo();
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(bc.GetSlider(0).GetPos(), 51);
    EXPECT_EQ(sheet.GetSteps().GetPosition(), 1);
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), greenOnly));
    // The next Undo is the green step's, on page 2: shown and undone.
    sheet.OnUndo();
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(rgb.GetSlider(1).GetPos(), 41);
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), redOnly));

    // Back to original: every shown page at neutral, the working design
    // the initial one; a later step records the remembered positions.
    sheet.OnBackToOriginal();
    EXPECT_EQ(bc.GetSlider(0).GetPos(), 51);
    EXPECT_EQ(rgb.GetSlider(0).GetPos(), 41);
    EXPECT_EQ(rgb.GetSlider(1).GetPos(), 41);
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), original));
    EXPECT_TRUE(sheet.IsChanged());
    QmClickButton(GetDlgItem(dlg, IDCANCEL));
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  qmtest::SetModalHook({});
  EXPECT_TRUE(sheet.IsChanged());
  EXPECT_TRUE(wiztest::SameBeads(*design, original));
  EXPECT_FALSE(design->IsModified());
}

// Every slider position of the three pages.
static std::vector<int> AllPositions(CAdjustSheet& sheet) {
  std::vector<int> positions;
  for (int p = 0; p < 3; ++p) {
    CAdjustPage* page = sheet.GetAdjustPage(p);
    for (int i = 0; i < page->GetSliderCount(); ++i)
      positions.push_back(page->GetSlider(i).GetSafeHwnd() ? page->GetSlider(i).GetPos() : -1);
  }
  return positions;
}

// Steps that alternate over the three pages, come back to pages whose
// sliders are away from neutral and move two sliders of one page in turn:
// each Undo takes back exactly one step on its own page (shown) down to the
// original, each Redo makes one again up to the last, and OK applies what
// is shown.
TEST(AdjustSheet, UndoAndRedoTakeOneStepAtATimeAcrossThePages) {
  qmtest::LanguagePack pack(false);
  CViewFrame frame;
  PutDesign(frame.View(), MakeGridDesign(20, 14, 12), MakeShadesPalette(), "/p/shades.pal");
  CPattern* design = frame.View()->GetPattern();
  design->SetModified(false);
  const CPattern original(*design);
  const struct {
    int page, slider, position;
  } steps[] = {
      {0, 0, 70},  // brightness
      {2, 1, 20},  // green
      {1, 0, 10},  // hue
      {1, 2, 85},  // lightness, the same page
      {2, 0, 60},  // red, the green slider still away from neutral
      {0, 1, 80},  // contrast, the brightness still at 70
      {2, 2, 10},  // blue, after red on the same visit
      {2, 2, 70},  // blue again
  };
  const int count = static_cast<int>(std::size(steps));
  CPattern finalDesign;
  CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
  qmtest::SetModalHook([&](HWND dlg) {
    for (int p : {1, 2, 0}) sheet.SetActivePage(p);  // every page made
    std::vector<CPattern> states{*sheet.GetWorkingPattern()};
    std::vector<std::vector<int>> positions{AllPositions(sheet)};
    for (const auto& step : steps) {
      sheet.SetActivePage(step.page);
      Release(*sheet.GetAdjustPage(step.page), step.slider, step.position);
      states.push_back(*sheet.GetWorkingPattern());
      positions.push_back(AllPositions(sheet));
      EXPECT_FALSE(wiztest::SameBeads(states.back(), states[states.size() - 2])) << states.size() - 1;
    }
    for (int k = count; k >= 1; --k) {
      SCOPED_TRACE(k);
      sheet.SetActivePage((steps[k - 1].page + 1) % 3);  // Undo from another page
      ASSERT_TRUE(Enabled(GetDlgItem(dlg, IDC_ADJ_UNDO)));
      sheet.OnUndo();
      EXPECT_EQ(sheet.GetActiveIndex(), steps[k - 1].page);
      EXPECT_EQ(sheet.GetSteps().GetPosition(), k - 2);
      EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), states[k - 1]));
      EXPECT_EQ(AllPositions(sheet), positions[k - 1]);
    }
    EXPECT_FALSE(Enabled(GetDlgItem(dlg, IDC_ADJ_UNDO)));
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), original));
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE(k);
      ASSERT_TRUE(Enabled(GetDlgItem(dlg, IDC_ADJ_REDO)));
      sheet.OnRedo();
      EXPECT_EQ(sheet.GetActiveIndex(), steps[k - 1].page);
      EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), states[k]));
      EXPECT_EQ(AllPositions(sheet), positions[k]);
    }
    EXPECT_FALSE(Enabled(GetDlgItem(dlg, IDC_ADJ_REDO)));
    // Two steps back and a new one from there: it replaces them, and its
    // Undo gives back the design of the step before.
    sheet.OnUndo();
    sheet.OnUndo();
    Release(*sheet.GetAdjustPage(2), 1, 35);
    EXPECT_FALSE(Enabled(GetDlgItem(dlg, IDC_ADJ_REDO)));
    sheet.OnUndo();
    EXPECT_TRUE(wiztest::SameBeads(*sheet.GetWorkingPattern(), states[count - 2]));
    EXPECT_EQ(AllPositions(sheet), positions[count - 2]);
    sheet.OnRedo();
    finalDesign = *sheet.GetWorkingPattern();
    QmClickButton(GetDlgItem(dlg, IDOK));
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  qmtest::SetModalHook({});
  EXPECT_TRUE(wiztest::SameBeads(*design, finalDesign));
  EXPECT_FALSE(wiztest::SameBeads(*design, original));
}

TEST_P(AdjustSheetTest, OkAppliesOnlyAfterAChange) {
  const bool russian = GetParam();
  SetRussianInterface(russian);
  qmtest::LanguagePack pack(russian);
  CViewFrame frame;
  PutDesign(frame.View(), MakeGridDesign(10, 8, 12), MakeShadesPalette(), "/p/shades.pal");
  CPattern* design = frame.View()->GetPattern();
  design->SetModified(false);
  const CPattern original(*design);
  {
    CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
    qmtest::SetModalHook([&](HWND dlg) { QmClickButton(GetDlgItem(dlg, IDOK)); });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(sheet.IsChanged());
    EXPECT_FALSE(design->IsModified());
  }
  CPattern expected;
  {
    CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
    qmtest::SetModalHook([&](HWND dlg) {
      sheet.SetActivePage(1);
      CheckAndShoot(dlg, russian, "adjust_hsl");
      Release(sheet.GetHslPage(), 0, 80);
      expected = *sheet.GetWorkingPattern();
      QmClickButton(GetDlgItem(dlg, IDOK));
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(sheet.IsChanged());
  }
  EXPECT_FALSE(wiztest::SameBeads(expected, original));
  EXPECT_TRUE(wiztest::SameBeads(*design, expected));
  EXPECT_TRUE(design->IsModified());
}

TEST(AdjustSheet, AFailedPreviewLeavesThePagesWithoutAPicture) {
  qmtest::LanguagePack pack(false);
  CViewFrame frame;
  PutDesign(frame.View(), MakeGridDesign(10, 8, 12), MakeShadesPalette(), "/p/shades.pal");
  CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
  qmtest::SetModalHook([&](HWND dlg) {
    ASSERT_NE(sheet.GetAfterImage(), nullptr);
    // The renderer fails from now on: the old picture is gone from every
    // page (they paint the background), none takes its place.
    SetPatternThumbnailRenderer([](CDC*, CPattern&, CColorSet&, SIZE, int, CBitmap&, COLORREF) { return false; });
    Release(sheet.GetBrightnessContrastPage(), 0, 80);
    EXPECT_EQ(sheet.GetAfterImage(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sheet.GetAdjustPage(i)->GetAfterPreview().GetImage(), nullptr);
    EXPECT_NE(sheet.GetBeforeImage(), nullptr);
    EXPECT_TRUE(sheet.IsChanged());
    sheet.GetBrightnessContrastPage().GetAfterPreview().UpdateWindow();
    InstallViewHooks();
    QmClickButton(GetDlgItem(dlg, IDCANCEL));
  });
  sheet.DoModal();
  qmtest::SetModalHook({});
}

TEST_P(AdjustSheetTest, SmallScreensTakeTheCompactPages) {
  const bool russian = GetParam();
  SetRussianInterface(russian);
  qmtest::LanguagePack pack(russian);
  SetSmallScreen(true);
  CViewFrame frame;
  PutDesign(frame.View(), MakeGridDesign(10, 8, 12), MakeShadesPalette(), "/p/shades.pal");
  CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
  int height = 0;
  qmtest::SetModalHook([&](HWND dlg) {
    CRect r;
    ::GetWindowRect(dlg, &r);
    height = r.Height();
    sheet.SetActivePage(2);
    Release(sheet.GetRgbPage(), 2, 60);
    CheckAndShoot(dlg, russian, "adjust_rgb_compact");
    QmClickButton(GetDlgItem(dlg, IDCANCEL));
  });
  sheet.DoModal();
  SetSmallScreen(false);
  EXPECT_GT(height, 0);
  EXPECT_LE(height, 560);
}

INSTANTIATE_TEST_SUITE_P(Packs, AdjustSheetTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Russian" : "English"; });

TEST(AdjustSheet, PreviewsOfALargeDesignShowNoLinesBetweenRows) {
  qmtest::LanguagePack pack(false);
  CViewFrame frame;
  // 300 x 300 beads of 0.05 x 0.0667 in drawn as cylinders, as a picture
  // project of the wizard makes them.
  CPattern design;
  CGridLayout layout{15.0f, 20.01f, 0.05f, 0.0667f, 0.0f, kFormatLoom};
  ASSERT_TRUE(design.CreateGrid(layout, 1));
  design.m_beadEffect = 2;
  PutDesign(frame.View(), design, MakeShadesPalette(), "/p/shades.pal");
  // The largest step of a pixel row's mean brightness above its two
  // neighbours, in the middle half of the picture: rows of beads of two
  // heights stood out by over 20 levels; with beads of one height what is
  // left (under 9 here, at 0.75 pixel a bead) is the beads' own shading.
  const auto largestStep = [](const CImage* picture) {
    if (!picture) return 255.0;
    const int w = picture->GetWidth(), h = picture->GetHeight();
    std::vector<double> means;
    for (int y = h / 4; y < h - h / 4; ++y) {
      double sum = 0;
      for (int x = w / 4; x < w - w / 4; ++x) {
        BYTE r = 0, g = 0, b = 0;
        picture->GetPixelRGB(x, y, r, g, b);
        sum += r + g + b;
      }
      means.push_back(sum / (3.0 * (w - 2 * (w / 4))));
    }
    double largest = 0;
    for (size_t i = 1; i + 1 < means.size(); ++i)
      largest = std::max(largest, means[i] - (means[i - 1] + means[i + 1]) / 2);
    return largest;
  };
  CAdjustSheet sheet(*frame.View(), IDS_ADJUST_COLORS, nullptr, 0);
  qmtest::SetModalHook([&](HWND dlg) {
    EXPECT_LT(largestStep(sheet.GetBeforeImage()), 12.0);
    EXPECT_LT(largestStep(sheet.GetAfterImage()), 12.0);
    QmClickButton(GetDlgItem(dlg, IDCANCEL));
  });
  sheet.DoModal();
  qmtest::SetModalHook({});
}
