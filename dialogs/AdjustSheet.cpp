/*
 * Adjusts a bead design's colours through a three-page property sheet (brightness/contrast,
 * hue/saturation/lightness, per-channel RGB) that has its own undo and redo. The view's design is
 * left alone until OK; the sheet edits working_, and the before/after previews compare it with
 * initial_, a copy made at opening. Each page holds a base (snapshot_) copied from working_ when
 * the page becomes active. Each slider release resets working_ to that base and reapplies the
 * page's adjustment, so steps on one page don't compound while the pages build on each other. Each
 * step goes onto steps_ with a record of its base and of whether it followed an earlier step from
 * that base, and OnUndo and OnRedo use these records to rebuild working_.
 */
#include "dialogs/AdjustSheet.h"

#include <cstring>
#include <vector>

#include "builder/ColorOps.h"
#include "controls/WindowUtils.h"
#include "core/FrameServices.h"
#include "core/Registry.h"
#include "core/ViewServices.h"
#include "image/Image.h"
#include "lang/ids/adjust.h"
#include "lang/ids/controls.h"
#include "lang/ids/shared.h"
#include "palette/ColorSet.h"
#include "platform/base/waitcursor.h"
#include "view/TabView.h"

namespace {

// Colour keyed out of the button bitmaps.
constexpr COLORREF kBitmapMask = 0xC0C0C0;

// Each entry gives the slider id, its minimum, its maximum, its neutral starting position, and the
// id of the label that shows its value.
const CAdjustPage::SliderSpec kBrightnessSliders[] = {
    {IDC_ADJ_BRIGHTNESS, 0, 102, 51, IDC_ADJ_BRIGHTNESS_LABEL},
    {IDC_ADJ_CONTRAST, 0, 100, 50, IDC_ADJ_CONTRAST_LABEL},
};
const CAdjustPage::SliderSpec kHslSliders[] = {
    {IDC_ADJ_HUE, 0, 90, 45, IDC_ADJ_HUE_LABEL},
    {IDC_ADJ_SATURATION, 0, 100, 50, IDC_ADJ_SATURATION_LABEL},
    {IDC_ADJ_LIGHTNESS, 0, 100, 50, IDC_ADJ_LIGHTNESS_LABEL},
};
const CAdjustPage::SliderSpec kRgbSliders[] = {
    {IDC_ADJ_RED, 0, 81, 41, IDC_ADJ_RED_LABEL},
    {IDC_ADJ_GREEN, 0, 81, 41, IDC_ADJ_GREEN_LABEL},
    {IDC_ADJ_BLUE, 0, 81, 41, IDC_ADJ_BLUE_LABEL},
};

// Formats one integer with the format string loaded from the resource id.
CString FormatId(UINT id, int value) {
  CString text;
  text.Format(LoadResString(id).GetString(), value);
  return text;
}

}  // namespace

// ---- CAdjustPage ----

BEGIN_MESSAGE_MAP(CAdjustPage, CPropertyPage)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

CAdjustPage::CAdjustPage(UINT normalTemplate, UINT compactTemplate, CColorSet* palette, const SliderSpec* specs,
                         int count)
    : CPropertyPage(IsSmallScreen() ? compactTemplate : normalTemplate),
      palette_(palette),
      snapshot_(std::make_shared<const CPattern>()),
      sliderCount_(count) {
  // The compact template is used on small screens. count must not exceed the room in specs_ and
  // sliders_, and the base stays an empty pattern until the page is first activated.
  for (int i = 0; i < count; ++i) specs_[i] = specs[i];
}

// Returns null when the parent is not a CAdjustSheet, and every caller checks for that.
CAdjustSheet* CAdjustPage::Sheet() const { return dynamic_cast<CAdjustSheet*>(GetParent()); }

BOOL CAdjustPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  before_.SubclassDlgItem(IDC_ADJ_BEFORE, this);
  after_.SubclassDlgItem(IDC_ADJ_AFTER, this);
  for (int i = 0; i < sliderCount_; ++i) {
    sliders_[i].SubclassDlgItem(specs_[i].id, this);
    sliders_[i].SetRange(specs_[i].minimum, specs_[i].maximum, FALSE);
    sliders_[i].SetPos(specs_[i].neutral);
  }
  WriteLabels();
  // Reset does nothing until this flag is set.
  initialised_ = true;
  return TRUE;
}

