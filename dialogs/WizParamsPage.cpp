/*
 * Builds the wizard page that collects a new design's parameters: its size in a chosen unit,
 * whether it is laid out by length or by bead count, the bead size and spacer, the format, the
 * stitch path and its colour, and the colour mode or the blank canvas's fill and border. Edits
 * reach `OnCommand`, which passes each edit-change to `OnFieldChanged`. That keeps width and
 * height in the picture's proportions, refreshes the size status through `UpdateSizeInfo`, and
 * quietly writes the fields into the wizard record through `ReadParameters`. Any text the code
 * sets itself goes through `SetFieldText`, whose `CNotReady` guard clears `m_ready` so the change
 * handlers stay idle. `m_memory` keeps each layout mode's bead-field texts and preset selection,
 * so switching modes restores what that mode last showed. Apply builds the design from the record;
 * after the first Apply, a change to a list posts Apply again. Next only asks the sheet to finish.
 */
#include "dialogs/WizParamsPage.h"

#include <utility>
#include <vector>

#include "controls/BeadSizeCombo.h"
#include "controls/ComboFillers.h"
#include "core/FrameServices.h"
#include "core/PathUtils.h"
#include "core/Registry.h"
#include "core/TextUtils.h"
#include "design/WeaveFormat.h"
#include "dialogs/WizardBuild.h"
#include "dialogs/WizardData.h"
#include "dialogs/WizardHost.h"
#include "image/Image.h"
#include "lang/ids/base.h"
#include "lang/ids/file.h"
#include "lang/ids/shared.h"
#include "lang/ids/shell.h"
#include "lang/ids/wizard.h"
#include "palette/ColorSet.h"
#include "platform/base/waitcursor.h"
#include "settings/AppSettings.h"

namespace {

// Keeps the page's ready flag cleared for the length of a programmatic
// change, so that the change handlers do not run.
class CNotReady {
 public:
  // The guard restores the earlier value, not `true`, so guards can nest. An outer guard saves
  // `true`, an inner one saves `false`; the inner destructor restores `false` and only the outer
  // one turns the flag back on.
  explicit CNotReady(bool& ready) : ready_(ready), was_(ready) { ready_ = false; }
  ~CNotReady() { ready_ = was_; }

 private:
  bool& ready_;
  bool was_;
};

// These are the edit fields whose change refreshes the size status and rewrites the record.
constexpr int kSizeFields[] = {IDC_WIZ_WIDTH, IDC_WIZ_HEIGHT, IDC_WIZ_BEAD_WIDTH, IDC_WIZ_BEAD_HEIGHT, IDC_WIZ_SPACER};

void FillUnitCombo(CComboBox& combo) {
  combo.ResetContent();
  combo.AddString(LoadResString(IDS_UNIT_INCH));
  combo.AddString(LoadResString(IDS_UNIT_CM));
  combo.AddString(LoadResString(IDS_UNIT_MM));
  // The starting unit follows the interface language.
  combo.SetCurSel(IsRussianInterface() ? kUnitCentimetre : kUnitInch);
}

// The picture preview's window inside group 1081.
constexpr UINT kPicturePreviewId = 777;

}  // namespace

BEGIN_MESSAGE_MAP(CWiz_3_SelectPatternParameters, CWizardPage)
ON_BN_CLICKED(IDC_WIZ_APPLY, OnApplyDesign)
ON_CBN_DROPDOWN(IDC_WIZ_UNIT, OnUnitDropDown)
ON_CBN_SELCHANGE(IDC_WIZ_UNIT, OnUnitChanged)
ON_BN_CLICKED(IDC_WIZ_PROPORTIONATE, OnProportionate)
ON_BN_CLICKED(IDC_WIZ_IN_INCHES, OnDesignIn)
ON_BN_CLICKED(IDC_WIZ_IN_BEADS, OnDesignIn)
ON_CBN_SELCHANGE(IDC_WIZ_BEAD_SIZE, OnBeadSizeChanged)
ON_CBN_SELCHANGE(IDC_WIZ_FORMAT, OnListChanged)
ON_CBN_SELCHANGE(IDC_WIZ_MASK, OnMaskChanged)
ON_CBN_SELCHANGE(IDC_WIZ_MASK_COLOR, OnListChanged)
ON_CBN_SELCHANGE(IDC_WIZ_COLOR_MODE, OnListChanged)
END_MESSAGE_MAP()

