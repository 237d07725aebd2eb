/*
 * Reads and writes TIFF pictures through libtiff, over the program's own CCodecFile streams.
 * TIFFStreamFdOpen ties a stream to libtiff through the client procedures (read, write, seek,
 * size, map) and sets per-thread error capture and the program's memory limit. Decode opens the
 * stream, selects the wanted directory and reads its tags. Most pictures then go through
 * TIFFReadStraightRGBA, which first tries ReadAlphaSamples for alpha cases libtiff's RGBA reader
 * mishandles, into a 24-bit image plus alpha; grey, palette and 8-bit CIELab pictures go through
 * DecodePalettePath band by band. Encoding writes one directory per picture with EncodeBody: the
 * single-picture Encode keeps m_tif open across appended pages, while the array overload writes
 * every page and closes.
 */
#include "image/codec/CodecTIF.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/codec/CodecFile.h"

namespace {

// libtiff's last error text for the handle being used on this thread.
thread_local char g_tiffError[256];

// Stores the formatted message in g_tiffError, prefixed with the module or with "TIFF" when there
// is none; the message itself is cut to 199 characters first. Answering 1 tells libtiff the
// message is dealt with, so the process-wide handler is not called as well.
int ErrorHandler(TIFF*, void*, const char* module, const char* fmt, va_list ap) {
  char text[200];
  std::vsnprintf(text, sizeof(text), fmt, ap);
  std::snprintf(g_tiffError, sizeof(g_tiffError), "%s: %s", module ? module : "TIFF", text);
  return 1;
}

// Warnings are swallowed; answering 1 likewise keeps them from the process-wide handler.
int WarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Reads with an element size of 1, so Read's count is the byte count libtiff expects; a request of
// zero or fewer bytes answers 0 without touching the stream.
tmsize_t ReadProc(thandle_t fd, void* buf, tmsize_t size) {
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(static_cast<CCodecFile*>(fd)->Read(buf, 1, static_cast<size_t>(size)));
}

// Same byte-count convention as ReadProc, for writing.
tmsize_t WriteProc(thandle_t fd, void* buf, tmsize_t size) {
  if (size <= 0) return 0;
  return static_cast<tmsize_t>(static_cast<CCodecFile*>(fd)->Write(buf, 1, static_cast<size_t>(size)));
}

toff_t SeekProc(thandle_t fd, toff_t off, int whence) {
  // This one offset value is refused outright; (toff_t)-1 is how libtiff is told a seek failed.
  if (off == 0xFFFFFFFFu) return static_cast<toff_t>(-1);
  CCodecFile* f = static_cast<CCodecFile*>(fd);
  // Seek takes a long, so an absolute offset above LONG_MAX is refused rather than wrapped to a
  // negative value.
  if (whence == SEEK_SET && off > static_cast<toff_t>(LONG_MAX)) return static_cast<toff_t>(-1);
  if (!f->Seek(static_cast<long>(off), whence)) return static_cast<toff_t>(-1);
  // For an absolute seek the new position is the requested offset, so Tell is only needed for
  // relative seeks.
  if (whence == SEEK_SET) return off;
  return static_cast<toff_t>(f->Tell());
}

// Does nothing: the stream belongs to the caller, so TIFFClose leaves it open and it must outlive
// the TIFF handle.
int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t fd) {
  // A negative size from the stream is reported as 0.
  const long size = static_cast<CCodecFile*>(fd)->Size();
  return size < 0 ? 0 : static_cast<toff_t>(size);
}

// Read-only handles see the whole stream as one block: a memory stream its
// own bytes, a disk file a mapping of it. libtiff's reading of small
// uncompressed tiles works only over such a block; other streams are read
// through the procedures above.
int MapProc(thandle_t fd, void** base, toff_t* size) {
  CCodecFile* f = static_cast<CCodecFile*>(fd);
  // A memory stream offers its own buffer; with no buffer or no bytes the answer is 0 and libtiff
  // falls back to ReadProc.
  if (auto* mem = dynamic_cast<CCodecMemFile*>(f)) {
    BYTE* bytes = mem->GetBuffer(false);
    const long n = mem->Size();
    if (!bytes || n <= 0) return 0;
    *base = bytes;
    *size = static_cast<toff_t>(n);
    return 1;
  }
  if (auto* io = dynamic_cast<CCodecIOFile*>(f)) {
    FILE* fp = io->GetFP();
    struct stat st;
    // Only a regular, non-empty file is mapped; pipes and other file kinds answer 0 and are read
    // through ReadProc.
    if (!fp || fstat(fileno(fp), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return 0;
    // The whole file is mapped read-only from offset 0, whatever the stream's current position.
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fileno(fp), 0);
    if (p == MAP_FAILED) return 0;
    *base = p;
    *size = static_cast<toff_t>(st.st_size);
    return 1;
  }
  // Any other stream kind is never mapped.
  return 0;
}

void UnmapProc(thandle_t fd, void* base, toff_t size) {
  // Only disk-file blocks came from mmap; a memory stream's block is its own buffer and is left
  // alone.
  if (dynamic_cast<CCodecIOFile*>(static_cast<CCodecFile*>(fd))) munmap(base, static_cast<size_t>(size));
}

// A float tag value as a whole number; nonsense values give 0.
long WholeOf(double v) {
  // The negated test also turns NaN, zero and negatives into 0; otherwise the value is truncated,
  // e.g. 72.6 gives 72.
  if (!(v > 0 && v < 1e7)) return 0;
  return static_cast<long>(v);
}

}  // namespace