int CAdjustPage::Position(int i) const {
  // Before the slider window exists, the neutral position is returned.
  return sliders_[i].GetSafeHwnd() ? sliders_[i].GetPos() : specs_[i].neutral;
}

void CAdjustPage::SetLabel(int i, const CString& text) { SetDlgItemText(specs_[i].labelId, text); }

void CAdjustPage::WriteLabels() {
  if (!GetSafeHwnd()) return;
  for (int i = 0; i < sliderCount_; ++i) SetLabel(i, LabelText(i, Position(i)));
}

void CAdjustPage::RememberPositions() {
  for (int i = 0; i < sliderCount_; ++i) remembered_[i] = Position(i);
}

BOOL CAdjustPage::OnSetActive() {
  RememberPositions();
  // The base becomes a copy of working_ as the other pages left it, so this page adjusts on top of
  // their results. stepTaken_ is cleared so the next step counts as the first from this base.
  if (CAdjustSheet* sheet = Sheet()) snapshot_ = std::make_shared<const CPattern>(*sheet->GetWorkingPattern());
  stepTaken_ = false;
  return CPropertyPage::OnSetActive();
}

int CAdjustPage::SliderIndex(CWnd* bar) const {
  if (!bar) return -1;
  for (int i = 0; i < sliderCount_; ++i)
    if (sliders_[i].GetSafeHwnd() && bar->GetSafeHwnd() == sliders_[i].GetSafeHwnd()) return i;
  return -1;
}

// Labels follow the thumb on every scroll message, but the design is recomputed only when the
// thumb is released (TB_ENDTRACK), and only for one of this page's sliders.
void CAdjustPage::OnHScroll(UINT code, UINT, CScrollBar* bar) {
  WriteLabels();
  if (code != TB_ENDTRACK) return;
  const int slider = SliderIndex(bar);
  if (slider >= 0) OnSliderReleased(slider);
}

// Sets sliders and labels, then resets working_ to the base, so the adjustment that follows starts
// from the base and not from the previous result.
void CAdjustPage::PutPositionsAndRestart(const int* positions, int count) {
  for (int i = 0; i < count && i < sliderCount_; ++i)
    if (sliders_[i].GetSafeHwnd()) sliders_[i].SetPos(positions[i]);
  WriteLabels();
  if (CAdjustSheet* sheet = Sheet()) sheet->SetWorkingPattern(*snapshot_);
}

// Moves sliders and labels only; the design is not recomputed.
void CAdjustPage::ShowValues(int a, int b, int c) {
  const int values[kMaxSliders] = {a, b, c};
  for (int i = 0; i < sliderCount_; ++i)
    if (sliders_[i].GetSafeHwnd()) sliders_[i].SetPos(values[i]);
  WriteLabels();
}

// Recompute and Restart replace the base for undo and redo. Recompute applies values through the
// page's SetValues, while Restart leaves working_ equal to the base with no adjustment.
void CAdjustPage::Recompute(const std::shared_ptr<const CPattern>& base, const int values[3]) {
  snapshot_ = base;
  SetValues(values[0], values[1], values[2]);
}

void CAdjustPage::Restart(const std::shared_ptr<const CPattern>& base) {
  snapshot_ = base;
  CWaitCursor wait;
  if (CAdjustSheet* sheet = Sheet()) sheet->SetWorkingPattern(*snapshot_);
  FinishAdjustment();
}

void CAdjustPage::Settle(bool stepTaken) {
  RememberPositions();
  stepTaken_ = stepTaken;
}

// Returns whether a step was already taken from the current base, then marks one as taken; the
// first call after activation returns false and later calls return true.
bool CAdjustPage::TakeStep() {
  const bool taken = stepTaken_;
  stepTaken_ = true;
  return taken;
}