CWiz_3_SelectPatternParameters::CWiz_3_SelectPatternParameters()
    : CWizardPage(IDD_WIZ_PARAMETERS), m_hint(0xC00000, "Tahoma", 14) {}
CWiz_3_SelectPatternParameters::~CWiz_3_SelectPatternParameters() = default;

// `SetDlgItemText` on an edit sends `EN_CHANGE`, which `OnCommand` would pass to `OnFieldChanged`.
// With the guard, a proportion update cannot set off another one.
void CWiz_3_SelectPatternParameters::SetFieldText(int id, const CString& text) {
  CNotReady off(m_ready);
  SetDlgItemText(id, text);
}

// Collects the raw field texts and the current mode. In Beads mode the bead fields hold counts, so
// the bead size is taken from the Inches-mode texts kept in `m_memory` (index 0 width, 1 height).
// If those do not read as positive numbers, the record's size is used, or 0 when there is no
// record.
CWizParamFields CWiz_3_SelectPatternParameters::CollectFields() const {
  CWizParamFields f;
  GetDlgItemText(IDC_WIZ_WIDTH, f.width);
  GetDlgItemText(IDC_WIZ_HEIGHT, f.height);
  GetDlgItemText(IDC_WIZ_BEAD_WIDTH, f.beadWidth);
  GetDlgItemText(IDC_WIZ_BEAD_HEIGHT, f.beadHeight);
  GetDlgItemText(IDC_WIZ_SPACER, f.spacer);
  // `CB_GETCURSEL` gives -1 when no unit is selected.
  f.unit = static_cast<int>(SendDlgItemMessage(IDC_WIZ_UNIT, CB_GETCURSEL));
  f.designIn = m_memory.GetMode();
  if (f.designIn == kDesignInBeads) {
    // The bead size chosen in Inches mode; the record's when its texts
    // cannot be read.
    const CWizardData* data = GetWizardData();
    if (!ParsePositiveNumber(m_memory.GetText(kDesignInInches, 0), f.keptBeadWidth))
      f.keptBeadWidth = data ? data->m_params.m_beadWidth : 0.0;
    if (!ParsePositiveNumber(m_memory.GetText(kDesignInInches, 1), f.keptBeadHeight))
      f.keptBeadHeight = data ? data->m_params.m_beadHeight : 0.0;
  }
  return f;
}

void CWiz_3_SelectPatternParameters::FillBeadSizeList() {
  FillBeadSizeCombo(*static_cast<CComboBox*>(GetDlgItem(IDC_WIZ_BEAD_SIZE)), GetAppSettings());
}

bool CWiz_3_SelectPatternParameters::ReadSelectedBeadSize(double& width, double& height) const {
  return GetSelectedBeadSize(*static_cast<const CComboBox*>(GetDlgItem(IDC_WIZ_BEAD_SIZE)), GetAppSettings(), width,
                             height);
}

