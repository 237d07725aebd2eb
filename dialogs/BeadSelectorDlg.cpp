/*
 * Implements the bead selector base dialog and its mouse tools. A fixed table of eight tool
 * buttons pairs each tool number with its control id, icon, tip and a factory. The constructor
 * builds one mouse tool per table entry, in table order, so one table slot indexes both m_tools
 * and m_mouseTools. The chosen tool lives in a file-wide variable shared by every opening. Pointer
 * events from the view go to that slot's mouse tool, which turns presses, drags and releases into
 * bead sets for the dialog's operations; Undo and Redo work on the dialog's history and repaint
 * only the beads they touched.
 */
#include "dialogs/BeadSelectorDlg.h"

#include <cstring>
#include <memory>

#include "controls/WindowUtils.h"
#include "core/FrameServices.h"
#include "core/IndexList.h"
#include "lang/ids/shared.h"
#include "lang/ids/tooldlg.h"
#include "lang/ids/view.h"
#include "view/TabView.h"

namespace {

// These five adapters give each figure the FigureBeads signature, so a figure tool stores one
// plain function pointer; the two rectangle adapters differ only in the flag passed to
// RectBetweenBeads (false for the contour, true for filled).
void LineBeads(const CPattern& design, int anchor, int end, CIndexList& list) {
  design.LineBetweenBeads(anchor, end, list);
}
void RectBeads(const CPattern& design, int anchor, int end, CIndexList& list) {
  design.RectBetweenBeads(false, anchor, end, list);
}
void FilledRectBeads(const CPattern& design, int anchor, int end, CIndexList& list) {
  design.RectBetweenBeads(true, anchor, end, list);
}
void EllipseBeads(const CPattern& design, int anchor, int end, CIndexList& list) {
  design.EllipseOutlineBetweenBeads(anchor, end, list);
}
void FilledEllipseBeads(const CPattern& design, int anchor, int end, CIndexList& list) {
  design.FilledEllipseBetweenBeads(anchor, end, list);
}

using MakeTool = std::unique_ptr<CBeadSelectorTool> (*)(CBaseBeadSelectorDlg& window, CPattern& design, CTabView& view);

// The template arguments fix the figure and its bead function, so each instantiation is a plain
// function matching MakeTool and can sit in the constant table.
template <CFigure figure, CSelectFigureTool::FigureBeads beads>
std::unique_ptr<CBeadSelectorTool> MakeFigureTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView& view) {
  return std::make_unique<CSelectFigureTool>(window, design, view, figure, beads);
}

// The block tools ignore the view: they draw no band and only react to a release.
template <bool outline>
std::unique_ptr<CBeadSelectorTool> MakeBlockTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView&) {
  return std::make_unique<CSelectBlockTool>(window, design, outline);
}

std::unique_ptr<CBeadSelectorTool> MakeBeadTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView&) {
  return std::make_unique<CSelectBeadTool>(window, design);
}

std::unique_ptr<CBeadSelectorTool> MakeLineTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView& view) {
  return std::make_unique<CSelectLineTool>(window, design, view);
}