// Clears this thread's error text before the open so any message left afterwards belongs to this
// handle. Answers null for a null stream or when libtiff cannot open it.
TIFF* TIFFStreamFdOpen(CCodecFile* stream, const char* name, const char* mode) {
  if (!stream) return nullptr;
  g_tiffError[0] = 0;
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (!opts) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(opts, ErrorHandler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, WarningHandler, nullptr);
  // Caps any single allocation libtiff makes for this handle at the program-wide memory limit.
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, static_cast<tmsize_t>(CBaseImage::GetMemoryLimit()));
  TIFF* tif = TIFFClientOpenExt(name, mode, static_cast<thandle_t>(stream), ReadProc, WriteProc, SeekProc, CloseProc,
                                SizeProc, MapProc, UnmapProc, opts);
  // The options are only needed during the open call, so they are freed whether or not it
  // succeeded.
  TIFFOpenOptionsFree(opts);
  return tif;
}

// Uses a fixed name, which libtiff uses as the file name in its messages.
TIFF* TIFFStreamOpen(CCodecFile* stream, const char* mode) { return TIFFStreamFdOpen(stream, "TIFF IMAGE", mode); }

namespace {

// Rows y.. (at most `bandRows`, one strip or one row of tiles) of a picture
// whose samples lie in separate planes, 8 or 16 bits each, interleaved into
// `band` as a picture with its samples together stores them (`samples`
// samples of `bytes` bytes a pixel). Answers the rows read, 0 on failure.
uint32_t ReadSeparatePlanes(TIFF* tif, uint32_t width, uint32_t height, uint32_t y, uint32_t bandRows, int samples,
                            int bytes, std::vector<BYTE>& band, std::vector<BYTE>& scratch) {
  // Bytes in one plane's row and in one interleaved row: width 100, 2 bytes, 2 samples gives 200
  // and 400.
  const std::uint64_t planeLine = static_cast<std::uint64_t>(bytes) * width;
  const std::uint64_t lineSize = planeLine * samples;
  uint32_t lines = std::min(bandRows, height - y);
  // The band must already hold every row asked for; callers size it to bandRows interleaved rows.
  if (lines == 0 || lineSize * lines > band.size()) return 0;
  const std::uint64_t limit = CBaseImage::GetMemoryLimit();
  // One plane's samples of a pixel go to their place among the pixel's.
  auto scatter = [&](const BYTE* src, std::uint64_t srcLine, uint32_t x0, uint32_t n, int plane, uint32_t rows) {
    for (uint32_t r = 0; r < rows; ++r) {
      const BYTE* from = src + r * srcLine;
      BYTE* to = band.data() + r * lineSize + (static_cast<std::uint64_t>(x0) * samples + plane) * bytes;
      for (uint32_t i = 0; i < n; ++i) std::memcpy(to + static_cast<std::uint64_t>(i) * samples * bytes, from + i * bytes, bytes);
    }
  };
  if (TIFFIsTiled(tif)) {
    uint32_t tileW = 0, tileH = 0;
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileW);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileH);
    const tmsize_t tileSize = TIFFTileSize(tif);
    // The tile must fit the memory limit and hold at least one plane's tileW*tileH samples, so
    // scatter's reads stay inside scratch.
    if (tileW == 0 || tileH == 0 || tileSize <= 0 || static_cast<std::uint64_t>(tileSize) > limit ||
        static_cast<std::uint64_t>(tileSize) < static_cast<std::uint64_t>(bytes) * tileW * tileH)
      return 0;
    // The caller advances y by the rows returned, starting at 0, so y stays on tile-row boundaries
    // and a band never spans two tile rows.
    lines = std::min(lines, tileH);
    scratch.resize(static_cast<size_t>(tileSize));
    for (int plane = 0; plane < samples; ++plane)
      for (uint32_t tx = 0; tx < width; tx += tileW) {
        // The plane number is passed as the sample index, selecting that plane's tile.
        if (TIFFReadTile(tif, scratch.data(), tx, y, 0, static_cast<uint16_t>(plane)) < 0) return 0;
        // The source stride is a whole tile row even for the last, partial tile; only the width-tx
        // columns inside the picture are copied.
        scatter(scratch.data(), static_cast<std::uint64_t>(bytes) * tileW, tx, std::min(tileW, width - tx), plane,
                lines);
      }
    return lines;
  }
  if (planeLine * lines > limit) return 0;
  // For strips, scratch holds one plane's rows of this band.
  scratch.resize(static_cast<size_t>(planeLine * lines));
  for (int plane = 0; plane < samples; ++plane) {
    // Each plane has its own strips; TIFFComputeStrip picks the one holding row y of that plane.
    const tmsize_t got = TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, static_cast<uint16_t>(plane)),
                                              scratch.data(), static_cast<tmsize_t>(scratch.size()));
    if (got < 0) return 0;
    // A short strip, such as the last one, lowers the row count; the answer is the smallest count
    // any plane delivered.
    lines = std::min<uint32_t>(lines, static_cast<uint32_t>(static_cast<std::uint64_t>(got) / std::max<std::uint64_t>(planeLine, 1)));
    // Fewer bytes than one whole plane row counts as failure.
    if (lines == 0) return 0;
    scatter(scratch.data(), planeLine, 0, width, plane, lines);
  }
  return lines;
}

