/*
 * Draws a figure's band by inverting it on the view, and tracks one drag. Anchor starts the drag;
 * each DragTo erases the previous band before drawing the new one. Release or Cancel erases the
 * band still shown, then Forget clears the state back to -1.
 */
#include "view/RubberBand.h"

#include <algorithm>

#include "view/TabView.h"

void InvertFigureBand(CTabView& view, CFigure figure, POINT from, POINT to) {
  if (figure == CFigure::kLine) {
    view.DrawXorLine(from, to);
    return;
  }
  // Rectangles and ellipses use the normalised box, so dragging in any direction inverts the same
  // band.
  const POINT topLeft{std::min(from.x, to.x), std::min(from.y, to.y)};
  const POINT bottomRight{std::max(from.x, to.x), std::max(from.y, to.y)};
  if (figure == CFigure::kEllipse || figure == CFigure::kEllipseFilled) view.DrawXorEllipse(topLeft, bottomRight);
  else view.DrawXorRect(topLeft, bottomRight);
}

void CRubberBand::Anchor(int bead, POINT point) {
  m_anchorBead = bead;
  m_drawn = false;
  m_anchorPoint = point;
}

void CRubberBand::DragTo(int bead, POINT point) {
  if (m_anchorBead < 0) return;
  if (m_drawn) Invert();
  m_lastPoint = point;
  m_drawn = true;
  Invert();
  m_endBead = bead;
}

bool CRubberBand::Release(int bead, int& anchor, int& end) {
  // A release counts as a figure only after at least one DragTo has set the end bead. `end`
  // receives the bead under the release, not the last dragged one.
  const bool dragged = m_anchorBead >= 0 && m_endBead >= 0;
  if (dragged) {
    if (m_drawn) Invert();
    anchor = m_anchorBead;
    end = bead;
  }
  Forget();
  return dragged;
}

void CRubberBand::Cancel() {
  if (m_drawn) Invert();
  Forget();
}

void CRubberBand::Forget() {
  m_anchorBead = -1;
  m_endBead = -1;
  m_drawn = false;
  m_anchorPoint = POINT{-1, -1};
  m_lastPoint = POINT{-1, -1};
}