struct ToolButton {
  int tool;
  UINT id;
  UINT icon;
  UINT tip;
  bool cornerHint;  // the tip is followed by the corner-drag hint
  MakeTool make;
};
// The order is the button order, left to right, and the order of m_mouseTools. A slot is not the
// tool number: tools 7 and 8 sit in slots 6 and 7, and there is no tool 6.
const ToolButton kTools[8] = {
    {CBaseBeadSelectorDlg::kSelPencil, IDC_SEL_TOOL_PENCIL, IDI_TOOL_PENCIL, IDS_TOOL_PENCIL, false, MakeBeadTool},
    {CBaseBeadSelectorDlg::kSelLine, IDC_SEL_TOOL_LINE, IDI_TOOL_LINE, IDS_TOOL_LINE, false, MakeLineTool},
    {CBaseBeadSelectorDlg::kSelRect, IDC_SEL_TOOL_RECT, IDI_TOOL_RECT, IDS_TOOL_RECT_CONTOUR, true,
     MakeFigureTool<CFigure::kRect, RectBeads>},
    {CBaseBeadSelectorDlg::kSelRectFilled, IDC_SEL_TOOL_RECT_FILLED, IDI_TOOL_RECT_FILLED, IDS_TOOL_RECT_FILLED, true,
     MakeFigureTool<CFigure::kRectFilled, FilledRectBeads>},
    {CBaseBeadSelectorDlg::kSelEllipse, IDC_SEL_TOOL_ELLIPSE, IDI_TOOL_ELLIPSE, IDS_TOOL_ELLIPSE, true,
     MakeFigureTool<CFigure::kEllipse, EllipseBeads>},
    {CBaseBeadSelectorDlg::kSelEllipseFilled, IDC_SEL_TOOL_ELLIPSE_FILLED, IDI_TOOL_ELLIPSE_FILLED,
     IDS_TOOL_ELLIPSE_FILLED, true, MakeFigureTool<CFigure::kEllipseFilled, FilledEllipseBeads>},
    {CBaseBeadSelectorDlg::kSelBlock, IDC_SEL_TOOL_BLOCK, IDI_TOOL_FILL, IDS_TOOL_BLOCK, false, MakeBlockTool<false>},
    {CBaseBeadSelectorDlg::kSelOutline, IDC_SEL_TOOL_OUTLINE, IDI_TOOL_BLOCK_OUTLINE, IDS_TOOL_BLOCK_OUTLINE, false,
     MakeBlockTool<true>},
};
// Indexed by direction number: entry d is the text for direction d, which CreateToolButtons stores
// as that item's data.
constexpr UINT kDirectionTexts[5] = {IDS_DIR_EVERYWHERE, IDS_DIR_LEFT, IDS_DIR_RIGHT, IDS_DIR_UP, IDS_DIR_DOWN};
constexpr int kButtonSize = 20;
constexpr int kDirectionWidth = 100;
constexpr COLORREF kMaskGrey = RGB(192, 192, 192);

// Kept for the run of the program, so a newly opened selector starts on the tool last chosen in
// any selector.
int g_sharedTool = CBaseBeadSelectorDlg::kSelPencil;

// A linear search of the table. Numbers not in it, such as 6, give -1, which SetTool and
// SetSharedTool reject and GetToolButton and GetMouseTool treat as slot 0.
int SlotOfTool(int tool) {
  for (int i = 0; i < 8; ++i)
    if (kTools[i].tool == tool) return i;
  return -1;
}

}  // namespace

// ---- The tools ----

bool CBeadSelectorTool::IsLeftPressOnBead(const CViewPointer& pointer) {
  // The press must also land on a bead (hit.bead set); a left press beside the design does not
  // count.
  return pointer.button == CViewPointer::kLeft && pointer.hit.bead;
}

// This tests the held-button flag in the key state, not the button that caused the event, so it
// stays true for every move of a drag.
bool CBeadSelectorTool::IsDragOverBead(const CViewPointer& pointer) {
  return (pointer.keys & MK_LBUTTON) && pointer.hit.bead;
}

// Returns true for a left press over a bead without acting on it; the block tools inherit this and
// do their work in PointerUp.
bool CBeadSelectorTool::PointerDown(const CViewPointer& pointer) { return IsLeftPressOnBead(pointer); }

bool CSelectBeadTool::PointerDown(const CViewPointer& pointer) {
  if (!IsLeftPressOnBead(pointer)) return false;
  // False marks the press itself and true (below) each bead passed while dragging, so the dialog
  // can tell the start of a stroke from its continuation.
  m_window.SelectBead(pointer.hit, false);
  return true;
}

void CSelectBeadTool::PointerMove(const CViewPointer& pointer) {
  if (IsDragOverBead(pointer)) m_window.SelectBead(pointer.hit, true);
}

bool CSelectFigureTool::PointerDown(const CViewPointer& pointer) {
  if (!IsLeftPressOnBead(pointer)) return false;
  // The band keeps the pressed bead and point; each later move redraws the figure up to the bead
  // under the pointer.
  m_band.Anchor(pointer.hit.index, pointer.point);
  return true;
}