void CAdjustPage::FinishAdjustment() {
  if (CAdjustSheet* sheet = Sheet()) sheet->RenderAfter();
  SetModified(TRUE);
}

// Skipped before OnInitDialog. Otherwise it sets the base back to the sheet's initial design and
// the sliders to neutral, but it leaves working_ to the caller.
void CAdjustPage::Reset() {
  if (!initialised_) return;
  if (CAdjustSheet* sheet = Sheet()) snapshot_ = sheet->GetInitialBase();
  stepTaken_ = false;
  for (int i = 0; i < sliderCount_; ++i)
    if (sliders_[i].GetSafeHwnd()) sliders_[i].SetPos(specs_[i].neutral);
  WriteLabels();
  SetModified(FALSE);
}

// ---- CBrightnessContrastPage ----

CBrightnessContrastPage::CBrightnessContrastPage(CColorSet* palette)
    : CAdjustPage(IDD_ADJUST_BC, IDD_ADJUST_BC_SMALL, palette, kBrightnessSliders, 2) {}

CString CBrightnessContrastPage::LabelText(int i, int position) const {
  return i == 0 ? FormatId(IDS_BRIGHTNESS_FORMAT, Brightness(position))
                : FormatId(IDS_CONTRAST_FORMAT, Contrast(position));
}

void CBrightnessContrastPage::OnSliderReleased(int) {
  // The step holds the positions at the previous release as old values and the current ones as new
  // values; -1 fills the third slot, which this page doesn't use.
  const int now[2] = {Position(0), Position(1)};
  if (CAdjustSheet* sheet = Sheet())
    sheet->PushStep(CUndoAdjustStep(0, remembered_[0], remembered_[1], -1, now[0], now[1], -1));
  RememberPositions();
  SetValues(now[0], now[1], -1);
}

void CBrightnessContrastPage::SetValues(int brightness, int contrast, int) {
  CWaitCursor wait;
  const int positions[2] = {brightness, contrast};
  PutPositionsAndRestart(positions, 2);
  if (CAdjustSheet* sheet = Sheet(); sheet && palette_)
    AdjustBrightnessContrast(*sheet->GetWorkingPattern(), *palette_, Brightness(brightness), Contrast(contrast));
  FinishAdjustment();
}

// ---- CHslPage ----

CHslPage::CHslPage(CColorSet* palette) : CAdjustPage(IDD_ADJUST_HSL, IDD_ADJUST_HSL_SMALL, palette, kHslSliders, 3) {}

CString CHslPage::LabelText(int i, int position) const {
  switch (i) {
    case 0: return FormatId(IDS_HUE_FORMAT, Hue(position));
    case 1: return FormatId(IDS_SATURATION_FORMAT, Shift(position));
    default: return FormatId(IDS_LIGHTNESS_FORMAT, Shift(position));
  }
}

void CHslPage::OnSliderReleased(int) {
  const int now[3] = {Position(0), Position(1), Position(2)};
  if (CAdjustSheet* sheet = Sheet())
    sheet->PushStep(CUndoAdjustStep(1, remembered_[0], remembered_[1], remembered_[2], now[0], now[1], now[2]));
  RememberPositions();
  SetValues(now[0], now[1], now[2]);
}

void CHslPage::SetValues(int hue, int saturation, int lightness) {
  CWaitCursor wait;
  const int positions[3] = {hue, saturation, lightness};
  PutPositionsAndRestart(positions, 3);
  if (CAdjustSheet* sheet = Sheet(); sheet && palette_)
    AdjustHsl(*sheet->GetWorkingPattern(), *palette_, Hue(hue), Shift(saturation), Shift(lightness));
  FinishAdjustment();
}

// ---- CRGBPage ----

CRGBPage::CRGBPage(CColorSet* palette)
    : CAdjustPage(IDD_ADJUST_RGB, IDD_ADJUST_RGB_SMALL, palette, kRgbSliders, 3),
      labels_{CColorStatic(0x000060, "Tahoma", 14), CColorStatic(0x006000, "Tahoma", 14),
              CColorStatic(0x600000, "Tahoma", 14)} {}

