// The status bar's progress displays: the caption (CCaptionProgress), the
// gradient bar (CGradientProgressCtrl), and the display that the main frame
// puts on its status bar for the progress objects of the lower levels.
//
// Operations report their progress as often as they like (once per bead is
// common); a display repaints only when what it draws changes (the bar's
// filled extent), and at most once per kProgressRepaintMs while an operation
// runs, except that the end of the range is drawn at once. A change not yet
// drawn stays invalid: the next report after the interval or the message
// loop draws it.
#pragma once

#include "core/Progress.h"
#include "platform/wnd.h"

class CCaptionProgress : public CStatic {
 public:
  CCaptionProgress() = default;
  ~CCaptionProgress() override;
  bool Create(const CString& text, const CRect& rect, CWnd* parent, UINT id);
  // The caption font: Tahoma, height 14.
  static void MakeFont(CFont& font);

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  CString m_text;
  CFont m_font;
};

class CGradientProgressCtrl : public CProgressCtrl {
 public:
  CGradientProgressCtrl();
  ~CGradientProgressCtrl() override;

  void SetRange(int lower, int upper);
  // True when what the bar draws changed; the bar is then invalid.
  bool SetPos(int position);
  void SetStartColor(COLORREF color);
  void SetEndColor(COLORREF color);
  int GetLower() const { return m_lower; }
  int GetUpper() const { return m_upper; }
  int GetPosition() const { return m_position; }

  // Paints the bar into a device context of the client size.
  void PaintBar(CDC* dc, const CRect& client);
  // What PaintBar draws at a width, as one number: -1 for the empty face
  // (the position outside the open range), else the gradient's bands shown.
  int DrawnState(int width) const;
  // How many times the window painted.
  int GetPaintCount() const { return m_paints; }

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()

 private:
  int m_lower = 0;
  int m_upper = 100;
  int m_position = 0;
  COLORREF m_start = RGB(0, 0, 96);
  COLORREF m_end = RGB(0, 0, 255);
  COLORREF m_background;
  int m_drawn = -1;  // DrawnState of the last change told
  int m_paints = 0;
};

class CAppStatusBar;

// The least time between two repaints of a running progress (a screen's
// frame or a little more).
constexpr int kProgressRepaintMs = 20;

// A progress display on the status bar (the main frame's
// IProgressHost::CreateProgressDisplay); null without a status bar window.
IStatusProgressDisplay* CreateStatusBarProgress(CAppStatusBar* bar, int total, const CString* caption, bool simple);
