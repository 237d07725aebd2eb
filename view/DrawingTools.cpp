/*
 * Carries out the drawing tools' pointer handling on the design view. Every tool reads the pen
 * colour through the view's tool source, turns the pointer's cell into a storage index and edits
 * the design through the view; after a change, Edited repaints and recounts. The pencil, fill and
 * figure tools make their edit in Release, which the base PointerUp calls. The eraser keeps its
 * own stroke state between Begin and Finish (the decided direction, the beads touched so far and
 * the collected history step). The figure tools anchor a rubber band on the press and draw the
 * figure on the release.
 */
#include "view/DrawingTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lang/ids/view.h"
#include "view/TabView.h"

// ---- CDrawingTool ----

int CDrawingTool::PenColor() const {
  IViewToolSource* tools = m_view.GetToolSource();
  // With no tool source the result is -1, the same as no colour chosen, so tools that need a pen
  // do nothing.
  return tools ? tools->GetPenColor() : -1;
}

int CDrawingTool::IndexOf(const CViewPointer& pointer) const {
  return m_view.GetPattern()->GetBeadIndex(pointer.column, pointer.row);
}

bool CDrawingTool::IsDragOverCell(const CViewPointer& pointer) { return (pointer.keys & MK_LBUTTON) && pointer.onCell; }

void CDrawingTool::Edited() {
  m_view.Invalidate(FALSE);
  m_view.OnBeadsEdited();
}

void CDrawingTool::PointerUp(const CViewPointer& pointer) {
  if (!pointer.onCell) return;
  const int pen = PenColor();
  // Release is called even when pen is -1. The pencil, fill and figure overrides then return false
  // without editing.
  const bool changed = Release(IndexOf(pointer), pen);
  if (pen < 0) m_view.ShowStatusAlert(IDS_VIEW_SELECT_COLOR, 1);
  if (changed) Edited();
}

// ---- The pencil, the eraser and the fill ----

void CPencilTool::PointerMove(const CViewPointer& pointer) {
  const int pen = PenColor();
  // PaintBead's result decides the repaint, so dragging over beads that already have the pen
  // colour repaints nothing.
  if (IsDragOverCell(pointer) && pen >= 0 && m_view.PaintBead(IndexOf(pointer), pen)) Edited();
}

bool CPencilTool::Release(int index, int pen) { return pen >= 0 && m_view.PaintBead(index, pen); }

int CEraserTool::IndexAt(POINT point) const {
  int column = -1, row = -1, color = 0;
  if (!m_view.BeadFromPoint(point.x, point.y, column, row, color, false, nullptr)) return -1;
  return m_view.GetPattern()->GetBeadIndex(column, row);
}

void CEraserTool::Begin(POINT point) {
  // A stroke left open, for example after a missed release, is first pushed as its own step, so
  // two strokes never share one history step.
  Finish();
  m_stroking = true;
  m_last = point;
  const int index = IndexAt(point);
  if (index >= 0) Touch(std::vector<int>{index});
}

void CEraserTool::CrossTo(POINT point) {
  const int dx = point.x - m_last.x, dy = point.y - m_last.y;
  // One sample per pixel along the longer axis. For example, from (10,10) to (13,11) steps is 3,
  // giving samples (11,10), (12,11) and (13,11). When the point has not moved, nothing is sampled.
  const int steps = std::max(std::abs(dx), std::abs(dy));
  std::vector<int> crossed;
  int previous = IndexAt(m_last);
  // One sample a pixel: no bead shown on the screen lies between two.
  for (int k = 1; k <= steps; ++k) {
    const POINT at{m_last.x + static_cast<int>(std::lround(static_cast<double>(dx) * k / steps)),
                   m_last.y + static_cast<int>(std::lround(static_cast<double>(dy) * k / steps))};
    const int index = IndexAt(at);
    // Consecutive samples on the same bead add it only once.
    if (index >= 0 && index != previous) crossed.push_back(index);
    previous = index;
  }
  m_last = point;
  Touch(crossed);
}