// Without a wizard record, a default-built record supplies the starting values and nothing is
// written back. The bead fields start in decimal mode, which matches the Inches layout the texts
// below are written for.
BOOL CWiz_3_SelectPatternParameters::OnInitDialog() {
  CWizardPage::OnInitDialog();
  CWizardData* data = GetWizardData();
  CWizardData defaults;
  const CWizardData& record = data ? *data : defaults;
  m_apply.SubclassDlgItem(IDC_WIZ_APPLY, this);
  m_hint.SubclassDlgItem(IDC_WIZ_HINT, this);
  m_format.SubclassDlgItem(IDC_WIZ_FORMAT, this);
  m_mask.SubclassDlgItem(IDC_WIZ_MASK, this);
  m_colorMode.SubclassDlgItem(IDC_WIZ_COLOR_MODE, this);
  m_width.SubclassDlgItem(IDC_WIZ_WIDTH, this);
  m_height.SubclassDlgItem(IDC_WIZ_HEIGHT, this);
  m_spacer.SubclassDlgItem(IDC_WIZ_SPACER, this);
  m_maskColor.SubclassDlgItem(IDC_WIZ_MASK_COLOR, this);
  m_fill.SubclassDlgItem(IDC_WIZ_FILL_COLOR, this);
  m_border.SubclassDlgItem(IDC_WIZ_BORDER_COLOR, this);
  SetBeadFieldsDecimal(true);

  // 1-2: unit and size.
  auto* unit = static_cast<CComboBox*>(GetDlgItem(IDC_WIZ_UNIT));
  FillUnitCombo(*unit);
  const int u = unit->GetCurSel();
  SetFieldText(IDC_WIZ_WIDTH, FormatFieldValue(InchesToFieldUnits(record.m_params.m_width, u)));
  SetFieldText(IDC_WIZ_HEIGHT, FormatFieldValue(InchesToFieldUnits(record.m_params.m_height, u)));
  // 3: design-in mode.
  CheckRadioButton(IDC_WIZ_IN_INCHES, IDC_WIZ_IN_BEADS, record.m_designIn != 0 ? IDC_WIZ_IN_BEADS : IDC_WIZ_IN_INCHES);
  // 4: bead sizes. The list shows the preset the bead fields hold (none
  // for a size of the user's own); a record that never had a size chosen
  // starts with the list's first choice and its size.
  FillBeadSizeList();
  double beadWidth = record.m_params.m_beadWidth, beadHeight = record.m_params.m_beadHeight;
  {
    std::vector<std::pair<double, double>> presets;
    for (const CBeadSize& b : GetAppSettings().m_beadSizes) presets.emplace_back(b.width, b.height);
    // The selection `FillBeadSizeCombo` left is the fallback for a record that never had a size
    // chosen.
    const int fallback = static_cast<int>(SendDlgItemMessage(IDC_WIZ_BEAD_SIZE, CB_GETCURSEL));
    const CBeadSizeChoice choice = ChooseStartBeadSize(presets, beadWidth, beadHeight, fallback);
    // When a preset is taken, the record gets its size too, so the record and the fields agree
    // from the start.
    if (choice.takePreset) {
      beadWidth = presets[static_cast<size_t>(choice.index)].first;
      beadHeight = presets[static_cast<size_t>(choice.index)].second;
      if (data) {
        data->m_params.m_beadWidth = beadWidth;
        data->m_params.m_beadHeight = beadHeight;
      }
    }
    // A negative index clears the combo's selection, which is how "a size of the user's own"
    // shows.
    SendDlgItemMessage(IDC_WIZ_BEAD_SIZE, CB_SETCURSEL, static_cast<WPARAM>(choice.index));
  }
  // 5: bead fields (the Inches texts) and spacer.
  SetFieldText(IDC_WIZ_BEAD_WIDTH, FormatFieldValue(beadWidth));
  SetFieldText(IDC_WIZ_BEAD_HEIGHT, FormatFieldValue(beadHeight));
  SetFieldText(IDC_WIZ_SPACER, FormatFieldValue(record.m_params.m_spacer));
  // 6: the lists.
  FillFormatCombo(m_formatImages, m_format, record.m_params.m_format);
  FillColorModeCombo(m_colorModeImages, m_colorMode, record.m_params.m_colorMode);
  m_maskImages.DeleteImageList();
  m_maskImages.Create(147, 16, 3, RGB(192, 192, 192));
  FillStitchPathCombo(m_maskImages, m_mask, record.m_params.m_stitchPath);
  FillColorLists();
  SendDlgItemMessage(IDC_WIZ_MASK_COLOR, CB_SETCURSEL, static_cast<WPARAM>(record.m_params.m_pathColor));
  m_apply.SetBitmap(IDB_APPLY_BUTTON, 16, 15, RGB(192, 192, 192));
  // 7: the per-mode memory, the mask colour, ready.
  m_memory.Bind(kDesignInInches);
  if (record.m_designIn != 0) ApplyDesignInMode(kDesignInBeads);
  else ApplyDesignInMode(kDesignInInches);
  // The mask colour list is usable only when the stitch path item's data is non-zero.
  GetDlgItem(IDC_WIZ_MASK_COLOR)->EnableWindow(GetComboSelData(m_mask) != 0 ? TRUE : FALSE);
  m_ready = true;
  UpdateSizeInfo();
  return TRUE;
}

// The three colour lists come from the sheet's wizard palette. `OnSetActive` calls this again
// because the palette page may have changed that palette. With no sheet, the lists are given a
// null set.
void CWiz_3_SelectPatternParameters::FillColorLists() {
  CWizardSheet* sheet = GetSheet();
  CColorSet* palette = sheet ? sheet->GetWizardPalette() : nullptr;
  m_maskColor.FillAllColors(palette, true);
  m_fill.SetColorSet(palette);
  m_fill.Fill();
  m_border.SetColorSet(palette);
  m_border.Fill();
}

