// CBaseBeadSelectorDlg: the base of the modeless dialogs that pick beads of
// the design with their own tools while they float beside the design view.
// It owns the tool row (single bead, line, rectangle, filled rectangle,
// ellipse, filled ellipse, same-colour block, block outline), the optional
// line-direction box, the Undo and Redo buttons and a private history of
// what was done to the design while it is open. The view hands it its
// pointer events; it passes them to the mouse tool of the pressed button
// (CBeadSelectorTool), which turns them into bead sets and gives each set to
// one of five operations of the concrete dialog.
#pragma once

#include <memory>
#include <vector>

#include "controls/Buttons.h"
#include "design/Pattern.h"
#include "design/PatternUndo.h"
#include "platform/gdi.h"
#include "platform/wnd.h"
#include "view/RubberBand.h"
#include "view/ToolDialogs.h"

class CTabView;
class CIndexList;
class CBaseBeadSelectorDlg;

// A tool of the selector's row as the view's mouse tool: left presses,
// moves with the left button held and releases over beads select beads,
// which it hands to the window's operations.
class CBeadSelectorTool : public IViewMouseTool {
 public:
  CBeadSelectorTool(CBaseBeadSelectorDlg& window, CPattern& design) : m_window(window), m_design(design) {}
  // Takes every left press over a bead.
  bool PointerDown(const CViewPointer& pointer) override;
  // The figure being dragged; null for the tools without one.
  virtual CRubberBand* GetBand() { return nullptr; }

 protected:
  static bool IsLeftPressOnBead(const CViewPointer& pointer);
  static bool IsDragOverBead(const CViewPointer& pointer);

  CBaseBeadSelectorDlg& m_window;
  CPattern& m_design;
};

// Single bead: the pressed bead, then every bead the pointer passes with the
// button held.
class CSelectBeadTool : public CBeadSelectorTool {
 public:
  using CBeadSelectorTool::CBeadSelectorTool;
  bool PointerDown(const CViewPointer& pointer) override;
  void PointerMove(const CViewPointer& pointer) override;
};

// A figure from the pressed bead to the released one, its band shown in
// between (view/RubberBand.h, as the control pane's figure tools show
// theirs); the release selects the figure's beads. A release on the pressed
// bead without a move selects nothing.
class CSelectFigureTool : public CBeadSelectorTool {
 public:
  // The beads of the figure between two beads (storage indices).
  using FigureBeads = void (*)(const CPattern& design, int anchor, int end, CIndexList& list);

  CSelectFigureTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView& view, CFigure figure, FigureBeads beads)
      : CBeadSelectorTool(window, design), m_band(view, figure), m_beads(beads) {}
  bool PointerDown(const CViewPointer& pointer) override;
  void PointerMove(const CViewPointer& pointer) override;
  void PointerUp(const CViewPointer& pointer) override;
  void PointerCancel() override;
  CRubberBand* GetBand() override { return &m_band; }

 private:
  CRubberBand m_band;
  FigureBeads m_beads;
};

// The line: with a direction chosen in the window's box, a press selects
// the run of beads from the pressed one that way (CollectDirectionRun) and
// drags no figure.
class CSelectLineTool : public CSelectFigureTool {
 public:
  CSelectLineTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView& view);
  bool PointerDown(const CViewPointer& pointer) override;
};

// Same-colour block or block outline: the release over a bead.
class CSelectBlockTool : public CBeadSelectorTool {
 public:
  CSelectBlockTool(CBaseBeadSelectorDlg& window, CPattern& design, bool outline)
      : CBeadSelectorTool(window, design), m_outline(outline) {}
  void PointerUp(const CViewPointer& pointer) override;

 private:
  bool m_outline;
};

// What the concrete dialog's template holds.
struct CBeadSelectorOptions {
  UINT templateId = 0;
  bool undo = false;        // Undo (159) and Redo (160) buttons
  bool restoreAll = false;  // the "Restore all" button (574)
  bool direction = false;   // the line-direction box (576), made at run time
};

class CBaseBeadSelectorDlg : public CDialog, public IViewToolDialog {
 public:
  // The tools (there is no tool 6).
  enum : int {
    kSelPencil = 0,
    kSelLine = 1,
    kSelRect = 2,
    kSelRectFilled = 3,
    kSelEllipse = 4,
    kSelEllipseFilled = 5,
    kSelBlock = 7,
    kSelOutline = 8,
  };
  // Line directions (item data of the direction box).
  enum : int { kDirEverywhere = 0, kDirLeft = 1, kDirRight = 2, kDirUp = 3, kDirDown = 4 };

  CBaseBeadSelectorDlg(CTabView* view, const CBeadSelectorOptions& options, CWnd* parent, bool restoreAllIcon);
  ~CBaseBeadSelectorDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The view's pointer events go to the chosen tool's mouse tool.
  bool PointerDown(const CViewPointer& pointer) override;
  void PointerMove(const CViewPointer& pointer) override;
  void PointerUp(const CViewPointer& pointer) override;
  void PointerCancel() override;

  // The five operations of the concrete dialog.
  virtual void RestoreAll() = 0;
  virtual void SelectBead(const CBeadHit& hit, bool dragging) = 0;
  virtual void SelectBeadList(const std::vector<int>& indexes) = 0;
  virtual void SelectSameColorBlock(const CBeadHit& hit) = 0;
  virtual void SelectBlockOutline(const CBeadHit& hit) = 0;

  // Presses the tool's button (it becomes the tool of every opening).
  void SetTool(int tool);
  // The tool shared by every opening for the run of the program.
  static int GetSharedTool();
  static void SetSharedTool(int tool);
  // The mouse tool of the chosen tool.
  CBeadSelectorTool& GetMouseTool() const;
  // Every tool forgets its figure without touching the view.
  void ResetRubberBand();
  void PushChanges(CBeadChangeList&& changes);
  void PushSingleChange(const CBeadChange& change);
  void UpdateUndoButtons();
  // The chosen direction; 0 without a direction box.
  int GetLineDirection() const;
  void SetLineDirection(int direction);

  // The beads from `index` towards the grid's edge in the direction (the
  // clicked bead first), up to the first bead whose present flag differs.
  static void CollectDirectionRun(const CPattern& design, int index, int direction, std::vector<int>& out);

  CToolbarButton& GetToolButton(int tool);
  CUndoPattern& GetHistory() { return m_history; }
  const CPattern& GetCopy() const { return m_copy; }
  // The chosen tool's figure: its beads (-1 for none) and whether its band
  // is on the view.
  int GetAnchorBead() const;
  int GetEndBead() const;
  bool IsBandDrawn() const;

 protected:
  // The tool row with its first button at the client point.
  void CreateToolButtons(POINT start);
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnToolButton(UINT id);
  afx_msg void OnUndo();
  afx_msg void OnRedo();
  afx_msg void OnRestoreAllButton();
  DECLARE_MESSAGE_MAP()

  CTabView* m_view;
  CPattern* m_design;
  CPattern m_copy;
  CUndoPattern m_history;
  CBeadSelectorOptions m_options;
  HICON m_smallIcon = nullptr;

 private:
  void RepaintRestored(const std::vector<int>& restored);

  CToolbarButton m_tools[8];
  CComboBox m_direction;
  CFont m_directionFont;
  CIButton m_undo;
  CIButton m_redo;
  CIButton m_restoreAll;
  CToolTipCtrl m_tooltip;
  bool m_restoreAllIcon;
  // In the order of the buttons.
  std::unique_ptr<CBeadSelectorTool> m_mouseTools[8];
};