// Pictures whose alpha libtiff's RGBA reader loses or rounds: grey with an
// alpha sample (at 16 bits it gives alpha 255), CMYK with an alpha sample
// (dropped) and any 16-bit picture with premultiplied alpha (divided back
// only after the reduction to 8 bits). These are read here, strip by strip
// or tile by tile (their samples together or in separate planes), with the
// alpha divided out at 16 bits. Answers false in `handled` for every other
// picture (and for the orientations that turn the picture, which stay
// libtiff's).
bool ReadAlphaSamples(TIFF* tif, uint32_t width, uint32_t height, uint32_t* raster, bool& handled) {
  // Stays false for every early return below; the true answer those returns give is then ignored
  // by the caller.
  handled = false;
  uint16_t samples = 1, bits = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, orientation = ORIENTATION_TOPLEFT;
  uint16_t inkSet = INKSET_CMYK, count = 0;
  uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inkSet);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return true;
  // Only the first extra sample is looked at, and it must be associated or unassociated alpha.
  if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) || count == 0 || !kinds) return true;
  const bool associated = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
  if (!associated && kinds[0] != EXTRASAMPLE_UNASSALPHA) return true;
  int channels;
  switch (photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: channels = 1; break;
    case PHOTOMETRIC_RGB: channels = 3; break;
    // Separated pictures qualify only with the CMYK ink set, read as four inks.
    case PHOTOMETRIC_SEPARATED: channels = inkSet == INKSET_CMYK ? 4 : 0; break;
    default: channels = 0;
  }
  // The samples must be exactly the colour channels plus the extra ones, at 8 or 16 bits each.
  if (channels == 0 || samples != channels + count || (bits != 8 && bits != 16)) return true;
  // Grey and CMYK are taken at either depth and either alpha kind; RGB only at 16 bits with
  // associated alpha. 8-bit RGB and 16-bit unassociated RGB stay with libtiff.
  const bool wanted = channels == 1 || channels == 4 || (bits == 16 && associated);
  const bool separate = planar == PLANARCONFIG_SEPARATE;
  // Orientations 1 to 4 keep rows as rows, so each can be handled while writing the raster.
  if (!wanted || (planar != PLANARCONFIG_CONTIG && !separate) || orientation < ORIENTATION_TOPLEFT ||
      orientation > ORIENTATION_BOTLEFT)
    return true;
  // From here a failure answers false with handled set, so the caller reports it instead of trying
  // libtiff's reader.
  handled = true;

  // Bytes per pixel, e.g. four 16-bit samples give 8.
  const std::uint64_t pixelBytes = static_cast<std::uint64_t>(samples) * bits / 8;
  const std::uint64_t lineSize = pixelBytes * width;
  const bool tiled = TIFFIsTiled(tif) != 0;
  uint32_t tileW = 0, tileH = 0, rowsPerStrip = height;
  if (tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileW);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileH);
    if (tileW == 0 || tileH == 0) return false;
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // A missing, zero or oversized strip height means one strip for the whole picture.
    if (rowsPerStrip == 0 || rowsPerStrip > height) rowsPerStrip = height;
  }
  // The band holds one strip, or one row of tiles clipped to the picture height.
  const uint32_t bandRows = tiled ? std::min(tileH, height) : rowsPerStrip;
  const std::uint64_t limit = CBaseImage::GetMemoryLimit();
  if (lineSize * bandRows > limit) return false;
  std::vector<BYTE> band(static_cast<size_t>(lineSize * bandRows));
  std::vector<BYTE> tile;
  // Contiguous tiles need a tile buffer here; for separate planes the same vector is the scratch
  // ReadSeparatePlanes resizes.
  if (tiled && !separate) {
    const tmsize_t tileSize = TIFFTileSize(tif);
    if (tileSize <= 0 || static_cast<std::uint64_t>(tileSize) > limit ||
        static_cast<std::uint64_t>(tileSize) < pixelBytes * tileW * tileH)
      return false;
    tile.resize(static_cast<size_t>(tileSize));
  }
  const bool mirror = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT;
  const bool bottomUp = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT;
  // 8-bit samples are scaled by 257 so 255 becomes 65535 and both depths share one 16-bit scale;
  // 16-bit samples are copied out of the row, already in native byte order from libtiff.
  auto sample = [bits](const BYTE* p, int i) -> uint32_t {
    if (bits == 8) return p[i] * 257u;
    uint16_t v;
    std::memcpy(&v, p + 2 * i, 2);
    return v;
  };
  // y advances inside the row loop below, once per row converted.
  for (uint32_t y = 0; y < height;) {
    uint32_t lines;
    if (separate) {
      lines = ReadSeparatePlanes(tif, width, height, y, bandRows, samples, bits / 8, band, tile);
      if (lines == 0) return false;
    } else if (tiled) {
      // Tile rows past the picture's bottom are not copied.
      lines = std::min(bandRows, height - y);
      for (uint32_t tx = 0; tx < width; tx += tileW) {
        if (TIFFReadTile(tif, tile.data(), tx, y, 0, 0) < 0) return false;
        // The last tile across is clipped to the picture width; its source stride is still a full
        // tile row.
        const std::uint64_t n = pixelBytes * std::min(tileW, width - tx);
        for (uint32_t r = 0; r < lines; ++r)
          std::memcpy(band.data() + r * lineSize + pixelBytes * tx, tile.data() + r * pixelBytes * tileW,
                      static_cast<size_t>(n));
      }
    } else {
      // The band holds rowsPerStrip rows, the size of one whole strip.
      const tmsize_t got =
          TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, y, 0), band.data(), static_cast<tmsize_t>(band.size()));
      if (got < 0) return false;
      lines = std::min<uint32_t>(
          static_cast<uint32_t>(static_cast<std::uint64_t>(got) / std::max<std::uint64_t>(lineSize, 1)),
          std::min(bandRows, height - y));
      if (lines == 0) return false;
    }
    for (uint32_t k = 0; k < lines; ++k, ++y) {
      const BYTE* line = band.data() + k * lineSize;
      // The raster follows libtiff's RGBA layout with the bottom row first, so a top-down file row
      // y goes to raster row height-1-y while a bottom-up one keeps y.
      uint32_t* out = raster + static_cast<size_t>(bottomUp ? y : height - 1 - y) * width;
      for (uint32_t x = 0; x < width; ++x) {
        const BYTE* p = line + pixelBytes * x;
        // Alpha is the sample right after the colour channels.
        const uint32_t a = sample(p, channels);
        uint32_t c[4];
        for (int i = 0; i < channels; ++i) {
          c[i] = sample(p, i);
          // Premultiplied colour is divided back with rounding, e.g. c 16384 with a 32768 gives
          // (16384*65535+16384)/32768 = 32768; alpha 0 and full alpha leave the value as it is.
          if (associated && a > 0 && a < 65535) c[i] = std::min<uint32_t>(65535, (c[i] * 65535ull + a / 2) / a);
        }
        uint32_t r, g, b;
        if (channels == 1) {
          // For MINISWHITE, 0 means white, so the level is inverted.
          r = g = b = photometric == PHOTOMETRIC_MINISWHITE ? 65535 - c[0] : c[0];
        } else if (channels == 3) {
          r = c[0], g = c[1], b = c[2];
        } else {
          // CMYK becomes RGB as (1-ink)*(1-K): cyan 0 with K 32768 gives white 32767 and red
          // 32767.
          const std::uint64_t white = 65535 - c[3];
          r = static_cast<uint32_t>((65535 - c[0]) * white / 65535);
          g = static_cast<uint32_t>((65535 - c[1]) * white / 65535);
          b = static_cast<uint32_t>((65535 - c[2]) * white / 65535);
        }
        // Packs red in the low byte up to alpha in the high byte, the layout TIFFGetR to TIFFGetA
        // read, keeping each value's high byte.
        out[mirror ? width - 1 - x : x] = (r >> 8) | ((g >> 8) << 8) | ((b >> 8) << 16) | ((a >> 8) << 24);
      }
    }
  }
  return true;
}

}  // namespace

