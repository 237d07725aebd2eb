// Drawing the collage layers onto the canvas: picture layers with their
// effects, rotation and mask; text layers as a cloud of lit pixels with
// rotation, shadows and a colour gradient.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/FrameServices.h"
#include "core/HslColor.h"
#include "core/TextUtils.h"
#include "image/Collage.h"
#include "image/ImageImpl.h"
#include "image/ImageView.h"

namespace {

constexpr double kPi = 3.141592654;
// Fonts beyond this height (pixels) are refused: no collage needs them, and
// their rasters would be enormous.
constexpr LONG kMaxFontHeight = 4096;

// Angles of zero or less give 0. Otherwise pi is divided by 180 / angle, so 90 gives pi / 2.
double Radians(double angle) { return angle <= 0 ? 0.0 : kPi / (180.0 / angle); }

// The outline's corners moved by the layer's position, summed in 64 bits;
// a corner beyond the 32-bit plane stays at its edge.
void MoveCorners(POINT (&corners)[4], POINT by) {
  auto move = [](LONG a, LONG b) {
    return static_cast<LONG>(std::clamp<std::int64_t>(static_cast<std::int64_t>(a) + b, INT32_MIN, INT32_MAX));
  };
  for (POINT& c : corners) c = POINT{move(c.x, by.x), move(c.y, by.y)};
}

// A progress run of one step, opened and closed with the step.
class CStepProgress {
 public:
  // Only the first "%s" of the format is replaced, by the caption or by nothing when the caption
  // is null. With a null progress every member does nothing. Begin here is paired with End in the
  // destructor, so a run closes when its scope ends, early returns included.
  CStepProgress(IProgress* progress, const char* format, const char* caption, int total) : m_progress(progress) {
    if (!m_progress) return;
    std::string text(format);
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, caption ? caption : "");
    m_progress->Begin(total, text.c_str());
  }
  ~CStepProgress() {
    if (m_progress) m_progress->End();
  }
  void SetPos(int pos) {
    if (m_progress) m_progress->SetPos(pos);
  }

 private:
  IProgress* m_progress;
};

// The canvas's pixels: straight into the rows of a 24-bit picture, through
// the virtual pixel operations otherwise. Rows are DIB rows (bottom-up).
class CCanvasPixels {
 public:
  // The direct path is used only for a 24-bit picture with a pixel block; any other picture goes
  // through GetPixelRGB and SetPixelRGB. The size and block pointer are taken at construction, so
  // the picture must not be recreated while this object is in use.
  explicit CCanvasPixels(CImage& image)
      : m_image(image), m_width(image.GetWidth()), m_height(image.GetHeight()) {
    if (image.GetBitsPerPixel() == 24 && image.GetBits()) {
      m_bits = image.GetBits();
      m_stride = static_cast<size_t>(image.GetRowStride());
    }
  }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  bool Get(int x, int row, BYTE& r, BYTE& g, BYTE& b) const {
    if (m_bits) {
      // Each pixel is three bytes in blue, green, red order, and rows are m_stride bytes apart.
      // Nothing is bounds-checked here, so x and row must lie inside the picture.
      const BYTE* p = m_bits + static_cast<size_t>(row) * m_stride + static_cast<size_t>(x) * 3;
      b = p[0];
      g = p[1];
      r = p[2];
      return true;
    }
    // This path can report failure, and Mix then leaves the pixel unchanged.
    return m_image.GetPixelRGB(x, row, r, g, b);
  }
  void Set(int x, int row, BYTE r, BYTE g, BYTE b) {
    if (m_bits) {
      BYTE* p = m_bits + static_cast<size_t>(row) * m_stride + static_cast<size_t>(x) * 3;
      p[0] = b;
      p[1] = g;
      p[2] = r;
      return;
    }
    m_image.SetPixelRGB(x, row, r, g, b);
  }
  // (layer x (255 - t) + canvas x t) / 255 for each component.
  void Mix(int x, int row, BYTE r, BYTE g, BYTE b, BYTE t) {
    // t is the canvas's share: 0 writes the layer colour and 255 keeps the canvas. For example,
    // layer 200, canvas 100 and t = 51 give (200 x 204 + 100 x 51) / 255 = 180.
    BYTE cr = 0, cg = 0, cb = 0;
    if (!Get(x, row, cr, cg, cb)) return;
    const unsigned keep = 255u - t;
    Set(x, row, static_cast<BYTE>((r * keep + cr * t) / 255u), static_cast<BYTE>((g * keep + cg * t) / 255u),
        static_cast<BYTE>((b * keep + cb * t) / 255u));
  }