BOOL CRGBPage::OnInitDialog() {
  // The coloured labels are attached first so SetLabel finds their windows when the base's
  // OnInitDialog writes the labels.
  for (int i = 0; i < 3; ++i) labels_[i].SubclassDlgItem(specs_[i].labelId, this);
  CAdjustPage::OnInitDialog();
  // Reset runs after the sliders exist, because CRGBPage::Reset returns early without them.
  Reset();
  return TRUE;
}

CString CRGBPage::LabelText(int i, int position) const {
  const UINT names[3] = {IDS_SYMBOL_RED, IDS_CHANNEL_GREEN, IDS_SYMBOL_BLUE};
  CString text;
  text.Format("%s %d%%", LoadResString(names[i]).GetString(), PercentOf(position));
  return text;
}

void CRGBPage::SetLabel(int i, const CString& text) {
  if (labels_[i].GetSafeHwnd())
    labels_[i].SetText(text);
  else
    CAdjustPage::SetLabel(i, text);
}

void CRGBPage::Reset() {
  if (!sliders_[0].GetSafeHwnd()) return;
  CAdjustPage::Reset();
}

void CRGBPage::OnSliderReleased(int slider) {
  // The old position is read before RememberPositions overwrites it. On this page a step's three
  // values mean channel, position and unused.
  const int old = remembered_[slider];
  RememberPositions();
  const int now = Position(slider);
  if (CAdjustSheet* sheet = Sheet()) sheet->PushStep(CUndoAdjustStep(2, slider, old, -1, slider, now, -1));
  SetChannel(slider, now, -1);
}

void CRGBPage::SetChannel(int channel, int position, int) {
  // Channels outside 0..2 are ignored. Otherwise working_ is reset to the base and only the given
  // channel is shifted.
  if (channel < 0 || channel > 2) return;
  CWaitCursor wait;
  if (sliders_[channel].GetSafeHwnd()) sliders_[channel].SetPos(position);
  WriteLabels();
  CAdjustSheet* sheet = Sheet();
  if (!sheet) return;
  sheet->SetWorkingPattern(*snapshot_);
  if (palette_) ShiftChannel(*sheet->GetWorkingPattern(), *palette_, channel, ShiftOf(position));
  FinishAdjustment();
}

void CRGBPage::ShowValues(int channel, int position, int) {
  if (channel < 0 || channel > 2) return;
  if (sliders_[channel].GetSafeHwnd()) sliders_[channel].SetPos(position);
  WriteLabels();
}

void CRGBPage::ShiftChannel(CPattern& design, const CColorSet& palette, int channel, float shift) {
  // Each distinct colour index is shifted once and its result cached, so later beads of that
  // colour reuse it.
  CColorIndexMap cache;
  const int rows = static_cast<int>(design.GetRowCount());
  const int columns = static_cast<int>(design.GetColumnCount());
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const CBead* bead = design.GetBeadAt(column, row);
      if (!bead || !bead->IsPresent()) continue;
      const int index = bead->GetColorIndex(design);
      int mapped = cache.Lookup(index);
      if (mapped < 0) {
        const CPaletteColor* color = palette.GetColor(index);
        if (!color) continue;  // a bead without a colour keeps it
        COLORREF packed = color->GetColorref();
        // COLORREF holds red in the low byte, then green, then blue, so channels 0, 1 and 2 select
        // red, green and blue, the same order as the sliders.
        const int shiftBits = 8 * channel;
        const int value = static_cast<int>((packed >> shiftBits) & 0xFF);
        // The byte is scaled to 0..1, shifted, scaled back and clamped to 0..255. For example, 200
        // with a shift of 0.1 gives about 225.5, which is stored as 225.
        const float moved = (static_cast<float>(value) * (1.0f / 255.0f) + shift) * 255.0f;
        const int clamped = moved <= 0.0f ? 0 : moved >= 255.0f ? 255 : static_cast<int>(moved);
        packed = (packed & ~(0xFFu << shiftBits)) | (static_cast<COLORREF>(clamped) << shiftBits);
        // The shifted colour maps to the nearest palette colour, which may be the colour it
        // started from.
        mapped = palette.FindNearestColorref(packed);
        // Without a colour in use the bead keeps its colour.
        if (mapped < 0) mapped = index;
        cache.Insert(index, mapped);
      }
      // A bead is rewritten only when its colour index actually changes.
      if (mapped != index) design.SetBeadColorIndex(column, row, mapped);
    }
  }
}