void CSelectFigureTool::PointerMove(const CViewPointer& pointer) {
  if (IsDragOverBead(pointer)) m_band.DragTo(pointer.hit.index, pointer.point);
}

void CSelectFigureTool::PointerUp(const CViewPointer& pointer) {
  // Released off the design: the figure is dropped and its band taken back.
  if (!pointer.hit.bead) {
    m_band.Cancel();
    return;
  }
  int anchor = -1, end = -1;
  // Release hands back the anchor and end beads; when it answers false, the release selects
  // nothing.
  if (!m_band.Release(pointer.hit.index, anchor, end)) return;
  CIndexList list;
  // The figure function fills the list with the storage indices between the two beads; they go to
  // the dialog as a vector.
  m_beads(m_design, anchor, end, list);
  m_window.SelectBeadList(list.ToIntVector());
}

void CSelectFigureTool::PointerCancel() { m_band.Cancel(); }

CSelectLineTool::CSelectLineTool(CBaseBeadSelectorDlg& window, CPattern& design, CTabView& view)
    : CSelectFigureTool(window, design, view, CFigure::kLine, LineBeads) {}

bool CSelectLineTool::PointerDown(const CViewPointer& pointer) {
  const int direction = m_window.GetLineDirection();
  // With "everywhere" chosen, or a press that is not a left press on a bead, the line tool behaves
  // as a figure tool and drags a band.
  if (direction == CBaseBeadSelectorDlg::kDirEverywhere || !IsLeftPressOnBead(pointer))
    return CSelectFigureTool::PointerDown(pointer);
  std::vector<int> run;
  // A directional press selects at once and anchors no band. It answers true even when the run is
  // empty.
  CBaseBeadSelectorDlg::CollectDirectionRun(m_design, pointer.hit.index, direction, run);
  if (!run.empty()) m_window.SelectBeadList(run);
  return true;
}

void CSelectBlockTool::PointerUp(const CViewPointer& pointer) {
  // Releasing off the design does nothing.
  if (!pointer.hit.bead) return;
  if (m_outline) m_window.SelectBlockOutline(pointer.hit);
  else m_window.SelectSameColorBlock(pointer.hit);
}

// ---- The window ----

BEGIN_MESSAGE_MAP(CBaseBeadSelectorDlg, CDialog)
  ON_COMMAND_RANGE(IDC_SEL_TOOL_PENCIL, IDC_SEL_TOOL_LAST, OnToolButton)
  ON_COMMAND(IDC_SEL_UNDO, OnUndo)
  ON_COMMAND(IDC_SEL_REDO, OnRedo)
  ON_COMMAND(IDC_PARTIAL_RESTORE_ALL, OnRestoreAllButton)
END_MESSAGE_MAP()

CBaseBeadSelectorDlg::CBaseBeadSelectorDlg(CTabView* view, const CBeadSelectorOptions& options, CWnd* parent,
                                           bool restoreAllIcon)
    : CDialog(options.templateId, parent),
      m_view(view),
      m_design(view->GetPattern()),
      m_copy(*view->GetPattern()),
      m_history(view->GetPattern()),
      m_options(options),
      m_restoreAllIcon(restoreAllIcon) {
  // One mouse tool per table slot, built once. Each holds the design pointer and view taken at
  // construction, the same moment m_copy is taken as the design's state at opening.
  for (int i = 0; i < 8; ++i) m_mouseTools[i] = kTools[i].make(*this, *m_design, *m_view);
}

CBaseBeadSelectorDlg::~CBaseBeadSelectorDlg() = default;

int CBaseBeadSelectorDlg::GetSharedTool() { return g_sharedTool; }
void CBaseBeadSelectorDlg::SetSharedTool(int tool) {
  // An unknown tool number leaves the shared tool as it was.
  if (SlotOfTool(tool) >= 0) g_sharedTool = tool;
}

void CBaseBeadSelectorDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Controls are bound only when the options say the template has them.
  if (m_options.restoreAll) DDX_Control(pDX, IDC_PARTIAL_RESTORE_ALL, m_restoreAll);
  if (m_options.undo) {
    DDX_Control(pDX, IDC_SEL_UNDO, m_undo);
    DDX_Control(pDX, IDC_SEL_REDO, m_redo);
  }
}

BOOL CBaseBeadSelectorDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_options.undo) {
    // The bitmaps are 16 by 15, with grey 192,192,192 as the mask colour; the negative spacing
    // pulls each caption toward its picture.
    m_undo.SetBitmap(IDB_UNDO_BUTTON, 16, 15, kMaskGrey);
    m_undo.SetIconTextSpacing(-8);
    m_redo.SetBitmap(IDB_REDO_BUTTON, 16, 15, kMaskGrey);
    m_redo.SetIconTextSpacing(-8);
  }
  if (m_restoreAllIcon && m_options.restoreAll) {
    m_restoreAll.SetIcon(IDI_RESTORE_ALL, 16, 16);
    m_restoreAll.SetIconTextSpacing(-4);
  }
  // A concrete dialog that made its tool row before this call has its shared tool pressed here;
  // otherwise CreateToolButtons presses it.
  if (m_tools[0].GetSafeHwnd()) SetTool(g_sharedTool);
  if (m_options.undo) UpdateUndoButtons();
  PlaceDialogBesideView(this, m_view->GetToolSourceWindow(), true, 2);
  return TRUE;
}

void CBaseBeadSelectorDlg::CreateToolButtons(POINT start) {
  int x = start.x;
  const int y = start.y;
  int previousPair = -1;
  for (int i = 0; i < 8; ++i) {
    // Buttons come in pairs (slots 0-1, 2-3, 4-5, 6-7). Within a pair the step is 21 pixels, a
    // 20-pixel button plus a 1-pixel gap; between pairs it is 25. Without a direction box, slots 0
    // to 3 start at x, x+21, x+46 and x+67.
    const int pair = i / 2;
    if (i > 0) x += (pair == previousPair) ? 21 : 25;
    // Here x is where the rectangle button would go; taking back the 25-pixel step and adding the
    // button width puts the box at the line button's right edge. With start x 10, the line button
    // is at 31, the box at 51, and the rectangle button at 51+100+5 = 156.
    if (i == 2 && m_options.direction) {
      // The direction box follows the line button; the rectangle button
      // comes 5 pixels after it.
      const int boxLeft = x - 25 + kButtonSize;
      // Wide enough for the longest direction in both languages.
      m_direction.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                         CRect(boxLeft, y, boxLeft + kDirectionWidth, y + 200), this, IDC_SEL_DIRECTION);
      // The 12-unit Tahoma font is kept in a member so it outlives the box using it; if creating
      // it fails, the box keeps its default font.
      LOGFONT lf;
      std::memset(&lf, 0, sizeof(lf));
      lf.lfHeight = 12;
      lf.lfCharSet = DEFAULT_CHARSET;
      std::strcpy(lf.lfFaceName, "Tahoma");
      if (m_directionFont.CreateFontIndirect(&lf)) m_direction.SetFont(&m_directionFont);
      for (int d = 0; d < 5; ++d) {
        const int item = m_direction.AddString(LoadResString(kDirectionTexts[d]));
        // Each item carries its direction number as data, so GetLineDirection does not depend on
        // the items' order.
        if (item >= 0) m_direction.SetItemData(item, static_cast<DWORD_PTR>(d));
      }
      // The box starts on its first item, "everywhere", so the line tool drags figures until
      // another direction is picked.
      m_direction.SetCurSel(0);
      x = boxLeft + kDirectionWidth + 5;
    }
    previousPair = pair;
    m_tools[i].Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(x, y, x + kButtonSize, y + kButtonSize), this,
                      kTools[i].id);
    m_tools[i].SetIcon(kTools[i].icon, 16, 16, 2, 0);
    m_tools[i].SetPressed(false);
  }
  m_tooltip.Create(this);
  for (int i = 0; i < 8; ++i) {
    CString tip = LoadResString(kTools[i].tip);
    // The figure tools (cornerHint set) get the corner-drag hint after their tip.
    if (kTools[i].cornerHint) tip += LoadResString(IDS_TOOL_CORNER_HINT);
    m_tooltip.AddTool(&m_tools[i], tip.GetString());
  }
  if (m_direction.GetSafeHwnd()) m_tooltip.AddTool(&m_direction, IDS_TIP_LINE_DIRECTION);
  m_tooltip.Activate(TRUE);
  SetTool(g_sharedTool);
}