// Fills the raster with straight (not premultiplied) 8-bit colour in libtiff's RGBA layout. Alpha
// cases ReadAlphaSamples takes are answered by it alone; every other picture goes to libtiff's
// reader.
bool TIFFReadStraightRGBA(TIFF* tif, uint32_t width, uint32_t height, uint32_t* raster, int stopOnError) {
  bool handled = false;
  const bool read = ReadAlphaSamples(tif, width, height, raster, handled);
  if (handled) return read;
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  uint16_t first = EXTRASAMPLE_UNSPECIFIED;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0 && kinds) first = kinds[0];
  // first keeps the original kind, so the division below does not run on these already straight
  // samples.
  if (first == EXTRASAMPLE_UNASSALPHA) {
    // Declared associated, libtiff hands the samples over as they are.
    std::vector<uint16_t> asIs(kinds, kinds + count);
    asIs[0] = EXTRASAMPLE_ASSOCALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, count, asIs.data());
  }
  if (!TIFFReadRGBAImage(tif, width, height, raster, stopOnError)) return false;
  // libtiff gives associated alpha premultiplied, so colours are divided back, e.g. red 64 with
  // alpha 128 gives (64*255+64)/128 = 128.
  if (first == EXTRASAMPLE_ASSOCALPHA) {
    const std::uint64_t n = static_cast<std::uint64_t>(width) * height;
    for (std::uint64_t i = 0; i < n; ++i) {
      const uint32_t v = raster[i];
      const uint32_t a = TIFFGetA(v);
      // Alpha 0 has nothing to divide by and alpha 255 changes nothing.
      if (a == 0 || a == 255) continue;
      auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      raster[i] = straight(TIFFGetR(v)) | (straight(TIFFGetG(v)) << 8) | (straight(TIFFGetB(v)) << 16) | (a << 24);
    }
  }
  return true;
}

// m_tif stays open between appended Encode calls; closing it here finishes the file.
CCodecTIF::~CCodecTIF() {
  if (m_tif) TIFFClose(m_tif);
}