 private:
  CImage& m_image;
  int m_width;
  int m_height;
  BYTE* m_bits = nullptr;
  size_t m_stride = 0;
};

// Turns a point about (cx, cy) by the angle given at construction and rounds the result to whole
// pixels. For example, centre (0, 0) at 90 degrees maps (1, 0) to (0, 1).
struct CRotation {
  double cx, cy, c, s;
  CRotation(double centreX, double centreY, double radians)
      : cx(centreX), cy(centreY), c(std::cos(radians)), s(std::sin(radians)) {}
  POINT operator()(double x, double y) const {
    return POINT{RoundToInt(cx + (x - cx) * c - (y - cy) * s), RoundToInt(cy + (x - cx) * s + (y - cy) * c)};
  }
};

// Rows are padded to a multiple of four bytes, as DIB rows are. For example, width 5 at 3 bytes
// per pixel gives 15, rounded up to 16, so 10 rows need 160 bytes. Sizes of zero or less fail.
bool FitsPictureLimit(std::int64_t width, std::int64_t height, int bytesPerPixel) {
  if (width <= 0 || height <= 0) return false;
  const std::uint64_t stride = (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bytesPerPixel) + 3) &
                               ~std::uint64_t{3};
  return stride * static_cast<std::uint64_t>(height) <= GetImageMemoryLimit();
}

}  // namespace

// ---- Picture layers -----------------------------------------------------------------