// Two `CNumEdit` objects exist for each bead field, and only one may hold the window at a time.
// MFC attaches a window to a single `CWnd` object, so the other one is unsubclassed before the
// wanted one subclasses the control.
void CWiz_3_SelectPatternParameters::SetBeadFieldsDecimal(bool decimal) {
  constexpr int kIds[2] = {IDC_WIZ_BEAD_WIDTH, IDC_WIZ_BEAD_HEIGHT};
  for (int i = 0; i < 2; ++i) {
    CNumEdit& wanted = decimal ? m_beadSizes[i] : m_beadCounts[i];
    CNumEdit& other = decimal ? m_beadCounts[i] : m_beadSizes[i];
    if (other.GetSafeHwnd()) other.UnsubclassWindow();
    if (!wanted.GetSafeHwnd()) wanted.SubclassDlgItem(kIds[i], this);
  }
}

// The preview window is created on first use, inset inside the picture group's rectangle. A failed
// image load empties `m_previewPath`, so the next show tries the file again.
void CWiz_3_SelectPatternParameters::ShowPicturePreview(bool show) {
  if (!show) {
    if (m_preview.GetSafeHwnd()) m_preview.ShowWindow(SW_HIDE);
    return;
  }
  const CWizardData* data = GetWizardData();
  CWnd* group = GetDlgItem(IDC_WIZ_PICTURE_GROUP);
  if (!data || !group) return;
  if (!m_preview.GetSafeHwnd()) {
    CRect rect;
    group->GetWindowRect(&rect);
    ScreenToClient(&rect);
    rect.top += 20;
    rect.bottom -= 4;
    rect.left += 8;
    rect.right -= 2;
    if (!m_preview.Create("", WS_CHILD, rect, this, kPicturePreviewId)) return;
  }
  // The picture is read again only when another one was chosen.
  if (m_previewPath.CompareNoCase(data->m_picturePath) != 0 || !m_preview.GetImage()) {
    CWaitCursor wait;
    m_previewPath = data->m_picturePath;
    if (!m_preview.LoadImage(m_previewPath)) m_previewPath.Empty();
  }
  m_preview.ShowWindow(SW_SHOW);
}

// On a real mode change, the current bead texts and preset selection go to `m_memory.Switch`. It
// hands back, in the same variables, what the new mode last held, and these are then shown with
// the handlers off. The labels, visibility and read-only state below are set on every call.
void CWiz_3_SelectPatternParameters::ApplyDesignInMode(int mode) {
  if (mode != m_memory.GetMode()) {
    CString width, height;
    GetDlgItemText(IDC_WIZ_BEAD_WIDTH, width);
    GetDlgItemText(IDC_WIZ_BEAD_HEIGHT, height);
    int selection = static_cast<int>(SendDlgItemMessage(IDC_WIZ_BEAD_SIZE, CB_GETCURSEL));
    m_memory.Switch(mode, width, height, selection);
    SetFieldText(IDC_WIZ_BEAD_WIDTH, width);
    SetFieldText(IDC_WIZ_BEAD_HEIGHT, height);
    CNotReady off(m_ready);
    SendDlgItemMessage(IDC_WIZ_BEAD_SIZE, CB_SETCURSEL, static_cast<WPARAM>(selection));
  }
  const bool beads = m_memory.GetMode() == kDesignInBeads;
  SetBeadFieldsDecimal(!beads);
  SetDlgItemText(IDC_WIZ_COUNT_LABEL, LoadResString(beads ? IDS_WIZ_SIZE_LABEL : IDS_WIZ_BEADS_NUMBER));
  // Each bead field says what it holds: inches, or a count of beads.
  const CString inches = LoadResString(IDS_UNIT_INCH);
  SetDlgItemText(IDC_WIZ_ACROSS_UNIT, beads ? LoadResString(IDS_WIZ_UNIT_BEADS) : inches);
  SetDlgItemText(IDC_WIZ_DOWN_UNIT, beads ? LoadResString(IDS_WIZ_UNIT_BEADS) : inches);
  SetDlgItemText(IDC_WIZ_SPACER_UNIT, inches);
  GetDlgItem(IDC_WIZ_BEAD_SIZE)->ShowWindow(beads ? SW_HIDE : SW_SHOW);
  GetDlgItem(IDC_WIZ_BEAD_SIZE_LABEL)->ShowWindow(beads ? SW_HIDE : SW_SHOW);
  // In Beads mode the size follows from the counts and the kept bead size.
  m_width.SetReadOnly(beads ? TRUE : FALSE);
  m_height.SetReadOnly(beads ? TRUE : FALSE);
}