// The do/while(false) lets every break reach the single TIFFClose and error report at the end.
bool CCodecTIF::Decode(CCodecFile* hFile) {
  if (!hFile) return false;
  TIFF* tif = TIFFStreamOpen(hFile, "rb");
  if (!tif) {
    SetLastError("Error encountered while opening TIFF file");
    return false;
  }
  const char* error = nullptr;
  bool result = false;
  do {
    // The page count is stored before the page check, so it is known even when the requested page
    // is missing.
    info.nNumFrames = TIFFNumberOfDirectories(tif);
    if (info.nFrame < 0 || info.nFrame >= info.nNumFrames || !TIFFSetDirectory(tif, static_cast<tdir_t>(info.nFrame))) {
      error = "Error: page not present in TIFF file";
      break;
    }
    uint32_t width = 0, height = 0, rowsPerStrip = 0;
    uint16_t samples = 1, bits = 1, photometric = 0, orientation = 1, compression = 1, resUnit = 2;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    // nEscape of -1 asks only for the dimensions, clamped to the LONG range; the answer is true
    // and the message below is still stored as the last error.
    if (info.nEscape == -1) {
      head.biWidth = static_cast<LONG>(std::min<uint32_t>(width, 0x7FFFFFFF));
      head.biHeight = static_cast<LONG>(std::min<uint32_t>(height, 0x7FFFFFFF));
      error = "output dimensions returned";
      result = true;
      break;
    }
    TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &resUnit);
    float xres = 0, yres = 0, xpos = 0, ypos = 0;
    if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres))
      SetXDPI(WholeOf(resUnit == RESUNIT_CENTIMETER ? xres * 2.54 + 0.5 : xres));
    if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yres))
      SetYDPI(WholeOf(resUnit == RESUNIT_CENTIMETER ? yres * 2.54 + 0.5 : yres));
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &xpos)) info.xOffset = WholeOf(xpos);
    if (TIFFGetField(tif, TIFFTAG_YPOSITION, &ypos)) info.yOffset = WholeOf(ypos);
    // A missing, zero or oversized strip height means one strip; the corrected value is stored in
    // the open directory too and is passed to DecodePalettePath.
    if (rowsPerStrip == 0 || rowsPerStrip > height) {
      rowsPerStrip = height;
      TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    }

    // Grey, palette and CIELab pictures are read strip by strip; everything
    // else goes through libtiff's RGBA reader.
    const bool greyOrPalette =
        (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
         photometric == PHOTOMETRIC_PALETTE) &&
        (samples == 1 || (samples == 2 && (bits == 8 || bits == 16))) &&
        (bits == 1 || bits == 2 || bits == 4 || bits == 8 || (bits == 16 && photometric != PHOTOMETRIC_PALETTE));
    const bool lab = photometric == PHOTOMETRIC_CIELAB && bits == 8 && (samples == 3 || samples == 4);
    const bool rgba = !greyOrPalette && !lab;
    // 2- and 4-bit single samples both get a 4-bit image; 8- and 16-bit grey and grey with alpha
    // get 8 bits, as indexes into a grey palette.
    int bpp;
    if (rgba || lab) bpp = 24;
    else if (bits == 1 && samples == 1) bpp = 1;
    else if ((bits == 2 || bits == 4) && samples == 1) bpp = 4;
    else bpp = 8;
    // The -1 case has already left the loop; any other nonzero value cancels before allocating.
    if (info.nEscape) {
      error = "Cancelled";
      break;
    }
    if (!Create(width, height, static_cast<DWORD>(bpp), CODEC_FORMAT_TIF)) {
      error = "CCodecTIF can't create image";
      break;
    }
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    const bool alphaSample = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
                             extraKinds &&
                             (extraKinds[0] == EXTRASAMPLE_ASSOCALPHA || extraKinds[0] == EXTRASAMPLE_UNASSALPHA);
    // An alpha plane is made when the picture carries one: four samples or an alpha extra sample
    // on the RGBA path, a second grey sample, or a fourth CIELab sample.
    const bool alpha =
        (rgba && (samples == 4 || alphaSample)) || (greyOrPalette && samples == 2) || (lab && samples == 4);
    if (alpha && !AlphaCreate()) {
      error = "CCodecTIF can't allocate memory";
      break;
    }
    // The compression is kept as the codec option, which EncodeBody reads back when this image is
    // saved again.
    SetCodecOption(compression, CODEC_FORMAT_TIF);

    if (rgba) {
      const std::uint64_t n = static_cast<std::uint64_t>(width) * height;
      // The raster needs 4 bytes a pixel and is checked against the limit before allocating; a
      // failed allocation is still caught below.
      if (n * 4 > GetMemoryLimit()) {
        error = "No space for raster buffer";
        break;
      }
      std::vector<uint32_t> raster;
      try {
        raster.resize(static_cast<size_t>(n));
      } catch (...) {
        error = "No space for raster buffer";
        break;
      }
      if (!TIFFReadStraightRGBA(tif, width, height, raster.data(), 1)) {
        error = "Corrupted TIFF file!";
        break;
      }
      // The raster and the image both keep their bottom row first, so raster row y copies straight
      // to image row y.
      for (uint32_t y = 0; y < height; ++y) {
        BYTE* row = GetBits(y);
        const uint32_t* src = raster.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; ++x) {
          const uint32_t v = src[x];
          // Image pixels are stored blue, green, red.
          row[3 * x] = static_cast<BYTE>(TIFFGetB(v));
          row[3 * x + 1] = static_cast<BYTE>(TIFFGetG(v));
          row[3 * x + 2] = static_cast<BYTE>(TIFFGetR(v));
          if (alpha) AlphaSet(static_cast<long>(x), static_cast<long>(y), static_cast<BYTE>(TIFFGetA(v)));
        }
      }
      result = true;
      break;
    }
    // DecodePalettePath sets error itself on failure.
    result = DecodePalettePath(tif, static_cast<long>(width), static_cast<long>(height), bits, samples, photometric,
                               static_cast<long>(rowsPerStrip), orientation, error);
  } while (false);
  // Only the libtiff handle is closed; CloseProc leaves hFile open.
  TIFFClose(tif);
  if (error) SetLastError(error);
  return result;
}

namespace {

// One CIELab pixel (L 0-255, a and b signed) to blue, green, red.
void LabToBgr(BYTE L, signed char a, signed char b, BYTE* out) {
  // L is scaled from 0-255 to 0-100; a and b arrive as signed bytes.
  const double l = L * 100.0 / 255.0;
  double fy = (l + 16.0) / 116.0;
  double fx = fy + a / 500.0;
  double fz = fy - b / 200.0;
  // Inverse of the CIE Lab function, with the standard linear part below the cube threshold.
  auto inv = [](double t) { return t * t * t > 0.008856 ? t * t * t : (t - 16.0 / 116.0) / 7.787; };
  // Scales by the D65 reference white to get XYZ.
  const double X = 0.95047 * inv(fx), Y = 1.0 * inv(fy), Z = 1.08883 * inv(fz);
  // XYZ to linear sRGB.
  double r = 3.240479 * X - 1.53715 * Y - 0.498535 * Z;
  double g = -0.969256 * X + 1.875992 * Y + 0.041556 * Z;
  double bl = 0.055648 * X - 0.204043 * Y + 1.057311 * Z;
  // sRGB transfer curve, with an exponent close to 1/2.4.
  auto curve = [](double v) { return v > 0.00304 ? 1.055 * std::pow(v, 0.41667) - 0.055 : 12.92 * v; };
  auto byte = [](double v) {
    v *= 255.0;
    // Negative values and NaN become 0; values above 255 are clamped.
    if (!(v > 0)) return BYTE(0);
    if (v > 255) return BYTE(255);
    return static_cast<BYTE>(v);
  };
  out[0] = byte(curve(bl));
  out[1] = byte(curve(g));
  out[2] = byte(curve(r));
}

}  // namespace

