// The drawing tools of the control pane on the design view: the pencil, the
// eraser, the fill and the figures (line, rectangle, ellipse) drawn from the
// press to the release with a rubber band between (view/RubberBand.h). Each
// edits the view's design through the view, which repaints the beads and
// keeps the edit history, in the pen colour the control pane has selected.
#pragma once

#include <unordered_set>
#include <vector>

#include "design/EditHistory.h"
#include "view/MouseTool.h"
#include "view/RubberBand.h"

class CTabView;

class CDrawingTool : public IViewMouseTool {
 public:
  explicit CDrawingTool(CTabView& view) : m_view(view) {}
  // A release on a cell makes the tool's edit; without a pen colour the
  // status bar then asks for one.
  void PointerUp(const CViewPointer& pointer) override;

 protected:
  // The pane's pen colour, -1 for none.
  int PenColor() const;
  // The storage index of the pointer's cell.
  int IndexOf(const CViewPointer& pointer) const;
  // Whether the left button is held over a cell.
  static bool IsDragOverCell(const CViewPointer& pointer);
  // What a release over the bead does with the pen (-1 for none); true
  // when the design changed.
  virtual bool Release(int index, int pen) = 0;
  // Repaints and recounts after an edit.
  void Edited();

  CTabView& m_view;
};

// Paints every bead it passes over with the button held.
class CPencilTool : public CDrawingTool {
 public:
  using CDrawingTool::CDrawingTool;
  void PointerMove(const CViewPointer& pointer) override;

 private:
  bool Release(int index, int pen) override;
};

// Takes out present beads or puts back absent ones; it needs no pen colour.
// A stroke (press, moves with the button held, release) changes every bead
// it crosses once: the first bead it touches decides whether the stroke
// takes out (that bead was present) or puts back (it was absent), and the
// beads already so stay as they are. Beads between two pointer positions on
// the way count as crossed, however fast the pointer moved. A click is a
// stroke of one bead: it toggles that bead. The whole stroke is one step of
// the history; a release without a press toggles the bead under it.
class CEraserTool : public CDrawingTool {
 public:
  using CDrawingTool::CDrawingTool;
  bool PointerDown(const CViewPointer& pointer) override;
  void PointerMove(const CViewPointer& pointer) override;
  void PointerUp(const CViewPointer& pointer) override;
  // Keeps what the stroke changed so far as its step.
  void PointerCancel() override;

  bool IsStroking() const { return m_stroking; }

 private:
  bool Release(int index, int pen) override;
  void Begin(POINT point);
  // The beads under the segment from the last point to `point` (the last
  // point's own bead excluded) in the order the pointer meets them.
  void CrossTo(POINT point);
  void Touch(const std::vector<int>& indexes);
  void Finish();
  int IndexAt(POINT point) const;

  bool m_stroking = false;
  int m_present = -1;  // what the stroke gives its beads: 0 out, 1 back, -1 not decided
  POINT m_last{0, 0};
  std::unordered_set<int> m_touched;
  CEditStep m_edits;
};

// Gives the connected area of the released bead's colour the pen colour.
class CFillTool : public CDrawingTool {
 public:
  using CDrawingTool::CDrawingTool;

 private:
  bool Release(int index, int pen) override;
};

// A figure from the pressed bead to the released one: the press anchors it,
// moves draw its inverted band to the pointer (view/RubberBand.h), the
// release draws the figure as one step of the history.
class CShapeTool : public CDrawingTool {
 public:
  CShapeTool(CTabView& view, CFigure figure) : CDrawingTool(view), m_band(view, figure) {}
  bool PointerDown(const CViewPointer& pointer) override;
  void PointerMove(const CViewPointer& pointer) override;
  void PointerUp(const CViewPointer& pointer) override;
  void PointerCancel() override;

  const CRubberBand& GetBand() const { return m_band; }
  int GetAnchorBead() const { return m_band.GetAnchorBead(); }
  int GetEndBead() const { return m_band.GetEndBead(); }
  bool IsBandDrawn() const { return m_band.IsDrawn(); }

 protected:
  // Draws the figure between two beads (storage indices) in the colour;
  // true when the design changed.
  virtual bool DrawFigure(int anchor, int end, int color) = 0;

 private:
  bool Release(int index, int pen) override;

  CRubberBand m_band;
};

class CLineTool : public CShapeTool {
 public:
  explicit CLineTool(CTabView& view) : CShapeTool(view, CFigure::kLine) {}

 protected:
  bool DrawFigure(int anchor, int end, int color) override;
};

class CRectangleTool : public CShapeTool {
 public:
  CRectangleTool(CTabView& view, bool filled)
      : CShapeTool(view, filled ? CFigure::kRectFilled : CFigure::kRect), m_filled(filled) {}

 protected:
  bool DrawFigure(int anchor, int end, int color) override;

 private:
  bool m_filled;
};

class CEllipseTool : public CShapeTool {
 public:
  CEllipseTool(CTabView& view, bool filled)
      : CShapeTool(view, filled ? CFigure::kEllipseFilled : CFigure::kEllipse), m_filled(filled) {}

 protected:
  bool DrawFigure(int anchor, int end, int color) override;

 private:
  bool m_filled;
};
