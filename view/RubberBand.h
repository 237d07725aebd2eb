// The figures dragged on the design view from a pressed bead to a released
// one, and the inverted band that shows the figure while the button is
// held. The control pane's figure tools (view/DrawingTools.h) and the bead
// selector's figure tools (dialogs/BeadSelectorDlg.h) drag their figures
// with one CRubberBand each, so a figure's band is drawn one way wherever
// it is drawn.
#pragma once

#include "platform/base.h"

class CTabView;

enum class CFigure { kLine, kRect, kRectFilled, kEllipse, kEllipseFilled };

// The figure's band between two client points of the view, inverted: a
// second call with the same points leaves the window as it was. A line runs
// from `from` to `to`; rectangles and ellipses (filled or not: the band is
// the outline) fill the box the two points span.
void InvertFigureBand(CTabView& view, CFigure figure, POINT from, POINT to);

// One figure being dragged: the press anchors it on a bead, each move with
// the button held takes the band back and draws it to the pointer, and the
// release takes the band back and gives the figure's two beads.
class CRubberBand {
 public:
  CRubberBand(CTabView& view, CFigure figure) : m_view(view), m_figure(figure) {}

  CFigure GetFigure() const { return m_figure; }
  // Starts a figure on the bead (storage index) at the point.
  void Anchor(int bead, POINT point);
  // The pointer over the bead at the point with the button held: the band
  // moves there. Nothing without an anchor.
  void DragTo(int bead, POINT point);
  // The release over the bead: takes the band back and forgets the figure.
  // True, with the anchor and `bead` as the figure's two beads, when the
  // figure was dragged from its anchor (a release without a move in between
  // gives none).
  bool Release(int bead, int& anchor, int& end);
  // Takes the band back and forgets the figure.
  void Cancel();
  // Forgets the figure without touching the window (it was drawn again).
  void Forget();

  int GetAnchorBead() const { return m_anchorBead; }
  int GetEndBead() const { return m_endBead; }
  bool IsDrawn() const { return m_drawn; }

 private:
  void Invert() { InvertFigureBand(m_view, m_figure, m_anchorPoint, m_lastPoint); }

  CTabView& m_view;
  CFigure m_figure;
  int m_anchorBead = -1;
  int m_endBead = -1;
  bool m_drawn = false;
  POINT m_anchorPoint{-1, -1};
  POINT m_lastPoint{-1, -1};
};
