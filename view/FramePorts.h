// What the main window (app/, level 9) hands the windows of this level when
// it creates them. Nothing here is a global: the main frame passes each port
// to the window that needs it (as it passes IProgressHost to the design view
// and IWizardHost to the new-design wizard), and tests pass their own.
//
// - IFrameServices: the design view's file operations (CTabView::
//   SetFrameServices): the recent designs list, the temporary files, the
//   undo folder and the progress of reading a picture.
// - IPaneFitter: the splitter of the design view and the control pane; the
//   pane (CCtrlPane::SetPaneFitter) fits it once it is laid out, the
//   horizontal ruler's corner button (CRulerBar::Create) refits it.
//
// The rest the windows need they get from their creator directly: the
// dialogs over the design are handed the design view (CTabView), the tool
// windows find the control pane through the view's IViewToolSource, the
// properties sheet's PDF export button is handed its command. No window of
// this level reaches the main frame any other way.
#pragma once

#include "core/Progress.h"
#include "platform/base.h"

class CCommonUndo;
class CRecentFiles;

// What the design view's file operations use of the main window.
class IFrameServices {
 public:
  // The recent designs (an opened or saved design is added, one that fails
  // to read is removed); null for none.
  virtual CRecentFiles* GetRecentDesigns() = 0;
  // A file to delete when the main window closes (the picture unpacked
  // from an opened design).
  virtual void AddTempFile(const char* path) = 0;
  // The undo folder, emptied when another design is opened; null for none.
  virtual CCommonUndo* GetUndoFolder() = 0;
  // Where reading a picture or a design shows its progress; null: nowhere.
  virtual IProgress* GetReadProgress() = 0;

 protected:
  ~IFrameServices() = default;
};

// The splitter of the design view and the control pane.
class IPaneFitter {
 public:
  // The left column to its fitted width (the pane keeps its ideal width),
  // laid out once / twice.
  virtual void FitPanes() = 0;
  virtual void RefitPanes() = 0;

 protected:
  ~IPaneFitter() = default;
};