bool CLayerImage::Rotate() {
  // Rotates m_picture in place. Every pixel the rotation writes is unmasked in m_mask, and
  // m_corners gets the turned outline. Each source pixel is sent to one target, which leaves gaps;
  // the pass at the end fills them row by row.
  CWaitCursor wait;
  int a = m_rotationAngle;
  // Angles of 360 and more are brought into 0 .. 359.
  if (a >= 360) a %= 360;
  CImage& pic = *m_picture;
  const int w = pic.GetWidth(), h = pic.GetHeight();
  // The source pixels are copied first, because the picture itself becomes the target.
  const CImageRGBContainer copy(pic);
  // quad turns the outline corners by the angle and move maps the pixels by 360 minus it, both
  // about the integer centre of the picture.
  const CRotation quad(w / 2, h / 2, Radians(a));
  const CRotation move(w / 2, h / 2, Radians(360.0 - a));
  const POINT corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) m_corners[i] = quad(corners[i].x, corners[i].y);
  int nw = w, nh = h;
  std::int64_t minX = 0, minY = 0;
  // Mode 0 grows the picture to the bounding box of the moved corners and shifts the outline by
  // the box's minimum. Any other mode keeps the size and blacks the picture out, so pixels mapped
  // outside it are lost.
  if (m_rotationMode == 0) {
    std::int64_t maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
      const POINT p = move(corners[i].x, corners[i].y);
      if (i == 0 || p.x < minX) minX = p.x;
      if (i == 0 || p.y < minY) minY = p.y;
      if (i == 0 || p.x > maxX) maxX = p.x;
      if (i == 0 || p.y > maxY) maxY = p.y;
    }
    // For example, 100 x 50 turned by 90 degrees maps the corners into x 25 .. 75 and y -25 .. 75,
    // a box of 51 x 101. The box is checked against the memory limit before the picture is
    // replaced.
    if (!FitsPictureLimit(maxX - minX + 1, maxY - minY + 1, 3)) return false;
    nw = static_cast<int>(maxX - minX + 1);
    nh = static_cast<int>(maxY - minY + 1);
    if (!pic.CreateBlankInPlace(nw, nh, 0)) return false;
    for (POINT& p : m_corners) {
      p.x = static_cast<LONG>(p.x - minX);
      p.y = static_cast<LONG>(p.y - minY);
    }
  } else {
    CCanvasPixels px(pic);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) px.Set(x, y, 0, 0, 0);
  }
  if (!m_mask.Resize(nw, nh)) return false;
  std::vector<BYTE> written(static_cast<size_t>(nw) * static_cast<size_t>(nh), 0);
  CCanvasPixels out(pic);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const POINT p = move(x, y);
      // In the keep-size mode minX and minY stay 0, so targets outside the picture are dropped.
      const std::int64_t tx = p.x - minX, ty = p.y - minY;
      if (tx < 0 || ty < 0 || tx >= nw || ty >= nh) continue;
      BYTE r = 0, g = 0, b = 0;
      copy.GetPixel(x, y, r, g, b);
      out.Set(static_cast<int>(tx), static_cast<int>(ty), r, g, b);
      written[static_cast<size_t>(ty) * nw + static_cast<size_t>(tx)] = 1;
      m_mask.Unmask(static_cast<int>(tx), static_cast<int>(ty));
    }
  // Holes between written pixels of a row take the average of their nearest
  // written neighbours.
  std::vector<int> nextWritten(static_cast<size_t>(nw));
  for (int y = 0; y < nh; ++y) {
    const BYTE* row = written.data() + static_cast<size_t>(y) * nw;
    int first = -1, last = -1;
    for (int x = 0; x < nw; ++x)
      if (row[x]) {
        if (first < 0) first = x;
        last = x;
      }
    // When first and last are fewer than two columns apart the row has no hole between them.
    // Pixels left of first and right of last are never filled.
    if (first < 0 || last - first < 2) continue;
    int next = -1;
    // One right-to-left pass sets nextWritten[x] to the nearest written column at or right of x.
    for (int x = last; x >= first; --x) {
      if (row[x]) next = x;
      nextWritten[static_cast<size_t>(x)] = next;
    }
    int prev = first;
    // prev is the nearest written column on the left; filled pixels are not marked written, so
    // they never serve as neighbours. For example, written columns 3 and 6 with red 100 and 200
    // give columns 4 and 5 red (100 + 200) >> 1 = 150.
    for (int x = first + 1; x < last; ++x) {
      if (row[x]) {
        prev = x;
        continue;
      }
      BYTE r1, g1, b1, r2, g2, b2;
      const int right = nextWritten[static_cast<size_t>(x)];
      if (right < 0 || !out.Get(prev, y, r1, g1, b1) || !out.Get(right, y, r2, g2, b2)) continue;
      out.Set(x, y, static_cast<BYTE>((r1 + r2) >> 1), static_cast<BYTE>((g1 + g2) >> 1),
              static_cast<BYTE>((b1 + b2) >> 1));
      m_mask.Unmask(x, y);
    }
  }
  return true;
}