// Fills the palette, then reads the current directory band by band into the image made by Decode,
// which must already have the bits per pixel Decode chose. Rows are placed as if the picture were
// stored top-left and the orientation is applied afterwards. On failure it sets error and answers
// false.
bool CCodecTIF::DecodePalettePath(TIFF* tif, long width, long height, int bits, int samples, int photometric,
                                   long rowsperstrip, int orientation, const char*& error) {
  // The palette.
  if (GetPalette()) {
    if (photometric == PHOTOMETRIC_PALETTE) {
      uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
      if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) {
        error = "Corrupted TIFF file!";
        return false;
      }
      // A colormap has 1<<bits entries for each colour.
      const int n = 1 << bits;
      bool wide = false;
      // If any entry exceeds 255 the map is 16-bit and every entry is scaled down, e.g.
      // 32896*255/65535 = 128; otherwise entries are taken as 8-bit values.
      for (int i = 0; i < n; ++i)
        if (r[i] > 255 || g[i] > 255 || b[i] > 255) wide = true;
      // Entries beyond the image's palette size are skipped.
      for (int i = 0; i < n && i < static_cast<int>(GetNumColors()); ++i) {
        if (wide)
          SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(r[i] * 255 / 65535), static_cast<BYTE>(g[i] * 255 / 65535),
                          static_cast<BYTE>(b[i] * 255 / 65535));
        else
          SetPaletteColor(static_cast<BYTE>(i), static_cast<BYTE>(r[i]), static_cast<BYTE>(g[i]), static_cast<BYTE>(b[i]));
      }
    } else {
      // Grey ramp: 16-bit grey uses 256 levels; the step is 255/(n-1), giving 255, 85, 17 and 1
      // for 1, 2, 4 and 8 bits.
      const int n = bits >= 8 ? 256 : 1 << bits;
      const int step = 255 / (n - 1);
      for (int i = 0; i < n && i < static_cast<int>(GetNumColors()); ++i) {
        BYTE v = static_cast<BYTE>(i * step);
        if (photometric == PHOTOMETRIC_MINISWHITE) v = static_cast<BYTE>(255 - v);
        SetPaletteColor(static_cast<BYTE>(i), v, v, v);
      }
    }
  }

  uint16_t extraCount = 0;
  uint16_t* extraKinds = nullptr;
  const bool premultiplied = TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds) && extraCount > 0 &&
                             extraKinds && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
  // Row bytes rounded up to whole bytes, e.g. 10 pixels at 1 bit give 2 bytes.
  const std::uint64_t lineSize = (static_cast<std::uint64_t>(samples) * bits * width + 7) / 8;
  const bool tiled = TIFFIsTiled(tif) != 0;
  // Samples in separate planes (grey and alpha, CIELab) are read plane by
  // plane and put together.
  uint16_t planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  const bool separate = planar == PLANARCONFIG_SEPARATE && samples > 1;
  // ReadSeparatePlanes moves whole bytes, so separate planes need 8- or 16-bit samples.
  if (separate && bits != 8 && bits != 16) {
    error = "Corrupted TIFF file!";
    return false;
  }
  uint32_t tileW = 0, tileH = 0;
  long bandRows = rowsperstrip;
  std::vector<BYTE> tileBuf;
  if (tiled) {
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileW);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileH);
    // A tile row must end on a byte boundary so tiles can be placed by whole bytes.
    if (tileW == 0 || tileH == 0 || (tileW * static_cast<std::uint64_t>(bits) * samples) % 8 != 0) {
      error = "Corrupted tiled TIFF file!";
      return false;
    }
    bandRows = static_cast<long>(std::min<uint32_t>(tileH, static_cast<uint32_t>(height)));
    const tmsize_t tileSize = TIFFTileSize(tif);
    if (tileSize <= 0 || static_cast<std::uint64_t>(tileSize) > GetMemoryLimit()) {
      error = "Corrupted tiled TIFF file!";
      return false;
    }
    tileBuf.resize(static_cast<size_t>(tileSize));
  }
  // At least one row is allocated even if the strip height is zero.
  const std::uint64_t bandBytes = lineSize * static_cast<std::uint64_t>(std::max<long>(bandRows, 1));
  if (bandBytes > GetMemoryLimit()) {
    error = "CCodecTIF can't allocate memory";
    return false;
  }
  std::vector<BYTE> band(static_cast<size_t>(bandBytes));
  // Holds one row brought down to 8 bits per sample when samples are 16-bit.
  std::vector<BYTE> line8(static_cast<size_t>(samples) * width);

  const long w = width;
  long y = 0;
  // strip counts bands and is used only for contiguous strips, where each band is exactly one
  // strip.
  for (uint32_t strip = 0; y < height; ++strip) {
    // Cancellation is checked once per band.
    if (info.nEscape) {
      error = "Cancelled";
      return false;
    }
    long lines;
    if (separate) {
      lines = static_cast<long>(ReadSeparatePlanes(tif, static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                                   static_cast<uint32_t>(y), static_cast<uint32_t>(bandRows), samples,
                                                   bits / 8, band, tileBuf));
      if (lines <= 0) {
        error = "Corrupted TIFF file!";
        return false;
      }
    } else if (tiled) {
      // Zeroed so row bytes no tile covers stay 0.
      std::fill(band.begin(), band.end(), 0);
      const std::uint64_t tileLine = (static_cast<std::uint64_t>(tileW) * bits * samples) / 8;
      for (uint32_t tx = 0; tx < static_cast<uint32_t>(width); tx += tileW) {
        if (TIFFReadTile(tif, tileBuf.data(), tx, static_cast<uint32_t>(y), 0, 0) < 0) {
          error = "Corrupted tiled TIFF file!";
          return false;
        }
        const std::uint64_t dstOff = (static_cast<std::uint64_t>(tx) * bits * samples) / 8;
        // The last tile across is clipped to the end of the row.
        const std::uint64_t n = std::min<std::uint64_t>(tileLine, lineSize - dstOff);
        for (long r = 0; r < bandRows && y + r < height; ++r) {
          // Stops if the tile buffer holds fewer rows than the band.
          if ((r + 1) * tileLine > tileBuf.size()) break;
          std::memcpy(band.data() + r * lineSize + dstOff, tileBuf.data() + r * tileLine, static_cast<size_t>(n));
        }
      }
      lines = std::min(bandRows, height - y);
    } else {
      const tmsize_t got = TIFFReadEncodedStrip(tif, strip, band.data(), static_cast<tmsize_t>(band.size()));
      if (got < 0) {
        error = "Corrupted TIFF file!";
        return false;
      }
      // A short last strip gives fewer rows; no whole row counts as failure.
      lines = std::min<long>(static_cast<long>(static_cast<std::uint64_t>(got) / std::max<std::uint64_t>(lineSize, 1)),
                             std::min(bandRows, height - y));
      if (lines <= 0) {
        error = "Corrupted TIFF file!";
        return false;
      }
    }
    for (long k = 0; k < lines; ++k, ++y) {
      const BYTE* src = band.data() + static_cast<size_t>(k) * lineSize;
      // Rows arrive top first and go into the bottom-first image; the orientation is fixed after
      // all rows.
      const long row = height - 1 - y;
      // 16-bit samples give their high byte; premultiplied grey is divided
      // back before, at 16 bits.
      const BYTE* s8 = src;
      // Only each sample's high byte is kept; for premultiplied grey the division uses the 16-bit
      // alpha that follows its grey sample, before the low bytes are dropped.
      if (bits == 16) {
        for (long i = 0; i < samples * w; ++i) {
          uint16_t v;
          std::memcpy(&v, src + 2 * i, 2);
          if (samples == 2 && premultiplied && i % 2 == 0) {
            uint16_t a;
            std::memcpy(&a, src + 2 * i + 2, 2);
            if (a > 0 && a < 65535) v = static_cast<uint16_t>(std::min<uint32_t>(65535, (v * 65535u + a / 2u) / a));
          }
          line8[static_cast<size_t>(i)] = static_cast<BYTE>(v >> 8);
        }
        s8 = line8.data();
      }
      BYTE* dst = GetBits(static_cast<DWORD>(row));
      if (samples == 1) {
        if (bits == 2) {
          // Four pixels per byte, leftmost in the high bits: x 5 is in byte 1, shifted right by 4;
          // the 4-bit image cannot take the packed row as it is.
          for (long x = 0; x < w; ++x) SetPixelIndex(x, row, static_cast<BYTE>((s8[x >> 2] >> (6 - 2 * (x & 3))) & 3));
        } else {
          // 1-, 4- and 8-bit rows share the image's packing and copy as they are; 16-bit rows copy
          // their width bytes from line8. The copy never exceeds the image row.
          const std::uint64_t n = bits == 16 ? static_cast<std::uint64_t>(w) : lineSize;
          std::memcpy(dst, s8, static_cast<size_t>(std::min<std::uint64_t>(n, GetEffWidth())));
        }
      } else if (samples == 2) {
        for (long x = 0; x < w; ++x) {
          const unsigned v = s8[2 * x], a = s8[2 * x + 1];
          // Premultiplied grey is divided back.
          dst[x] = premultiplied && bits == 8 && a > 0 && a < 255
                       ? static_cast<BYTE>(std::min(255u, (v * 255 + a / 2) / a))
                       : static_cast<BYTE>(v);
          AlphaSet(x, row, static_cast<BYTE>(a));
        }
      } else {
        for (long x = 0; x < w; ++x) {
          const BYTE* p = s8 + samples * x;
          // The a and b bytes are read as signed values.
          LabToBgr(p[0], static_cast<signed char>(p[1]), static_cast<signed char>(p[2]), dst + 3 * x);
          if (samples == 4) AlphaSet(x, row, p[3]);
        }
      }
    }
  }

  // The orientation tag: the first line's place in the picture.
  switch (orientation) {
    // Each case undoes its orientation using the image's own transforms; the top-left orientation
    // and unknown values leave the picture as read.
    case ORIENTATION_TOPRIGHT: Mirror(); break;
    case ORIENTATION_BOTRIGHT: Flip(); Mirror(); break;
    case ORIENTATION_BOTLEFT: Flip(); break;
    case ORIENTATION_LEFTTOP: RotateRight(); Mirror(); break;
    case ORIENTATION_RIGHTTOP: RotateRight(); break;
    case ORIENTATION_RIGHTBOT: RotateLeft(); Mirror(); break;
    case ORIENTATION_LEFTBOT: RotateLeft(); break;
    default: break;
  }
  return true;
}