// ---- CAdjustSheet ----

CAdjustSheet::CAdjustSheet(CTabView& view, UINT captionId, CWnd* parent, UINT startPage)
    : CPropertySheet(captionId, parent, startPage),
      view_(view),
      design_(view.GetPattern()),
      initial_(std::make_shared<CPattern>(*design_)),
      working_(*design_),
      palette_(view.GetColorSet()),
      brightness_(palette_),
      hsl_(palette_),
      rgb_(palette_) {
  // Removes the Apply Now and Help buttons and uses a custom icon, which the destructor destroys.
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_USEHICON;
  m_psh.dwFlags &= ~PSH_HASHELP;
  icon_ = LoadPackIcon(IDI_ADJUST_SHEET, 16, 16);
  m_psh.hIcon = icon_;
  // Page order fixes the indexes used by GetAdjustPage and CUndoAdjustStep::m_page: 0 for
  // brightness/contrast, 1 for HSL, 2 for RGB.
  AddPage(&brightness_);
  AddPage(&hsl_);
  AddPage(&rgb_);
}

CAdjustSheet::~CAdjustSheet() {
  for (int i = 0; i < 3; ++i) {
    // The previews drop the images before the images are deleted.
    GetAdjustPage(i)->GetBeforePreview().SetImage(nullptr);
    GetAdjustPage(i)->GetAfterPreview().SetImage(nullptr);
  }
  delete beforeImage_;
  delete afterImage_;
  if (icon_) ::DestroyIcon(icon_);
}

CAdjustPage* CAdjustSheet::GetAdjustPage(int index) {
  switch (index) {
    case 0: return &brightness_;
    case 1: return &hsl_;
    case 2: return &rgb_;
    default: return nullptr;
  }
}

BOOL CAdjustSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  CWaitCursor wait;
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfHeight = 15;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Arial");
  font_.CreateFontIndirect(&lf);

  CRect client;
  GetClientRect(&client);
  // Fallback row near the bottom edge, used when there is no OK button.
  int top = client.Height() - 30, bottom = client.Height() - 7;
  // On the row of OK and Cancel, wherever this platform puts them.
  if (CWnd* ok = GetDlgItem(IDOK)) {
    CRect r;
    ok->GetWindowRect(&r);
    ScreenToClient(&r);
    top = r.top;
    bottom = r.bottom;
  }
  // The Back to original button is wider in the Russian interface. Undo follows it at a fixed
  // width, and Redo is placed 106 to Undo's right.
  const CRect back(5, top, IsRussianInterface() ? 149 : 105, bottom);
  back_.Create(LoadResString(IDS_BACK_TO_ORIGINAL), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, back, this,
               IDC_ADJ_BACK_TO_ORIGINAL);
  back_.SetFont(&font_);
  const CRect undo(back.right + 20, top, back.right + 114, bottom);
  CRect redo = undo;
  redo.OffsetRect(106, 0);
  const struct {
    CIButton* button;
    CRect rect;
    UINT id;
    UINT bitmap;
  } buttons[] = {{&undo_, undo, IDC_ADJ_UNDO, IDB_UNDO_BUTTON}, {&redo_, redo, IDC_ADJ_REDO, IDB_REDO_BUTTON}};
  for (const auto& b : buttons) {
    b.button->Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, b.rect, this, b.id);
    b.button->SetBitmap(b.bitmap, 16, 15, kBitmapMask);
    b.button->SetIconTextSpacing(-8);
    b.button->SetFont(&font_);
  }
  SetUndoRedoTexts(this, IDC_ADJ_UNDO, IDC_ADJ_REDO);
  FitUndoRedoCaptions();
  UpdateUndoButtons();
  if (ok_.SubclassDlgItem(IDOK, this)) {
    ok_.SetBitmap(IDB_APPLY_BUTTON, 16, 15, kBitmapMask);
    ok_.SetIconTextSpacing(-12);
  }
  // Both previews are drawn once the pages exist. changed_ starts false, so OK leaves the design
  // alone until an adjustment is made.
  RenderPreview(false);
  RenderPreview(true);
  changed_ = false;
  return TRUE;
}