void CEraserTool::Touch(const std::vector<int>& indexes) {
  const CPattern& design = *m_view.GetPattern();
  std::vector<int> change;
  for (int index : indexes) {
    // m_touched keeps a bead that the stroke crosses again from being changed back.
    if (!design.IsValidIndex(index) || !m_touched.insert(index).second) continue;
    const bool present = design.GetBeadArray()[size_t(index)].IsPresent();
    // The first valid bead sets the direction: a present bead makes the stroke take beads out (0),
    // an absent one makes it put them back (1).
    if (m_present < 0) m_present = present ? 0 : 1;
    if (present != (m_present == 1)) change.push_back(index);
  }
  if (m_view.SetBeadsPresent(change, m_present == 1, m_edits)) Edited();
}

void CEraserTool::Finish() {
  // Empty steps are not pushed. m_present returns to -1 so that the next stroke decides its
  // direction again.
  if (!m_edits.empty()) m_view.GetHistory().Push(std::move(m_edits));
  m_edits = CEditStep();
  m_touched.clear();
  m_present = -1;
  m_stroking = false;
}

bool CEraserTool::PointerDown(const CViewPointer& pointer) {
  if (pointer.button != CViewPointer::kLeft) return false;
  Begin(pointer.point);
  return false;
}

void CEraserTool::PointerMove(const CViewPointer& pointer) {
  if (!(pointer.keys & MK_LBUTTON)) {
    // The button came up where the view did not see it.
    Finish();
    return;
  }
  if (!m_stroking) Begin(pointer.point);
  else CrossTo(pointer.point);
}

void CEraserTool::PointerUp(const CViewPointer& pointer) {
  if (m_stroking) {
    CrossTo(pointer.point);
    Finish();
  } else if (pointer.onCell) {
    // A release without a press: the bead under it alone.
    Begin(pointer.point);
    Finish();
  }
  // The eraser edits without a pen colour, but, like the base PointerUp, it still asks for one on
  // a release over a cell.
  if (pointer.onCell && PenColor() < 0) m_view.ShowStatusAlert(IDS_VIEW_SELECT_COLOR, 1);
}

void CEraserTool::PointerCancel() { Finish(); }

bool CEraserTool::Release(int index, int) { return m_view.ToggleBead(index); }

bool CFillTool::Release(int index, int pen) { return pen >= 0 && m_view.FillArea(index, pen); }

// ---- The figures ----

bool CShapeTool::PointerDown(const CViewPointer& pointer) {
  // A band is anchored only for a left press on a cell while a pen colour is set; only then does
  // the press return true.
  if (pointer.button != CViewPointer::kLeft || !pointer.onCell || PenColor() < 0) return false;
  m_band.Anchor(IndexOf(pointer), pointer.point);
  return true;
}

void CShapeTool::PointerMove(const CViewPointer& pointer) {
  if (!IsDragOverCell(pointer) || PenColor() < 0) return;
  m_band.DragTo(IndexOf(pointer), pointer.point);
}

bool CShapeTool::Release(int index, int pen) {
  // Without a pen colour the anchor stays for the next release.
  if (pen < 0) return false;
  int anchor = -1, end = -1;
  // DrawFigure runs only when the band gives both an anchor and an end.
  return m_band.Release(index, anchor, end) && DrawFigure(anchor, end, pen);
}

void CShapeTool::PointerUp(const CViewPointer& pointer) {
  // Released off the design: the figure is dropped and its band taken back.
  if (!pointer.onCell) {
    m_band.Cancel();
    return;
  }
  CDrawingTool::PointerUp(pointer);
}

void CShapeTool::PointerCancel() { m_band.Cancel(); }

bool CLineTool::DrawFigure(int anchor, int end, int color) { return m_view.DrawLineOfBeads(anchor, end, color); }

bool CRectangleTool::DrawFigure(int anchor, int end, int color) {
  return m_view.DrawRectangleOfBeads(anchor, end, color, m_filled);
}

bool CEllipseTool::DrawFigure(int anchor, int end, int color) {
  return m_view.DrawEllipseOfBeads(anchor, end, color, m_filled);
}