// ------------------------------------------------------------------ encoding

bool CCodecTIF::EncodeBody(TIFF* tif, bool multipage, int page, int pagecount) {
  // Sets the tags for one directory and writes every row; the caller writes the directory or
  // closes the handle.
  const uint32_t width = GetWidth(), height = GetHeight();
  const int bpp = GetBpp();
  // Only 24-bit images carry an alpha sample.
  const bool alpha = bpp == 24 && AlphaIsValid();
  // A palette picture's transparent index (a GIF's) is kept as an alpha
  // sample beside each index: 0 on that index, 255 elsewhere, 8 bits.
  const bool transparentIndex =
      bpp <= 8 && info.nBkgndIndex >= 0 && info.nBkgndIndex < static_cast<long>(GetNumColors());
  const uint16_t samples = bpp <= 8 ? (transparentIndex ? 2 : 1) : (alpha ? 4 : 3);
  // With a transparent index both index and alpha take a whole byte, so samples are 8-bit whatever
  // the image depth.
  const uint16_t bits = bpp <= 8 && !transparentIndex ? static_cast<uint16_t>(bpp) : 8;
  // A grey ramp palette is written as grey levels (at its own depth only).
  bool grey = bpp <= 8 && (bpp == 8 || !transparentIndex);
  if (grey) {
    const int n = static_cast<int>(GetNumColors());
    const int step = 255 / (n - 1);
    // Each entry must equal i*step in all three colours, e.g. 4-bit entry 3 must be (51,51,51).
    for (int i = 0; i < n && grey; ++i) {
      const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
      if (c.rgbRed != i * step || c.rgbGreen != i * step || c.rgbBlue != i * step) grey = false;
    }
  }
  const uint16_t photometric = bpp > 8 ? PHOTOMETRIC_RGB : (grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE);

  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(GetXDPI()));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(GetYDPI()));
  // Alpha is written straight, declared unassociated.
  if (alpha || transparentIndex) {
    const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  if (multipage) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page), static_cast<uint16_t>(pagecount));
  }
  // libtiff reads 1<<bits entries per colour; 256-entry arrays cover every depth up to 8, and *257
  // maps 255 to 65535.
  if (photometric == PHOTOMETRIC_PALETTE) {
    std::vector<uint16_t> r(256, 0), g(256, 0), b(256, 0);
    for (DWORD i = 0; i < GetNumColors(); ++i) {
      const RGBQUAD c = GetPaletteColor(static_cast<BYTE>(i));
      r[i] = static_cast<uint16_t>(c.rgbRed * 257);
      g[i] = static_cast<uint16_t>(c.rgbGreen * 257);
      b[i] = static_cast<uint16_t>(c.rgbBlue * 257);
    }
    TIFFSetField(tif, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
  }
  // The compression remembered at decode is used when libtiff has it built in; zero or an
  // unavailable scheme means none.
  uint16_t compression = static_cast<uint16_t>(GetCodecOption(CODEC_FORMAT_TIF));
  if (compression == 0 || !TIFFIsCODECConfigured(compression)) compression = COMPRESSION_NONE;
  // JPEG is kept only for 8-bit samples.
  if (compression == COMPRESSION_JPEG && bits != 8) compression = COMPRESSION_NONE;
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // The horizontal differencing predictor is added for 8-bit LZW and Deflate.
  if ((compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE) && bits == 8)
    TIFFSetField(tif, TIFFTAG_PREDICTOR, 2);
  if (compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, static_cast<int>(GetJpegQuality()));
  // libtiff picks the strip height.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));

  // Packed rows for plain palette and grey images; one byte per sample otherwise.
  const size_t lineBytes =
      bpp <= 8 && !transparentIndex ? (static_cast<size_t>(width) * bpp + 7) / 8 : static_cast<size_t>(width) * samples;
  std::vector<BYTE> line(lineBytes);
  for (uint32_t y = 0; y < height; ++y) {
    // The image keeps its bottom row first, so file row y comes from image row height-1-y.
    const long row = static_cast<long>(height - 1 - y);
    const BYTE* src = GetBits(static_cast<DWORD>(row));
    if (transparentIndex) {
      for (uint32_t x = 0; x < width; ++x) {
        const BYTE index = GetPixelIndex(static_cast<long>(x), row);
        line[2 * x] = index;
        // Alpha 0 on the transparent index, 255 on every other.
        line[2 * x + 1] = index == info.nBkgndIndex ? 0 : 255;
      }
    } else if (bpp <= 8) {
      // 1-, 4- and 8-bit image rows have TIFF's packing and are copied as they are.
      std::memcpy(line.data(), src, lineBytes);
    } else {
      for (uint32_t x = 0; x < width; ++x) {
        BYTE* p = line.data() + static_cast<size_t>(x) * samples;
        // Blue, green, red pixels become red, green, blue samples.
        p[0] = src[3 * x + 2];
        p[1] = src[3 * x + 1];
        p[2] = src[3 * x];
        if (alpha) p[3] = AlphaGet(static_cast<long>(x), row);
      }
    }
    // Rows go out in increasing order, as libtiff requires when writing by scanline.
    if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) return false;
  }
  return true;
}