void CAdjustSheet::FitUndoRedoCaptions() {
  // The buttons draw their caption centred in the room right of the
  // picture, overlapping it by the spacing (-8): a caption wider than the
  // button leaves (the Russian ones) would run over the picture and be cut
  // off. Such a button grows to fit, Redo moving with Undo's right edge.
  int shift = 0;
  // With shift 0, an 80-wide caption needs 112; in a 94-wide Undo button the right edge grows by
  // 18, and Redo moves 18 right before its own check.
  for (CIButton* button : {&undo_, &redo_}) {
    if (!button->GetSafeHwnd()) continue;
    CString caption;
    button->GetWindowText(caption);
    caption.Remove('&');
    CClientDC dc(button);
    const int text = dc.GetTextExtent(caption).cx;
    CRect r;
    button->GetWindowRect(&r);
    ScreenToClient(&r);
    r.OffsetRect(shift, 0);
    const int needed = text + 32;
    if (needed > r.Width()) {
      shift += needed - r.Width();
      r.right = r.left + needed;
    }
    button->MoveWindow(&r);
  }
}

SIZE CAdjustSheet::PreviewSize(bool after) {
  // The size is 100 by 100 until the active page and its preview have windows; after that it is
  // the client size of the active page's preview.
  SIZE size{100, 100};
  CPropertyPage* active = GetActivePage();
  for (int i = 0; i < 3; ++i) {
    CAdjustPage* page = GetAdjustPage(i);
    if (page != active || !page->GetSafeHwnd()) continue;
    CExternPatternPreview& preview = after ? page->GetAfterPreview() : page->GetBeforePreview();
    if (!preview.GetSafeHwnd()) continue;
    CRect r;
    preview.GetClientRect(&r);
    size = SIZE{r.Width(), r.Height()};
  }
  return size;
}

bool CAdjustSheet::RenderPreview(bool after) {
  // slot refers to the member itself, so deleting it and assigning to it replaces the sheet's
  // image.
  CImage*& slot = after ? afterImage_ : beforeImage_;
  // The pages let go of the picture before it is deleted.
  for (int i = 0; i < 3; ++i) {
    CAdjustPage* page = GetAdjustPage(i);
    (after ? page->GetAfterPreview() : page->GetBeforePreview()).SetImage(nullptr);
  }
  delete slot;
  slot = nullptr;
  // Without a palette, both previews stay empty and false is returned.
  if (!palette_) return false;
  const SIZE size = PreviewSize(after);
  CClientDC dc(this);
  CBitmap bitmap;
  // The before preview shows initial_ and the after preview shows working_; if rendering fails,
  // the previews stay empty.
  if (!RenderPatternThumbnail(&dc, after ? working_ : *initial_, *palette_, size, 2, bitmap, GetViewBackgroundColor()))
    return false;
  slot = new CImage(static_cast<HBITMAP>(bitmap.GetSafeHandle()));
  bitmap.DeleteObject();
  // All three pages show the same image.
  for (int i = 0; i < 3; ++i) {
    CAdjustPage* page = GetAdjustPage(i);
    (after ? page->GetAfterPreview() : page->GetBeforePreview()).SetImage(slot);
  }
  return true;
}

bool CAdjustSheet::RenderAfter() {
  // Setting changed_ lets OK copy working_ into the design.
  changed_ = true;
  return RenderPreview(true);
}