// A picture project shows the colour-mode controls and the hint; a blank canvas shows the fill and
// border controls instead. The group caption names which it is.
void CWiz_3_SelectPatternParameters::ShowPictureGroup(bool pictureProject) {
  const int picture = pictureProject ? SW_SHOW : SW_HIDE;
  const int blank = pictureProject ? SW_HIDE : SW_SHOW;
  GetDlgItem(IDC_WIZ_COLOR_MODE_GROUP)->ShowWindow(picture);
  GetDlgItem(IDC_WIZ_COLOR_MODE)->ShowWindow(picture);
  GetDlgItem(IDC_WIZ_HINT)->ShowWindow(picture);
  GetDlgItem(IDC_WIZ_FILL_COLOR)->ShowWindow(blank);
  GetDlgItem(IDC_WIZ_BORDER)->ShowWindow(blank);
  GetDlgItem(IDC_WIZ_BORDER_COLOR)->ShowWindow(blank);
  SetDlgItemText(IDC_WIZ_PICTURE_GROUP, LoadResString(pictureProject ? IDS_WIZ_ORIGINAL_GROUP : IDS_WIZ_BLANK_GROUP));
}

// Runs on each visit because the earlier pages may have changed the project type, the palette or
// the picture. Finish stays disabled and `m_built` is reset, so list changes do not rebuild until
// Apply is pressed again on this visit.
BOOL CWiz_3_SelectPatternParameters::OnSetActive() {
  const BOOL result = CWizardPage::OnSetActive();
  CWizardData* data = GetWizardData();
  // With no wizard record, the page is laid out as a picture project.
  const bool picture = !data || data->m_projectType == kProjectFromPicture;
  FillColorLists();
  if (data) SendDlgItemMessage(IDC_WIZ_MASK_COLOR, CB_SETCURSEL, static_cast<WPARAM>(data->m_params.m_pathColor));
  ShowPictureGroup(picture);
  CWnd* proportionate = GetDlgItem(IDC_WIZ_PROPORTIONATE);
  if (!picture) {
    CheckDlgButton(IDC_WIZ_PROPORTIONATE, BST_UNCHECKED);
    proportionate->EnableWindow(FALSE);
    ShowPicturePreview(false);
    // The record's colours when the palette has them. The fill then has no
    // selection (Apply asks for one); the border takes the palette's
    // nearest, so a ticked box always has its colour (the starter palette's
    // black is not the record's pure black), and without a border the list
    // still offers the colour nearest black, so ticking the box draws one.
    CWizardSheet* sheet = GetSheet();
    const CColorSet* palette = sheet ? sheet->GetWizardPalette() : nullptr;
    m_fill.SetCurSel(-1);
    m_border.SetCurSel(-1);
    // The first palette entry whose colour equals the record's exactly is selected; later equal
    // entries are skipped.
    for (int i = 0; data && palette && i < palette->GetCount(); ++i) {
      const int rgb = static_cast<int>(palette->GetItem(i).GetColorref());
      if (rgb == data->m_blankColor && m_fill.GetCurSel() < 0) m_fill.SetCurSel(i);
      if (rgb == data->m_borderColor && m_border.GetCurSel() < 0) m_border.SetCurSel(i);
    }
    // A record without a border (-1) looks for the colour nearest black (0). If even that finds
    // nothing, the first entry is taken when the list has one.
    const COLORREF borderWanted = data && data->m_borderColor != -1 ? static_cast<COLORREF>(data->m_borderColor) : 0;
    if (m_border.GetCurSel() < 0 && m_border.SelectColor(borderWanted) < 0 && m_border.GetCount() > 0)
      m_border.SetCurSel(0);
    const bool border = data && data->m_borderColor != -1 && m_border.GetCurSel() >= 0;
    CheckDlgButton(IDC_WIZ_BORDER, border ? BST_CHECKED : BST_UNCHECKED);
  } else {
    CheckDlgButton(IDC_WIZ_PROPORTIONATE, data && data->m_proportionate ? BST_CHECKED : BST_UNCHECKED);
    proportionate->EnableWindow(TRUE);
    ShowPicturePreview(true);
    CString nickname;
    GetDlgItemText(IDC_WIZ_NICKNAME, nickname);
    // The nickname defaults to the picture's title only when the field is empty, so text the user
    // typed is kept.
    if (data && nickname.IsEmpty()) SetFieldText(IDC_WIZ_NICKNAME, GetPathTitle(data->m_picturePath));
    // The click is posted rather than handled here, so `OnProportionate` runs after activation
    // finishes. If the box is unticked, it does nothing.
    PostMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_PROPORTIONATE, BN_CLICKED),
                reinterpret_cast<LPARAM>(proportionate->GetSafeHwnd()));
  }
  SetFinishText();
  if (CWizardSheet* sheet = GetSheet()) sheet->EnableFinish(false);
  m_built = false;
  m_lastBuildOk = false;
  return result;
}

