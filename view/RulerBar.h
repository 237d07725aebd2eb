// CRulerBar: the ruler beside the design picture (one horizontal bar above
// the design view, one vertical bar to its left). It spans the picture as
// the view draws it and counts whole units (beads, inches, centimetres,
// millimetres) with labels and half- and quarter-unit ticks. Its scale
// comes from the whole picture, also when the view shows only part of it
// (zoomed and scrolled); only the drawing is cut to the part shown. The horizontal
// bar carries the corner button that gives the control pane its ideal
// width (the main window's splitter refits its panes).
//
// What a ruler shows comes from LayoutRuler, a pure function of the length
// to measure, the area and the label sizes; painting only draws its result.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/wnd.h"

// One label of a ruler and the short marks beside it.
struct CRulerLabel {
  int value = 0;
  RECT rect{0, 0, 0, 0};  // where the text goes (bar coordinates)
  int markAt = 0;         // position of the two short marks along the bar
};

struct CRulerLayout {
  std::vector<CRulerLabel> labels;
  std::vector<int> halfTicks;     // positions along the bar
  std::vector<int> quarterTicks;  // positions along the bar
  bool smallFont = false;         // the height-11 font (length above 10)
  // The vertical bar's labels read upwards, turned a quarter, when the
  // widest of them does not fit across the bar (three digits and more);
  // their rectangles are then as tall as the text is wide.
  bool turned = false;
};

// Lays out a ruler of `length` units over the picture's whole extent
// [start, end) along the bar (the scale: end - start pixels for `length`
// units), showing only what lies in [clipStart, clipEnd) (the part of the
// picture the view shows, within the bar); across the bar from 0 to
// thickness. Which labels stand apart enough to be drawn is decided over
// the whole extent, so scrolling moves the labels and never changes them.
// measure gives a label's text size in the chosen font (smallFont tells
// which).
CRulerLayout LayoutRuler(bool horizontal, double length, int start, int end, int clipStart, int clipEnd,
                         int thickness, const std::function<SIZE(const char* text, bool smallFont)>& measure);
// The whole extent shown.
inline CRulerLayout LayoutRuler(bool horizontal, double length, int start, int end, int thickness,
                                const std::function<SIZE(const char* text, bool smallFont)>& measure) {
  return LayoutRuler(horizontal, length, start, end, start, end, thickness, measure);
}

// The length a ruler measures: unit 0 the beads (columns or rows), 1 the
// inches, 2 centimetres, 3 millimetres.
double RulerLength(int unit, double inches, int beads);

class CImageView;
class IPaneFitter;

// What a ruler measures: the design picture as the view draws it and the
// design's size (the design view implements it).
class IRulerSubject {
 public:
  // The rendered design; null when there is none (the ruler is then empty).
  virtual CImageView* GetMeasuredPicture() = 0;
  virtual void GetMeasuredSize(double& inchesWide, double& inchesHigh, int& columns, int& rows) = 0;

 protected:
  ~IRulerSubject() = default;
};

class CRulerBar : public CWnd {
 public:
  CRulerBar(int orientation, int thickness, int unit);
  ~CRulerBar() override;

  // The bar as a child of parent; the horizontal one's corner button
  // refits the panes of `fitter` (nothing without one).
  BOOL Create(CWnd* parent, IPaneFitter* fitter);
  int GetThickness() const { return m_thickness; }
  int GetUnits() const { return m_unit; }
  void SetUnits(int unit);
  int GetOrientation() const { return m_orientation; }
  // Times the bar was painted (a unit set again must not repaint it).
  int GetPaintCount() const { return m_paints; }
  // The layout of the last paint.
  const CRulerLayout& GetLastLayout() const { return m_layout; }
  CWnd* GetCornerButton() { return m_button; }
  // The window the design picture is drawn in and what is measured in it
  // (the design view that owns the ruler).
  void SetMeasuredView(CWnd* view, IRulerSubject* subject) {
    m_view = view;
    m_subject = subject;
  }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnCornerButton();
  DECLARE_MESSAGE_MAP()

 private:
  void Paint(CDC* dc);

  int m_unit;
  CWnd* m_button = nullptr;
  CToolTipCtrl* m_tooltip = nullptr;
  int m_orientation;
  int m_thickness;
  CString m_className;
  CFont m_fontSmall;
  CFont m_fontLarge;
  CFont m_fontSmallTurned;
  CFont m_fontLargeTurned;
  int m_paints = 0;
  CRulerLayout m_layout;
  CWnd* m_view = nullptr;
  IRulerSubject* m_subject = nullptr;
  IPaneFitter* m_fitter = nullptr;
};