BOOL CBaseBeadSelectorDlg::PreTranslateMessage(MSG* pMsg) {
  // The tooltip control shows tips only for mouse messages relayed to it; the check covers dialogs
  // without a tool row.
  if (m_tooltip.GetSafeHwnd()) m_tooltip.RelayEvent(pMsg);
  return CDialog::PreTranslateMessage(pMsg);
}

CToolbarButton& CBaseBeadSelectorDlg::GetToolButton(int tool) {
  const int slot = SlotOfTool(tool);
  // An unknown tool falls back to the first button, so the caller always gets a reference.
  return m_tools[slot < 0 ? 0 : slot];
}

void CBaseBeadSelectorDlg::SetTool(int tool) {
  if (SlotOfTool(tool) < 0) return;
  g_sharedTool = tool;
  // Every pressed button is released first, so at most one stays pressed.
  for (CToolbarButton& button : m_tools)
    if (button.GetSafeHwnd() && button.IsPressed()) button.SetPressed(false);
  CToolbarButton& chosen = GetToolButton(tool);
  if (chosen.GetSafeHwnd()) chosen.SetPressed(true);
  if (m_direction.GetSafeHwnd()) m_direction.EnableWindow(tool == kSelLine ? TRUE : FALSE);
}

void CBaseBeadSelectorDlg::OnToolButton(UINT id) {
  for (const ToolButton& t : kTools) {
    if (t.id != id) continue;
    // This is read before SetTool switches tools, because IsBandDrawn asks the current tool's
    // band.
    const bool drawn = IsBandDrawn();
    SetTool(t.tool);
    // Forget clears every band's state but leaves its drawing on the screen.
    ResetRubberBand();
    // Re-rendering takes the inverted shape off the screen.
    if (drawn) m_view->OnPatternChanged(true);
    return;
  }
}

CBeadSelectorTool& CBaseBeadSelectorDlg::GetMouseTool() const {
  const int slot = SlotOfTool(g_sharedTool);
  return *m_mouseTools[slot < 0 ? 0 : slot];
}

int CBaseBeadSelectorDlg::GetAnchorBead() const {
  const CRubberBand* band = GetMouseTool().GetBand();
  return band ? band->GetAnchorBead() : -1;
}

int CBaseBeadSelectorDlg::GetEndBead() const {
  const CRubberBand* band = GetMouseTool().GetBand();
  return band ? band->GetEndBead() : -1;
}

bool CBaseBeadSelectorDlg::IsBandDrawn() const {
  const CRubberBand* band = GetMouseTool().GetBand();
  return band && band->IsDrawn();
}

int CBaseBeadSelectorDlg::GetLineDirection() const {
  // With no box or no chosen item, the direction is "everywhere" (0).
  if (!m_direction.GetSafeHwnd()) return kDirEverywhere;
  const int item = m_direction.GetCurSel();
  return item < 0 ? kDirEverywhere : static_cast<int>(m_direction.GetItemData(item));
}

void CBaseBeadSelectorDlg::SetLineDirection(int direction) {
  if (!m_direction.GetSafeHwnd()) return;
  // Selects the item whose data equals the direction; an unknown direction leaves the selection
  // unchanged.
  for (int i = 0; i < m_direction.GetCount(); ++i)
    if (static_cast<int>(m_direction.GetItemData(i)) == direction) m_direction.SetCurSel(i);
}

void CBaseBeadSelectorDlg::ResetRubberBand() {
  // Every tool, not just the current one, so switching back finds no stale anchor.
  for (auto& tool : m_mouseTools)
    if (CRubberBand* band = tool->GetBand()) band->Forget();
}

