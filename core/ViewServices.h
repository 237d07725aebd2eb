// A service of the design view for the levels below it, not a window: the
// design thumbnail renderer of the previews in controls/ (level 7), which
// draw designs with the view's renderer (level 8). The application installs
// it at start-up (InstallViewHooks, view/ViewHooks.h); the hook stays here
// because the renderer lives above the controls that call it. Without it
// the accessor answers false.
#pragma once

#include <functional>

#include "platform/base.h"

class CBitmap;
class CColorSet;
class CDC;
class CPattern;

// Renders a design with a palette as a thumbnail of the target size: at the
// largest integer factor from startFactor down that keeps the rendering
// within 2048 x 2048 pixels, then area-averaged to the target size, over the
// background colour. The design view's renderer is installed; without it
// the answer is false.
using PatternThumbnailRenderer = std::function<bool(CDC* dc, CPattern& design, CColorSet& palette, SIZE size,
                                                    int startFactor, CBitmap& out, COLORREF background)>;
void SetPatternThumbnailRenderer(PatternThumbnailRenderer renderer);
bool RenderPatternThumbnail(CDC* dc, CPattern& design, CColorSet& palette, SIZE size, int startFactor, CBitmap& out,
                            COLORREF background);