void CAdjustSheet::PushStep(const CUndoAdjustStep& step) {
  CAdjustPage* page = GetAdjustPage(step.m_page);
  // The record keeps the page's current base and whether an earlier step was already taken from
  // it.
  StepRecord record{step, page ? page->GetBase() : nullptr, page && page->TakeStep()};
  // records_ is cut back to the entries up to the current position before the new one is added,
  // which keeps it indexed like steps_; OnUndo and OnRedo look records up by GetPosition.
  records_.resize(static_cast<size_t>(steps_.GetPosition() + 1));
  steps_.Push(step);
  records_.push_back(std::move(record));
  UpdateUndoButtons();
}

void CAdjustSheet::UpdateUndoButtons() {
  // The owner-drawn buttons paint their enabled look again.
  const struct {
    CIButton* button;
    bool enabled;
  } buttons[] = {{&undo_, steps_.CanUndo()}, {&redo_, steps_.CanRedo()}};
  for (const auto& b : buttons) {
    if (!b.button->GetSafeHwnd()) continue;
    b.button->EnableWindow(b.enabled);
    b.button->Invalidate();
  }
}

CAdjustPage* CAdjustSheet::ShowStepPage(int page) {
  // Activating another page runs its OnSetActive, which retakes the base. The callers then replace
  // that base from the record, so the page switch must happen first.
  if (page != GetActiveIndex()) SetActivePage(page);
  return GetAdjustPage(page);
}

void CAdjustSheet::OnUndo() {
  const int at = steps_.GetPosition();
  CUndoAdjustStep step;
  if (!steps_.Undo(step)) return;
  // at is read before the undo, so it is the index of the step being undone.
  const StepRecord& record = records_[static_cast<size_t>(at)];
  if (CAdjustPage* page = ShowStepPage(step.m_page); page && record.base) {
    // The design before the step: what the step before it made from the
    // same base, or the base itself when the step was the first from it.
    if (record.continues && at > 0)
      page->Recompute(record.base, records_[static_cast<size_t>(at - 1)].step.m_new);
    else
      page->Restart(record.base);
    // The sliders show the values from before the step, and Settle tells the page whether later
    // steps continue from the same base.
    page->ShowValues(step.m_old[0], step.m_old[1], step.m_old[2]);
    page->Settle(record.continues);
  }
  UpdateUndoButtons();
}

void CAdjustSheet::OnRedo() {
  CUndoAdjustStep step;
  if (!steps_.Redo(step)) return;
  // After the redo, the position is the index of the redone step, whose new values are recomputed
  // from its base.
  const StepRecord& record = records_[static_cast<size_t>(steps_.GetPosition())];
  if (CAdjustPage* page = ShowStepPage(step.m_page); page && record.base) {
    page->Recompute(record.base, step.m_new);
    page->Settle(true);
  }
  UpdateUndoButtons();
}

void CAdjustSheet::OnBackToOriginal() {
  // working_ is rebuilt only when something was applied, and changed_ then stays set. Each page's
  // base and sliders go back to the start either way.
  if (changed_) {
    CWaitCursor wait;
    working_ = *initial_;
    RenderAfter();
  }
  brightness_.Reset();
  hsl_.Reset();
  rgb_.Reset();
}

// Copies working_ over the view's design, marks it modified and redraws the view.
void CAdjustSheet::ApplyToDesign() {
  if (!design_) return;
  *design_ = working_;
  design_->SetModified(true);
  view_.OnPatternChanged(true);
  changed_ = true;
}

BOOL CAdjustSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) {
    switch (LOWORD(wParam)) {
      case IDOK:
        // OK applies only after a change, and only when the command carries no control handle or
        // comes from an enabled OK button; the command still goes on to the base handler.
        if (changed_ && (!lParam || ::IsWindowEnabled(reinterpret_cast<HWND>(lParam)))) ApplyToDesign();
        break;
      case IDC_ADJ_BACK_TO_ORIGINAL:
        OnBackToOriginal();
        // The sheet's own buttons are handled here, and returning TRUE keeps the base class from
        // handling them.
        return TRUE;
      case IDC_ADJ_UNDO:
        OnUndo();
        return TRUE;
      case IDC_ADJ_REDO:
        OnRedo();
        return TRUE;
      default:
        break;
    }
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}