void CBaseBeadSelectorDlg::CollectDirectionRun(const CPattern& design, int index, int direction,
                                               std::vector<int>& out) {
  out.clear();
  const int columns = static_cast<int>(design.GetColumnCount());
  const int rows = static_cast<int>(design.GetRowCount());
  // An invalid index or an empty grid gives an empty run.
  if (!design.IsValidIndex(index) || columns <= 0) return;
  const auto& beads = design.GetBeadArray();
  // The run continues while beads share the clicked bead's present flag: from a present bead it
  // covers present beads, from a hole it covers holes.
  const BYTE present = beads[index].m_present;
  int column = index % columns, storageRow = index / columns;
  int dx = 0, dy = 0;
  switch (direction) {
    case kDirLeft: dx = -1; break;
    case kDirRight: dx = 1; break;
    case kDirUp: dy = 1; break;    // storage rows run bottom-up
    case kDirDown: dy = -1; break;
    // Any other direction, "everywhere" included, leaves the run empty.
    default: return;
  }
  // Column and row are bounded separately, so a run never wraps. With 10 columns, index 37 is
  // column 7, row 3; going right, the run tries 37, 38 and 39 and stops at the edge, not at 40.
  while (column >= 0 && column < columns && storageRow >= 0 && storageRow < rows) {
    const int i = storageRow * columns + column;
    if (beads[i].m_present != present) break;
    out.push_back(i);
    column += dx;
    storageRow += dy;
  }
}

// Each event goes to whichever tool is current at that moment.
bool CBaseBeadSelectorDlg::PointerDown(const CViewPointer& pointer) { return GetMouseTool().PointerDown(pointer); }
void CBaseBeadSelectorDlg::PointerMove(const CViewPointer& pointer) { GetMouseTool().PointerMove(pointer); }
void CBaseBeadSelectorDlg::PointerUp(const CViewPointer& pointer) { GetMouseTool().PointerUp(pointer); }
void CBaseBeadSelectorDlg::PointerCancel() { GetMouseTool().PointerCancel(); }

void CBaseBeadSelectorDlg::PushChanges(CBeadChangeList&& changes) {
  // Each push is one undo step; afterwards the buttons are enabled to match the history.
  m_history.PushStep(std::move(changes));
  UpdateUndoButtons();
}

void CBaseBeadSelectorDlg::PushSingleChange(const CBeadChange& change) {
  // Wraps a single change as a one-item step, so it undoes on its own.
  CBeadChangeList step;
  step.push_back(change);
  PushChanges(std::move(step));
}

void CBaseBeadSelectorDlg::UpdateUndoButtons() {
  // Without undo buttons in the template, there is nothing to enable.
  if (!m_options.undo) return;
  EnableOwnerDrawn(m_undo, m_history.CanUndo());
  EnableOwnerDrawn(m_redo, m_history.CanRedo());
}

// Only the beads of the step are painted again (present ones as beads,
// removed ones as holes): a full rendering of a large design with the
// picture behind removed beads takes seconds.
void CBaseBeadSelectorDlg::RepaintRestored(const std::vector<int>& restored) {
  std::vector<int> present, removed;
  for (int i : restored) {
    if (!m_design->IsValidIndex(i)) continue;
    (m_design->m_beads[size_t(i)].IsPresent() ? present : removed).push_back(i);
  }
  if (!present.empty()) m_view->RedrawBeads(present);
  if (!removed.empty()) m_view->RedrawRemovedBeads(removed);
}

void CBaseBeadSelectorDlg::OnUndo() {
  std::vector<int> restored;
  // Undo fills restored with the bead indices it changed, and only those are repainted.
  m_history.Undo(&restored);
  RepaintRestored(restored);
  UpdateUndoButtons();
}

void CBaseBeadSelectorDlg::OnRedo() {
  std::vector<int> restored;
  m_history.Redo(&restored);
  RepaintRestored(restored);
  UpdateUndoButtons();
}

// The concrete dialog's RestoreAll does the work.
void CBaseBeadSelectorDlg::OnRestoreAllButton() { RestoreAll(); }