// Loads the layer's file and applies the HSL shift, distortions, light, rotation and edge filter
// to it, then mixes it into the canvas at m_position. For a missing or unloadable file it answers
// false with the message in reason. A false from mask sizing or rotation leaves reason unchanged.
bool CLayerImage::Render(CImage& canvas, CString& reason, IProgress* progress, const char* caption) {
  const CString path = ResolveFileName();
  if (path.IsEmpty()) {
    reason = CString("There is not the image file\n") + m_fileName;
    return false;
  }
  // A collage naming a collage (itself, or one naming it back) would load
  // without end.
  const std::string& p = path.str();
  if (p.size() >= 4 && CString(p.substr(p.size() - 4)).CompareNoCase(".tsw") == 0) {
    reason = CString("Failed to load the image file\n") + m_fileName;
    return false;
  }
  bool ok = false;
  auto picture = std::make_unique<CImage>(path.GetString(), ok, kImageTypeNone, nullptr);
  if (!ok || !picture->IsValid()) {
    reason = CString("Failed to load the image file\n") + m_fileName;
    return false;
  }
  // The copy constructor gives 24 bits, so the effects and the direct pixel path work on 24-bit
  // pixels. The same check is repeated after the codec effects.
  if (picture->GetBitsPerPixel() != 24) picture = std::make_unique<CImage>(*picture);
  m_picture = std::move(picture);
  // An all-zero crop rectangle means no crop. A crop that answers null leaves the picture as it
  // was.
  if (m_crop.left || m_crop.top || m_crop.right || m_crop.bottom) {
    if (auto cropped = m_picture->Crop(m_crop)) m_picture = std::move(cropped);
  }
  if (!m_picture->IsValid()) {
    reason = CString("Failed to load the image file\n") + m_fileName;
    return false;
  }

  if (m_hueShift || m_saturationShift || m_lightnessShift) {
    CCanvasPixels px(*m_picture);
    const int h = px.Height(), w = px.Width();
    CStepProgress run(progress, "%s - HSL effecting", caption, h);
    const std::int64_t hs = m_hueShift;
    // Each shift unit is 0.02 of the distance to the end the shift points to. For example,
    // lightness shift 25 at lightness 0.6 adds 0.5 x 0.4 = 0.2, giving 0.8. A negative shift moves
    // the value toward 0 the same way.
    const float ls = 0.02f * static_cast<float>(m_lightnessShift), ss = 0.02f * static_cast<float>(m_saturationShift);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        BYTE r, g, b;
        if (!px.Get(x, y, r, g, b)) continue;
        CHslColor c(RGB(r, g, b));
        float hue = c.GetHue(), sat = c.GetSaturation(), light = c.GetLightness();
        // The hue shift grows with the hue's distance from 0 (negative shift) or from 360
        // (positive shift), in integer steps. For example, shift 10 at hue 90 adds 4 x 10 x 270 /
        // 180 = 60.
        const std::int64_t base = static_cast<std::int64_t>(hs <= 0 ? hue : 360.0f - hue);
        hue += static_cast<float>(4 * hs * base / 180);
        light += ls * (m_lightnessShift > 0 ? 1.0f - light : light);
        sat += ss * (m_saturationShift > 0 ? 1.0f - sat : sat);
        // Large shifts overshoot: the hue goes round the circle, the others
        // stop at their ends.
        hue = std::fmod(hue, 360.0f);
        if (hue < 0) hue += 360.0f;
        if (!(sat >= 0.0f)) sat = 0.0f;
        if (sat > 1.0f) sat = 1.0f;
        if (!(light >= 0.0f)) light = 0.0f;
        if (light > 1.0f) light = 1.0f;
        // SetHsl takes lightness before saturation.
        c.SetHsl(hue, light, sat);
        const COLORREF out = c.GetColorRef();
        px.Set(x, y, GetRValue(out), GetGValue(out), GetBValue(out));
      }
      run.SetPos(y);
    }
  }

  // The five distortion flags are mapped to the codec's kinds. The fifth uses factor 1 and the
  // others 100, and the first failure stops the rest.
  static const int kKinds[5] = {1, 0, 2, 3, 4};
  for (int i = 0; i < 5; ++i) {
    if (!m_distortion[i]) continue;
    if (!m_picture->ApplyDistortion(kKinds[i], 0, i == 4 ? 1.0f : 100.0f)) break;
  }
  if (m_contrast || m_brightness)
    m_picture->AdjustLight(static_cast<long>(m_brightness) * 8, static_cast<long>(m_contrast) * 8);
  if (m_picture->GetBitsPerPixel() != 24) m_picture = std::make_unique<CImage>(*m_picture);

  const int pw = m_picture->GetWidth(), ph = m_picture->GetHeight();
  if (!m_mask.Resize(pw, ph)) return false;
  m_mask.ClearAll();
  // The corners start as the unturned outline of the picture; Rotate replaces them when the layer
  // is turned.
  m_corners[0] = POINT{0, 0};
  m_corners[1] = POINT{pw, 0};
  m_corners[2] = POINT{pw, ph};
  m_corners[3] = POINT{0, ph};
  if (m_rotationAngle != 0 && !Rotate()) return false;
  // The outline is moved onto the canvas only after rotation, so the turn is always about the
  // picture's own centre.
  MoveCorners(m_corners, m_position);
  m_picture->ApplyEdgeFilter(m_edgeFilter);
  if (m_picture->GetBitsPerPixel() != 24) m_picture = std::make_unique<CImage>(*m_picture);

  CCanvasPixels src(*m_picture);
  CCanvasPixels dst(canvas);
  const int w = src.Width(), h = src.Height();
  const int cw = dst.Width(), ch = dst.Height();
  CStepProgress run(progress, "%s - color mixing", caption, h);
  // At most the layer's visible size is drawn, bounded by the picture. Rows run top-down from
  // m_position.y, but both pictures store rows bottom-up, hence the two flips. For example, with
  // canvas height 100 and position y 10, source row h - 1 (the top) lands in canvas row 89.
  const std::int64_t visibleW = std::min<std::int64_t>(m_visibleSize.cx, w);
  for (int i = 0; i < h && i < m_visibleSize.cy; ++i) {
    run.SetPos(i);
    const int srcRow = h - 1 - i;
    const std::int64_t top = static_cast<std::int64_t>(m_position.y) + i;
    if (top < 0 || top >= ch) continue;
    const int dstRow = static_cast<int>(ch - top - 1);
    for (int j = 0; j < visibleW; ++j) {
      const std::int64_t x = static_cast<std::int64_t>(m_position.x) + j;
      // Columns go left to right, so the first one past the canvas ends the row.
      if (x >= cw) break;
      // The mask is read at the source column and the bottom-up source row.
      if (x < 0 || m_mask.IsMasked(j, srcRow)) continue;
      BYTE r, g, b;
      if (!src.Get(j, srcRow, r, g, b)) continue;
      dst.Mix(static_cast<int>(x), dstRow, r, g, b, m_transparency);
    }
  }
  return true;
}