BOOL CWiz_3_SelectPatternParameters::OnKillActive() {
  // Finish is enabled again for the other pages when this one is left.
  if (CWizardSheet* sheet = GetSheet()) sheet->EnableFinish(true);
  return CWizardPage::OnKillActive();
}

// The sheet is asked to finish by a posted message; returning -1 keeps the wizard from moving to
// another page.
LRESULT CWiz_3_SelectPatternParameters::OnWizardNext() {
  if (CWizardSheet* sheet = GetSheet()) sheet->PostMessage(GetFinishOkMessage());
  return -1;
}

BOOL CWiz_3_SelectPatternParameters::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Every edit change passes here while the page is ready; the base class still routes the command
  // afterwards.
  if (HIWORD(wParam) == EN_CHANGE && m_ready) OnFieldChanged(LOWORD(wParam));
  return CWizardPage::OnCommand(wParam, lParam);
}

// With the proportion box ticked, an edit of width or height recomputes the other from the
// picture's width and height in the record. Any of the size fields then refreshes the status and
// writes the record without error messages.
void CWiz_3_SelectPatternParameters::OnFieldChanged(int id) {
  const CWizardData* data = GetWizardData();
  if (data && IsDlgButtonChecked(IDC_WIZ_PROPORTIONATE) && (id == IDC_WIZ_WIDTH || id == IDC_WIZ_HEIGHT)) {
    CWizParamFields fields = CollectFields();
    if (ApplyProportions(fields, data->m_pictureWidth, data->m_pictureHeight, id == IDC_WIZ_WIDTH)) {
      if (id == IDC_WIZ_WIDTH) SetFieldText(IDC_WIZ_HEIGHT, fields.height);
      else SetFieldText(IDC_WIZ_WIDTH, fields.width);
    }
  }
  for (int field : kSizeFields) {
    if (field == id) {
      UpdateSizeInfo();
      ReadParameters(false);
      break;
    }
  }
}

// The Inches radio button's text is renamed to the chosen unit. A spacer reset from
// `ComputeSizeInfo` is applied even when the computation fails. On failure the method returns
// false and leaves the other fields and the status as they were.
bool CWiz_3_SelectPatternParameters::UpdateSizeInfo() {
  CWizParamFields fields = CollectFields();
  // The choice of a size in lengths names the unit chosen above.
  const UINT designIn = fields.unit == kUnitCentimetre   ? IDS_WIZ_DESIGN_IN_CM
                        : fields.unit == kUnitMillimetre ? IDS_WIZ_DESIGN_IN_MM
                                                         : IDS_WIZ_DESIGN_IN_INCHES;
  SetDlgItemText(IDC_WIZ_IN_INCHES, LoadResString(designIn));
  CWizSizeInfo info;
  const bool ok = ComputeSizeInfo(fields, info, GetWizardData());
  if (info.spacerReset) SetFieldText(IDC_WIZ_SPACER, CString("0.00000"));
  if (!ok) return false;
  // In Beads mode the size follows from the counts, so the computed inches are written back in the
  // chosen unit.
  if (fields.designIn == kDesignInBeads) {
    SetFieldText(IDC_WIZ_WIDTH, FormatFieldValue(InchesToFieldUnits(info.width, fields.unit)));
    SetFieldText(IDC_WIZ_HEIGHT, FormatFieldValue(InchesToFieldUnits(info.height, fields.unit)));
  }
  // The real size in the unit chosen above, saying which.
  const UINT unitName = fields.unit == kUnitCentimetre   ? IDS_UNIT_CM
                        : fields.unit == kUnitMillimetre ? IDS_UNIT_MM
                                                         : IDS_UNIT_INCH;
  const CString unit = LoadResString(unitName);
  CString status;
  status.Format(LoadResString(IDS_WIZ_SIZE_STATUS), InchesToFieldUnits(info.actualWidth, fields.unit),
                unit.GetString(), static_cast<int>(info.columns), InchesToFieldUnits(info.actualHeight, fields.unit),
                unit.GetString(), static_cast<int>(info.rows));
  if (IWizardHost* host = GetHost()) host->SetStatusText(status);
  // In Beads mode the field holds the bead size kept, in inches: it says so.
  SetFieldText(IDC_WIZ_COUNT_TEXT, fields.designIn == kDesignInBeads
                                       ? info.countText + " " + LoadResString(IDS_UNIT_INCH)
                                       : info.countText);
  return true;
}

