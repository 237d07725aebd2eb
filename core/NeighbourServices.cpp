// The hooks through which the design view and the dialogs serve the lower
// levels.
#include "core/DialogServices.h"
#include "core/FileUtils.h"
#include "core/Registry.h"
#include "core/TextUtils.h"
#include "core/ViewServices.h"

namespace {
SelectColumnsDialog& ColumnsDialog() {
  // Empty until SetSelectColumnsDialog installs a dialog.
  static SelectColumnsDialog dialog;
  return dialog;
}
}  // namespace

void SetSelectColumnsDialog(SelectColumnsDialog dialog) { ColumnsDialog() = std::move(dialog); }

bool RunSelectColumnsDialog(CColumnLayout& columns, CColumnListOptions& options, CWnd* parent) {
  // With no dialog installed the call answers false without running anything.
  if (!ColumnsDialog()) return false;
  return ColumnsDialog()(columns, options, parent);
}

void GetBuildDateText(CString& out) {
  // __DATE__ is the month abbreviation, the day padded with a space to two characters, and the
  // year.
  out = __DATE__;
  out.Replace("  ", " ");  // the compiler pads single-digit days
  // Localization is applied only after the spacing is normalized.
  if (IsRussianInterface()) LocalizeBuildDate(out);
}

namespace {
PatternThumbnailRenderer& ThumbnailRenderer() {
  // Empty until SetPatternThumbnailRenderer installs the view's renderer.
  static PatternThumbnailRenderer renderer;
  return renderer;
}
}  // namespace

void SetPatternThumbnailRenderer(PatternThumbnailRenderer renderer) { ThumbnailRenderer() = std::move(renderer); }

bool RenderPatternThumbnail(CDC* dc, CPattern& design, CColorSet& palette, SIZE size, int startFactor, CBitmap& out,
                            COLORREF background) {
  // With no renderer installed the bitmap is left untouched and the answer is false.
  if (!ThumbnailRenderer()) return false;
  return ThumbnailRenderer()(dc, design, palette, size, startFactor, out, background);
}