// ---- Text layers ------------------------------------------------------------------------

namespace {

// Packs the low 32 bits of x and y into one key, so negative coordinates still give distinct keys.
std::uint64_t PointKey(std::int64_t x, std::int64_t y) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
}

// The text drawn white on black; the lit points of it, column by column.
bool RasterizeText(const CString& text, const LOGFONT& font, std::vector<POINT>& cloud, int& width, int& height,
                   IProgress* progress, const char* caption) {
  // The text is split at CRLF. An empty text or a trailing CRLF gives an empty line, which still
  // takes up a line's height.
  std::vector<CString> lines;
  {
    const std::string& s = text.str();
    size_t start = 0;
    for (;;) {
      const size_t at = s.find("\r\n", start);
      lines.emplace_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + 2;
    }
  }
  if (font.lfHeight > kMaxFontHeight || font.lfHeight < -kMaxFontHeight || font.lfWidth > kMaxFontHeight ||
      font.lfWidth < -kMaxFontHeight)
    return false;
  LOGFONT lf = font;
  // The face name is cut at its last character so the name is always terminated.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  // The cloud keeps exactly white pixels: no smoothed edges.
  lf.lfQuality = NONANTIALIASED_QUALITY;
  HFONT hfont = CreateFontIndirect(&lf);
  if (!hfont) return false;
  HDC screen = GetDC(nullptr);
  if (!screen) {
    DeleteObject(hfont);
    return false;
  }
  HGDIOBJ oldScreenFont = SelectObject(screen, hfont);
  std::int64_t maxW = 0, lineH = 0;
  for (const CString& line : lines) {
    // Three spaces are added to every measured line. Every line then gets the height of the
    // tallest.
    const CString measured = line + "   ";
    SIZE size{0, 0};
    if (GetTextExtentPoint32(screen, measured, measured.GetLength(), &size)) {
      maxW = std::max<std::int64_t>(maxW, size.cx);
      lineH = std::max<std::int64_t>(lineH, size.cy);
    }
  }
  SelectObject(screen, oldScreenFont);
  // Lines are stacked at multiples of that height, and the 32-bit raster is checked against the
  // memory limit before any bitmap is made.
  const std::int64_t totalH = lineH * static_cast<std::int64_t>(lines.size());
  bool ok = FitsPictureLimit(maxW, totalH, 4);
  // The screen DC is released as soon as the memory DC and bitmap have been made from it. Every
  // failure falls through to the shared cleanup below.
  HDC mem = ok ? CreateCompatibleDC(screen) : nullptr;
  HBITMAP bitmap = mem ? CreateCompatibleBitmap(screen, static_cast<int>(maxW), static_cast<int>(totalH)) : nullptr;
  ReleaseDC(nullptr, screen);
  ok = ok && mem && bitmap;
  std::vector<std::uint32_t> pixels;
  if (ok) {
    width = static_cast<int>(maxW);
    height = static_cast<int>(totalH);
    HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
    HGDIOBJ oldFont = SelectObject(mem, hfont);
    ok = PatBlt(mem, 0, 0, width, height, BLACKNESS) != FALSE;
    SetTextColor(mem, RGB(255, 255, 255));
    SetBkMode(mem, TRANSPARENT);
    for (size_t i = 0; ok && i < lines.size(); ++i)
      ok = TextOut(mem, 0, static_cast<int>(i * lineH), lines[i], lines[i].GetLength()) != FALSE;
    SelectObject(mem, oldFont);
    SelectObject(mem, oldBitmap);
    if (ok) {
      // A negative height asks GetDIBits for top-down rows, so y in pixels counts from the top.
      // Success requires every row to be copied.
      BITMAPINFO info = MakeBitmapInfo(width, -height, 32);
      pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
      ok = GetDIBits(mem, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
    }
  }
  if (bitmap) DeleteObject(bitmap);
  if (mem) DeleteDC(mem);
  DeleteObject(hfont);
  if (!ok) return false;
  CStepProgress run(progress, "%s - raster creation", caption, width);
  cloud.clear();
  // Points are collected column by column. Only pure white, all three low bytes 0xFF, counts as
  // lit.
  for (int x = 0; x < width; ++x) {
    run.SetPos(x);
    for (int y = 0; y < height; ++y)
      if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu) == 0xFFFFFFu) cloud.push_back(POINT{x, y});
  }
  return true;
}

}  // namespace