// A true answer from EncodeSafeCheck stops the save. The handle opens in mode "a" on the first
// call and is reused by later appended calls.
bool CCodecTIF::Encode(CCodecFile* hFile, bool bAppend) {
  if (EncodeSafeCheck(hFile)) return false;
  if (!m_tif) {
    m_tif = TIFFStreamOpen(hFile, "a");
    if (!m_tif) {
      SetLastError("initialization fail");
      return false;
    }
  }
  // Once any call appends, every later page is marked as part of a multipage file.
  if (bAppend) m_multipage = true;
  ++m_pages;
  // Page numbers count every call; the total written is the count so far.
  if (!EncodeBody(m_tif, m_multipage, m_pages - 1, m_pages)) {
    SetLastError("Error saving TIFF file");
    // On failure the handle is closed and dropped; the page count is not reset.
    TIFFClose(m_tif);
    m_tif = nullptr;
    return false;
  }
  // An appended page only finishes its directory and keeps the handle open for the next one; a
  // plain save flushes and closes.
  if (bAppend) {
    if (!TIFFWriteDirectory(m_tif)) {
      SetLastError("Error saving TIFF directory");
      return false;
    }
  } else {
    const bool flushed = TIFFFlush(m_tif) != 0;
    TIFFClose(m_tif);
    m_tif = nullptr;
    if (!flushed) {
      SetLastError("Error saving TIFF file");
      return false;
    }
  }
  return true;
}

// Writes every picture as its own page directory into one newly opened handle, stopping at the
// first bad image or write failure and closing the handle on every path.
bool CCodecTIF::Encode(CCodecFile* hFile, CBaseImage* const* pImages, int pagecount) {
  if (!hFile) {
    SetLastError("null file handler");
    return false;
  }
  if (!pImages || pagecount <= 0) {
    SetLastError("null image!!!");
    return false;
  }
  TIFF* tif = TIFFStreamOpen(hFile, "a");
  if (!tif) {
    SetLastError("initialization fail");
    return false;
  }
  for (int i = 0; i < pagecount; ++i) {
    if (!pImages[i] || !pImages[i]->IsValid()) {
      TIFFClose(tif);
      SetLastError("null image!!!");
      return false;
    }
    // EncodeBody runs on this temporary, so pixels, palette and options are read through it once
    // Ghost has given it the page.
    CCodecTIF page;
    page.Ghost(pImages[i]);
    if (!page.EncodeBody(tif, true, i, pagecount)) {
      TIFFClose(tif);
      SetLastError("Error saving TIFF file");
      return false;
    }
    if (!TIFFWriteDirectory(tif)) {
      TIFFClose(tif);
      SetLastError("Error saving TIFF directory");
      return false;
    }
  }
  TIFFClose(tif);
  return true;
}
