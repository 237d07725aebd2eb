// What the application hands the PDF export.
#pragma once

#include "pdf/PdfExport.h"

class CTabView;
class CWnd;
class IProgressHost;

// The design view's thumbnail renderer as the renderer of the charts'
// pictures, against the printer's context or else the window's (the design
// view; null: the desktop's).
PdfPatternRenderer ChartPictureRenderer(CWnd* view);
// The export's inputs for the view's design: that renderer, the view's
// fitting of the picture (when the view shows a rendered design) and the
// progress host.
CPdfExportInputs MakePdfExportInputs(CTabView& view, IProgressHost* progress);