// Writes the fields into the wizard record. With `showErrors` false, a failure is silent and the
// focus stays put, which suits the per-keystroke call in `OnFieldChanged`. `ReadSizeParameters`
// returns 0 on success, or the id of the message to show and sets the field to focus.
bool CWiz_3_SelectPatternParameters::ReadParameters(bool showErrors) {
  CWizardData* data = GetWizardData();
  if (!data) return false;
  auto fail = [&](UINT message, int focus) {
    if (showErrors) {
      ShowStop(message);
      if (CWnd* field = GetDlgItem(focus)) GotoDlgCtrl(field);
    }
    return false;
  };
  int focus = 0;
  if (const UINT message = ReadSizeParameters(CollectFields(), *data, focus)) return fail(message, focus);
  const bool blank = data->m_projectType == kProjectBlankCanvas;
  COLORREF fillColor = 0;
  if (blank) {
    // A blank canvas must have a fill colour selected; a picture project skips this check.
    if (m_fill.GetCurSel() < 0) return fail(IDS_WIZ_NO_FILL_COLOR, IDC_WIZ_FILL_COLOR);
    fillColor = m_fill.GetSelectedColor();
  }
  data->m_params.m_format = static_cast<int>(GetComboSelData(m_format));
  data->m_params.m_stitchPath = static_cast<int>(GetComboSelData(m_mask));
  const int pathColor = static_cast<int>(SendDlgItemMessage(IDC_WIZ_MASK_COLOR, CB_GETCURSEL));
  // With no mask colour selected, 0 is stored.
  data->m_params.m_pathColor = pathColor < 0 ? 0 : pathColor;
  data->m_params.m_lastByte = 1;
  data->m_params.m_blank = blank ? 1 : 0;
  if (blank) {
    CAppSettings& settings = GetAppSettings();
    data->m_blankColor = static_cast<int>(fillColor);
    settings.m_blankColor = fillColor;
    // -1 means no border. It is stored both in the record and in the application settings, which
    // keep the last blank-canvas colours.
    int borderColor = -1;
    if (IsDlgButtonChecked(IDC_WIZ_BORDER) && m_border.GetCurSel() >= 0)
      borderColor = static_cast<int>(m_border.GetSelectedColor());
    settings.m_borderColor = static_cast<COLORREF>(borderColor);
    data->m_borderColor = borderColor;
  }
  data->m_proportionate = IsDlgButtonChecked(IDC_WIZ_PROPORTIONATE) ? 1 : 0;
  data->m_rulerUnit = static_cast<int>(SendDlgItemMessage(IDC_WIZ_UNIT, CB_GETCURSEL));
  const int mode = m_colorMode.GetCurSel();
  // With no colour mode selected, exact colours are used.
  data->m_params.m_colorMode = mode < 0 ? kColorModeExact : ColorModeFromComboPosition(mode);
  return true;
}

void CWiz_3_SelectPatternParameters::OnUnitDropDown() {
  // The unit shown before the change is remembered, so `OnUnitChanged` knows which unit the field
  // texts are in.
  m_droppedUnit = static_cast<int>(SendDlgItemMessage(IDC_WIZ_UNIT, CB_GETCURSEL));
}

