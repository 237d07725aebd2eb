/*
 * Builds the wizard's design into the host's pattern: it installs the palette, checks the bead
 * budget, then builds from the chosen picture or from the parameters alone. After a successful
 * build it resets the edit history, document info and view, and names the result. The optional
 * enableFinish callback gets false on every failure and true once the build succeeds.
 */
#include "dialogs/WizardBuild.h"

#include <memory>

#include "builder/PatternBuilder.h"
#include "core/FrameServices.h"
#include "design/Pattern.h"
#include "dialogs/WizardData.h"
#include "dialogs/WizardHost.h"
#include "image/Image.h"
#include "lang/ids/wizard.h"
#include "lang/ids/file.h"
#include "palette/ColorSet.h"
#include "platform/base/waitcursor.h"

bool BuildWizardDesign(IWizardHost& host, const CWizardData& record, const CColorSet& palette, const CString& nickname,
                       const std::function<void(bool)>& enableFinish) {
  CWaitCursor wait;
  host.SetColorSet(palette, record.m_palettePath);
  CPattern& design = host.GetPattern();
  const unsigned long long budget = host.GetMaxBeadCount();
  // Over the bead limit, the limit's message is the whole story: no build
  // is tried, so no second message blames memory or the build.
  if (!record.m_params.CheckBeadBudget(budget)) {
    if (enableFinish) enableFinish(false);
    return false;
  }
  bool built = false;
  if (record.m_projectType == kProjectFromPicture) {
    std::unique_ptr<CImage> picture;
    // The decoded source picture comes back through picture, so it can be kept even when the build
    // itself fails.
    const BuildFileResult result = BuildPatternFromFile(design, budget, record.m_params, host.GetColorSet(),
                                                        record.m_picturePath.GetString(), &picture,
                                                        host.GetProgressHost());
    // A picture that cannot be loaded leaves built false, so the general build-failed message
    // follows this one.
    if (result == BuildFileResult::kPictureNotLoaded) {
      host.DeleteOriginalPicture();
      CString text = LoadResString(IDS_FAILED_LOAD_IMAGE);
      text += "\n";
      text += record.m_picturePath;
      AppMessageBox(text, kMbIconStop);
    } else {
      // The source picture is installed whenever it decoded with a nonzero width, even if the
      // result is not kBuilt.
      if (picture && picture->GetWidth() > 0) host.SetOriginalPicture(std::move(picture), record.m_picturePath);
      if (result == BuildFileResult::kBuilt) {
        // Symbols are given out only after a successful build, based on how much each color is
        // used in the new pattern.
        host.GetColorSet().AssignSymbolsByUsage(host.GetPattern());
        built = true;
      }
    }
  } else {
    // Any other project type builds without a source picture, and any old one is removed first.
    host.DeleteOriginalPicture();
    built = BuildPattern(design, budget, record.m_params, host.GetColorSet(), nullptr, host.GetProgressHost());
  }
  if (!built) {
    if (enableFinish) enableFinish(false);
    AppMessageBoxId(IDS_WIZ_BUILD_FAILED, kMbIconStop);
    return false;
  }
  // The pattern is fetched again from the host, and the edit history is cleared, before the
  // document info is reset and the view is redrawn.
  CPattern& result = host.GetPattern();
  host.ClearEditHistory();
  result.m_beadEffect = kWizardBuildBeadEffect;
  result.ResetDocumentInfo();
  host.RenderPatternView();
  host.SetZoomMode(1);
  host.ApplyZoomMode();
  host.RepaintNow();
  if (enableFinish) enableFinish(true);
  // These properties and the title are set only after the view has been redrawn.
  result.m_word = kWizardBuildPropertyValue;
  result.m_title = nickname;
  host.FillColorList();
  host.UpdateOriginalControls();
  return true;
}