// Rasterizes the text into lit points, turns them when the angle asks, then draws any shadow steps
// and the text (plain or with a gradient) onto the canvas. The outline goes to m_corners and the
// extent drawn to m_visibleSize. No reason text is set on failure.
bool CLayerText::Render(CImage& canvas, CString&, IProgress* progress, const char* caption) {
  // Reset first, so a failed render leaves a zero visible size.
  m_visibleSize = SIZE{0, 0};
  std::vector<POINT> cloud;
  int rw = 0, rh = 0;
  if (!RasterizeText(m_text, m_font, cloud, rw, rh, progress, caption)) return false;

  int angle = m_angle;
  // Negative angles are mapped into 0 .. 359. For example, -90 gives 359 - (449 % 360) = 359 - 89
  // = 270.
  if (angle < 0) angle = 359 - static_cast<int>((359 - static_cast<std::int64_t>(angle)) % 360);
  angle %= 360;
  if (angle != 0) {
    const CRotation rot(rw / 2, rh / 2, Radians(angle));
    // The bounds start at 0 rather than at the first corner, so the box always holds the origin.
    std::int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    const POINT corners[4] = {{0, 0}, {rw, 0}, {rw, rh}, {0, rh}};
    for (const POINT& c : corners) {
      const POINT p = rot(c.x, c.y);
      minX = std::min<std::int64_t>(minX, p.x);
      minY = std::min<std::int64_t>(minY, p.y);
      maxX = std::max<std::int64_t>(maxX, p.x);
      maxY = std::max<std::int64_t>(maxY, p.y);
    }
    {
      // This pass moves no points: it only adjusts the bounds before the raster is allocated.
      CStepProgress run(progress, "%s - prerotation", caption, 2 * static_cast<int>(cloud.size()));
      int n = 0;
      for (const POINT& q : cloud) {
        const POINT p = rot(q.x, q.y);
        const std::int64_t ox = p.x - minX, oy = p.y - minY;
        if (ox < 0) minX += ox;
        if (oy < 0) minY += oy;
        maxX = std::max(maxX, ox);
        maxY = std::max(maxY, oy);
        run.SetPos(n++);
      }
    }
    // Two pixels of margin are added; rotated points that still fall outside the raster are
    // dropped.
    const std::int64_t nw64 = maxX - minX + 2, nh64 = maxY - minY + 2;
    if (!FitsPictureLimit(nw64, nh64, 4)) return false;
    const int nw = static_cast<int>(nw64), nh = static_cast<int>(nh64);
    std::vector<BYTE> raster(static_cast<size_t>(nw) * static_cast<size_t>(nh), 0);
    LONG bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    bool first = true;
    for (const POINT& q : cloud) {
      const POINT p = rot(q.x, q.y);
      const std::int64_t x = p.x - minX, y = p.y - minY;
      if (x >= 0 && y >= 0 && x < nw && y < nh) raster[static_cast<size_t>(y) * nw + static_cast<size_t>(x)] = 1;
      // The unturned bounding box of the lit points becomes the outline, which stays at (0, 0) for
      // an empty cloud.
      if (first || q.x < bx0) bx0 = q.x;
      if (first || q.y < by0) by0 = q.y;
      if (first || q.x > bx1) bx1 = q.x;
      if (first || q.y > by1) by1 = q.y;
      first = false;
    }
    const POINT box[4] = {{bx0, by0}, {bx1, by0}, {bx1, by1}, {bx0, by1}};
    for (int i = 0; i < 4; ++i) {
      const POINT p = rot(box[i].x, box[i].y);
      m_corners[i] = POINT{static_cast<LONG>(p.x - minX), static_cast<LONG>(p.y - minY)};
    }
    {
      // Pixels the rotation missed inside strokes: a dark pixel with lit
      // pixels on all four sides is lit.
      CStepProgress run(progress, "%s - rotation", caption, 2 * nh - 2);
      // The fill works in place, top-down, so a pixel lit here can count as a neighbour for later
      // pixels in its row and in the next row.
      for (int y = 1; y < nh - 1; ++y) {
        BYTE* row = raster.data() + static_cast<size_t>(y) * nw;
        for (int x = 1; x < nw - 1; ++x)
          if (!row[x] && row[x - 1] && row[x + 1] && row[x - nw] && row[x + nw]) row[x] = 1;
        run.SetPos(y);
      }
    }
    cloud.clear();
    // The cloud is rebuilt row by row from the raster, and the raster's size replaces the text's.
    for (int y = 0; y < nh; ++y)
      for (int x = 0; x < nw; ++x)
        if (raster[static_cast<size_t>(y) * nw + static_cast<size_t>(x)]) cloud.push_back(POINT{x, y});
    rw = nw;
    rh = nh;
  } else {
    // Without rotation the outline is the bounding box of the lit points.
    LONG bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    for (size_t i = 0; i < cloud.size(); ++i) {
      const POINT& q = cloud[i];
      if (i == 0 || q.x < bx0) bx0 = q.x;
      if (i == 0 || q.y < by0) by0 = q.y;
      if (i == 0 || q.x > bx1) bx1 = q.x;
      if (i == 0 || q.y > by1) by1 = q.y;
    }
    m_corners[0] = POINT{bx0, by0};
    m_corners[1] = POINT{bx1, by0};
    m_corners[2] = POINT{bx1, by1};
    m_corners[3] = POINT{bx0, by1};
  }

  // Points are kept in 64 bits: the position counts twice below.
  struct P64 {
    std::int64_t x, y;
  };
  std::vector<P64> points;
  points.reserve(cloud.size());
  // For example, position (10, 5) and point (3, 4) are stored as (13, 9) and drawn at (23, 14)
  // before the row flip.
  for (const POINT& q : cloud)
    points.push_back(P64{static_cast<std::int64_t>(q.x) + m_position.x, static_cast<std::int64_t>(q.y) + m_position.y});
  MoveCorners(m_corners, m_position);

  CCanvasPixels px(canvas);
  const int cw = px.Width(), ch = px.Height();
  std::int64_t seenX = 0, seenY = 0;
  auto draw = [&](const P64& p, std::int64_t off, COLORREF color, BYTE t) {
    // Points with both coordinates negative are skipped and do not count toward the visible size.
    // seenX and seenY keep the largest stored coordinates, without the shadow offset.
    if (p.x < 0 && p.y < 0) return;
    seenX = std::max(seenX, p.x);
    seenY = std::max(seenY, p.y);
    const std::int64_t x = p.x + m_position.x + off, y = p.y + m_position.y + off;
    if (x < 0 || y < 0 || x >= cw || y >= ch) return;
    // Canvas rows are bottom-up, so y is flipped.
    px.Mix(static_cast<int>(x), static_cast<int>(ch - y - 1), GetRValue(color), GetGValue(color), GetBValue(color), t);
  };

  const int n = m_shadowSize;
  if (n > 0) {
    // The outline is each lit point moved one pixel right and down, kept only where that spot is
    // not lit itself and only once. The hash sets make both checks constant time on average.
    std::unordered_set<std::uint64_t> lit;
    lit.reserve(points.size() * 2);
    for (const P64& p : points) lit.insert(PointKey(p.x, p.y));
    std::unordered_set<std::uint64_t> taken;
    std::vector<P64> outline;
    for (const P64& p : points) {
      const std::uint64_t key = PointKey(p.x + 1, p.y + 1);
      if (lit.count(key) || !taken.insert(key).second) continue;
      outline.push_back(P64{p.x + 1, p.y + 1});
    }
    // step is the transparency added per shadow step. For example, fade 200 over 4 steps gives 50,
    // so steps 0 to 3 use t + 50, t + 100, t + 150 and t + 200, wrapped to a byte.
    const BYTE step = static_cast<BYTE>(m_shadowFade / n);
    CStepProgress run(progress, "%s - shadowing", caption, static_cast<int>(outline.size()));
    // Step k draws the outline moved k pixels right and down, each step
    // more transparent (the byte wraps). Only the steps between the first
    // that reaches the canvas and the last that still touches it can draw:
    // the others are passed over, whatever the shadow's size.
    std::int64_t firstStep = INT64_MAX, lastStep = INT64_MIN;
    for (const P64& p : outline) {
      if (p.x < 0 && p.y < 0) continue;
      const std::int64_t x = p.x + m_position.x, y = p.y + m_position.y;
      // Step k moves an outline point at canvas (x, y) to (x + k, y + k), which is on the canvas
      // from k = max(-x, -y) to min(cw - 1 - x, ch - 1 - y). For example, on a 100 x 100 canvas a
      // point at (-5, 20) gives steps 5 to 79.
      firstStep = std::min(firstStep, std::max(-x, -y));
      lastStep = std::max(lastStep, std::min(cw - 1 - x, ch - 1 - y));
    }
    auto shadowStep = [&](std::int64_t k) {
      const BYTE t = static_cast<BYTE>((m_transparency + (k + 1) * step) & 0xFF);
      int i = 0;
      for (const P64& p : outline) {
        draw(p, k, m_shadowColor, t);
        run.SetPos(i++);
      }
    };
    // The first step always runs: it measures the visible size.
    shadowStep(0);
    // The later steps run from the larger of 1 and the first reaching step to the smaller of n - 1
    // and the last touching step. With no qualifying outline point the range is empty.
    const std::int64_t last = std::min<std::int64_t>(n - 1, lastStep);
    for (std::int64_t k = std::max<std::int64_t>(1, firstStep); k <= last; ++k) shadowStep(k);
  }

  if (m_gradient) {
    CStepProgress run(progress, "%s - gradienting", caption, 2 * static_cast<int>(points.size()));
    // Each channel runs in a straight line from the text colour at stored x = 0 to the end colour
    // at the largest stored x, m. For example, red 0 to 255 with m = 200 gives 127 at x = 100.
    // Stored x includes the position, and values outside 0 .. 255 are clamped.
    std::int64_t m = 0;
    for (const P64& p : points) m = std::max(m, p.x);
    const int sr = GetRValue(m_textColor), sg = GetGValue(m_textColor), sb = GetBValue(m_textColor);
    const int er = GetRValue(m_gradientEnd), eg = GetGValue(m_gradientEnd), eb = GetBValue(m_gradientEnd);
    auto part = [&](int s, int e, std::int64_t x) {
      const std::int64_t v = m == 0 ? s : s + (e - s) * x / m;
      return static_cast<BYTE>(std::clamp<std::int64_t>(v, 0, 255));
    };
    int i = 0;
    for (const P64& p : points) {
      draw(p, 0, RGB(part(sr, er, p.x), part(sg, eg, p.x), part(sb, eb, p.x)), m_transparency);
      run.SetPos(i++);
    }
  } else {
    CStepProgress run(progress, "%s - finishing", caption, static_cast<int>(points.size()));
    int i = 0;
    for (const P64& p : points) {
      draw(p, 0, m_textColor, m_transparency);
      run.SetPos(i++);
    }
  }
  // The shadow size is added to the largest coordinates seen, and the result is clamped into LONG
  // range.
  const std::int64_t vw = seenX + n, vh = seenY + n;
  m_visibleSize.cx = static_cast<LONG>(std::clamp<std::int64_t>(vw, INT32_MIN, INT32_MAX));
  m_visibleSize.cy = static_cast<LONG>(std::clamp<std::int64_t>(vh, INT32_MIN, INT32_MAX));
  return true;
}