void CWiz_3_SelectPatternParameters::OnUnitChanged() {
  const int now = static_cast<int>(SendDlgItemMessage(IDC_WIZ_UNIT, CB_GETCURSEL));
  // Nothing is converted while the page is not ready, when the unit did not change, or when either
  // unit is not one the fields support.
  if (!m_ready || now == m_droppedUnit || !IsValidFieldUnit(now) || !IsValidFieldUnit(m_droppedUnit)) return;
  CWizParamFields fields = CollectFields();
  if (ConvertSizeUnits(fields, m_droppedUnit, now)) {
    SetFieldText(IDC_WIZ_WIDTH, fields.width);
    SetFieldText(IDC_WIZ_HEIGHT, fields.height);
    // The fields are now in this unit, whichever way the next change comes.
    m_droppedUnit = now;
  }
  // The status bar's size follows the unit.
  UpdateSizeInfo();
}

// When the box is ticked, height follows width if the width field has text; otherwise width
// follows height. Unticking changes nothing.
void CWiz_3_SelectPatternParameters::OnProportionate() {
  const CWizardData* data = GetWizardData();
  if (!data || !IsDlgButtonChecked(IDC_WIZ_PROPORTIONATE)) return;
  CWizParamFields fields = CollectFields();
  const bool fromWidth = !fields.width.IsEmpty();
  if (ApplyProportions(fields, data->m_pictureWidth, data->m_pictureHeight, fromWidth)) {
    if (fromWidth) SetFieldText(IDC_WIZ_HEIGHT, fields.height);
    else SetFieldText(IDC_WIZ_WIDTH, fields.width);
  }
  UpdateSizeInfo();
}

void CWiz_3_SelectPatternParameters::OnDesignIn() {
  const int mode = IsDlgButtonChecked(IDC_WIZ_IN_BEADS) ? kDesignInBeads : kDesignInInches;
  if (mode == m_memory.GetMode()) return;
  ApplyDesignInMode(mode);
  UpdateSizeInfo();
}

// Only after an Apply on this visit. The click is posted so the list change finishes before the
// rebuild.
void CWiz_3_SelectPatternParameters::PostApply() {
  if (m_built) PostMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_APPLY, BN_CLICKED), 0);
}

void CWiz_3_SelectPatternParameters::OnBeadSizeChanged() {
  if (!m_ready) return;
  double width = 0, height = 0;
  // A selection that does not give a preset size leaves the record and the fields as they are, but
  // Apply is still posted.
  if (ReadSelectedBeadSize(width, height)) {
    if (CWizardData* data = GetWizardData()) {
      data->m_params.m_beadWidth = width;
      data->m_params.m_beadHeight = height;
    }
    SetFieldText(IDC_WIZ_BEAD_WIDTH, FormatFieldValue(width));
    SetFieldText(IDC_WIZ_BEAD_HEIGHT, FormatFieldValue(height));
    UpdateSizeInfo();
  }
  PostApply();
}

void CWiz_3_SelectPatternParameters::OnListChanged() {
  if (m_ready) PostApply();
}

void CWiz_3_SelectPatternParameters::OnMaskChanged() {
  if (!m_ready) return;
  GetDlgItem(IDC_WIZ_MASK_COLOR)->EnableWindow(GetComboSelData(m_mask) != 0 ? TRUE : FALSE);
  PostApply();
}

// A nickname that is blank stops the build before anything is read. `ReadParameters(true)` shows
// its own message and focuses the field at fault. The build callback lets `BuildWizardDesign` turn
// Finish on or off.
void CWiz_3_SelectPatternParameters::OnApplyDesign() {
  CString nickname;
  GetDlgItemText(IDC_WIZ_NICKNAME, nickname);
  if (IsBlankString(nickname)) {
    ShowStop(IDS_WIZ_WRONG_NICKNAME);
    GotoDlgCtrl(GetDlgItem(IDC_WIZ_NICKNAME));
    return;
  }
  if (!ReadParameters(true)) return;
  CWizardSheet* sheet = GetSheet();
  IWizardHost* host = GetHost();
  const CColorSet* palette = sheet ? sheet->GetWizardPalette() : nullptr;
  const CWizardData* data = GetWizardData();
  if (host && palette && data) {
    m_lastBuildOk = BuildWizardDesign(*host, *data, *palette, nickname, [sheet](bool enable) {
      if (sheet) sheet->EnableFinish(enable);
    });
  } else {
    m_lastBuildOk = false;
    if (sheet) sheet->EnableFinish(false);
    ShowStop(IDS_WIZ_BUILD_FAILED);
  }
  // This is set even when the build failed, so later list changes retry Apply.
  m_built = true;
}
