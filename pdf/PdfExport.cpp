// The export driver (document information, protection, the order of the
// page writers, the temporary file and the error record), the page services
// (geometry, fonts, colours, page heads, the end of a page) and the closing
// of all pages with their feet.
#include "pdf/PdfExport.h"

#include <malloc.h>

#include <cmath>
#include <random>
#include <string>

#include "core/DialogServices.h"
#include "core/FileUtils.h"
#include "core/FrameServices.h"
#include "core/Registry.h"
#include "design/Pattern.h"
#include "lang/ids/pdf.h"
#include "platform/base/memory.h"
#include "platform/base/waitcursor.h"

namespace {

// A free name beside the target for the document while it is written.
CString SiblingTempPath(const CString& target) {
  // The folder is the part before the last slash or backslash, or "." when there is none. A new
  // GUID names the file "~<uuid>.pdf.tmp" there, so the final move stays inside the target's
  // folder.
  const std::string& t = target.str();
  const size_t slash = t.find_last_of("/\\");
  const CString folder = slash == std::string::npos ? CString(".") : CString(t.substr(0, slash));
  GUID guid{};
  CoCreateGuid(&guid);
  CString uuid;
  UuidToCString(guid, uuid);
  return folder + "/~" + uuid + ".pdf.tmp";
}

}  // namespace

CPdfExportNew::CPdfExportNew(CPattern* design, const CColorSet& palette, CPdfData* settings, CPdfExportInputs inputs)
    : m_design(design), m_palette(palette), m_settings(settings), m_inputs(std::move(inputs)) {
  // The omit value shortens names only in the export's own copy of the palette; the caller's
  // colour set is untouched.
  if (m_settings->m_omitFirstChars != 0) m_palette.ApplyOmitName(static_cast<unsigned>(m_settings->m_omitFirstChars));
}

CPdfExportNew::~CPdfExportNew() = default;

bool CPdfExportNew::Fail(PdfExportError error, const CString& text) {
  m_error = error;
  m_errorText = text;
  // The library number is cleared on every call, so RunStep sets it after calling Fail.
  m_libraryErrorNumber = 0;
  return false;
}

// Runs one writer. A PDFlib::Exception becomes a Library error with the library's message and
// number; any other exception passes on.
template <class Write>
bool CPdfExportNew::RunStep(Write&& write) {
  try {
    return write();
  } catch (const PDFlib::Exception& e) {
    Fail(PdfExportError::Library, CString(e.get_errmsg()));
    m_libraryErrorNumber = e.get_errnum();
    return false;
  }
}

int CPdfExportNew::GetErrorCode() const {
  switch (m_error) {
    case PdfExportError::Library: return m_libraryErrorNumber;
    case PdfExportError::PictureNotSaved: return 2;
    case PdfExportError::TileRect: return 5;
    case PdfExportError::TileCrop: return 6;
    case PdfExportError::TileSave: return 7;
    case PdfExportError::TileLoad: return 8;
    default: return 0;
  }
}

CString CPdfExportNew::GetErrorText() const {
  // These two library numbers get the program's own texts about a table too wide or too high for
  // the page.
  if (m_error == PdfExportError::Library && m_libraryErrorNumber == 3424) return LoadResString(IDS_PDF_TABLE_TOO_WIDE);
  if (m_error == PdfExportError::Library && m_libraryErrorNumber == 3425) return LoadResString(IDS_PDF_TABLE_TOO_HIGH);
  return m_errorText;
}

CString CPdfExportNew::MakeSpareMasterPassword() {
  // Letters and digits only: nothing to quote, and never mistaken for a
  // password the user typed.
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  // sizeof counts the closing NUL, so the range 0 to sizeof - 2 covers exactly the 62 letters and
  // digits.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kAlphabet) - 2);
  std::string password;
  for (int i = 0; i < 32; ++i) password += kAlphabet[pick(device)];
  return CString(password.c_str());
}

CString CPdfExportNew::BuildDocumentOptions(const CPdfData& data, const CString& spareMaster) {
  const bool user = !data.m_userPassword.IsEmpty();
  // Examples: a user password with nothing restricted gives masterpassword with the spare, then
  // userpassword. A master "m" with only noPrint gives "masterpassword={m} permissions={noprint
  // }". The spare replaces the master only when nothing is restricted.
  if (!data.HasRestrictions() && !user) return CString();
  CString master = data.m_masterPassword;
  if (master.IsEmpty() && !data.HasRestrictions()) master = spareMaster;
  CString options = PdfFormat("masterpassword=%s", QuoteOptionValue(master).GetString());
  if (user) options += PdfFormat(" userpassword=%s", QuoteOptionValue(data.m_userPassword).GetString());
  if (!data.HasRestrictions()) return options;
  options += " permissions={";
  if (data.m_noPrint) options += "noprint ";
  if (data.m_noModify) options += "nomodify ";
  if (data.m_noCopy) options += "nocopy ";
  options += "}";
  return options;
}

CKeepFreedMemory::CKeepFreedMemory() {
  // Blocks under 32 MiB come from the heap rather than their own mappings, and free memory at the
  // heap's top stays until it exceeds 1 GiB.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

CKeepFreedMemory::~CKeepFreedMemory() {
  // The system's defaults, and what is free goes back.
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  mallopt(M_TRIM_THRESHOLD, 128 << 10);
  // malloc_trim(0) hands back the free memory that was kept while the object lived.
  malloc_trim(0);
}

bool CPdfExportNew::Export(const CString& requestedPath) {
  // Held for the whole export; Fail(None) then clears the error record left by an earlier export.
  const CKeepFreedMemory keep;
  Fail(PdfExportError::None);
  PDF_set_interface_codepage(GetPdfInterfaceCodePage());
  CString path = requestedPath;
  // An empty path takes the default file; if its folder cannot be made, the export ends before any
  // file is begun.
  if (path.IsEmpty() && m_design && !GetDefaultPdfOutputPath(*m_design, path)) {
    CString text;
    text.Format(LoadResString(IDS_PDF_CANNOT_CREATE), (GetProgramDataFolder() + "/PDF Export").GetString());
    return Fail(PdfExportError::CannotCreateFile, text);
  }
  const CString temp = SiblingTempPath(path);
  bool ok = false;
  try {
    ok = WriteDocument(path, temp);
  } catch (...) {
    // Out of memory and the like: the export stops as it is.
    if (m_error == PdfExportError::None) m_error = PdfExportError::Unfinished;
  }
  // Any failure, whether thrown or answered, ends with an error kind other than None and with the
  // temporary file removed, so the target is left as it was.
  if (!ok) {
    if (m_error == PdfExportError::None) m_error = PdfExportError::Unfinished;
    RemoveFile(temp);
  }
  return ok;
}

bool CPdfExportNew::WriteDocument(const CString& path, const CString& temp) {
  const CPdfData& s = *m_settings;
  CWaitCursor wait;
  // The document information is set before begin_document, and the document is written under the
  // temporary name. A -1 answer becomes CannotCreateFile, naming the target path.
  const bool begun = RunStep([&] {
    const std::pair<const char*, const CString*> info[] = {{"Creator", &s.m_creator},
                                                           {"Author", &s.m_author},
                                                           {"Title", &s.m_title},
                                                           {"Subject", &s.m_subject},
                                                           {"Keywords", &s.m_keywords}};
    for (const auto& [key, text] : info)
      if (!text->IsEmpty()) m_pdf.set_info(key, text->str());
    if (m_pdf.begin_document(temp.str(), BuildDocumentOptions(s).str()) == -1) {
      CString text;
      text.Format(LoadResString(IDS_PDF_CANNOT_CREATE), path.GetString());
      return Fail(PdfExportError::CannotCreateFile, text);
    }
    return true;
  });
  if (!begun) return false;

  if (s.m_propertiesPage && !RunStep([&] { return WriteProperties(s.m_propertiesStyle); })) return false;
  if (s.m_wholeDesignPage) {
    if (s.m_wholeDesignMode == 1) {
      if (!RunStep([&] {
            return WritePreviewFitToPage(*m_design, LoadResString(IDS_PDF_DESIGN_PREVIEW), s.m_previewStyle);
          }))
        return false;
    } else {
      const CPattern copy(*m_design);
      if (!RunStep([&] { return WritePreviewActualSize(copy, s.m_previewStyle); })) return false;
    }
  }
  if (s.m_collagePages && !RunStep([&] { return WriteCollage(s.m_previewStyle); })) return false;
  // Symbols are made distinct once, before both the colour list and the grid, so both pages read
  // the same adjusted palette. This happens only when cell coding or colouring is mode 2.
  if ((s.m_colorListPage || s.m_gridPages) && (s.m_gridCellCoding == 2 || s.m_gridColoring == 2))
    m_palette.EnsureDistinctSymbols(m_design->m_symbolSet.m_codes);
  if (s.m_colorListPage && !RunStep([&] { return WriteColorList(s.m_colorListStyle); })) return false;
  if (s.m_gridPages && !RunStep([&] { return WriteGrid(s.m_gridStyle); })) return false;
  if (s.m_wordChartPages && !RunStep([&] { return WriteWordChart(s.m_wordChartStyle); })) return false;
  // Feet need the total page count, so they are drawn only after every writer has suspended its
  // pages; the end of the document follows.
  if (!RunStep([&] {
        CloseAllPages();
        return true;
      }))
    return false;
  if (!RunStep([&] {
        m_pdf.end_document("");
        return true;
      }))
    return false;
  // The finished file takes the target's place only now.
  if (!MoveFileEx(temp, path, MOVEFILE_REPLACE_EXISTING)) {
    CString text;
    text.Format(LoadResString(IDS_PDF_CANNOT_REPLACE), path.GetString());
    return Fail(PdfExportError::CannotReplaceFile, text);
  }
  return true;
}

// ---- Page services ----

double CPdfExportNew::PageWidth() const {
  // Width and height come from the application's page settings on each call, not from the page
  // being written.
  double w = 0, h = 0;
  GetPdfPageSize(w, h);
  return w;
}

double CPdfExportNew::PageHeight() const {
  double w = 0, h = 0;
  GetPdfPageSize(w, h);
  return h;
}

// Every text font is loaded with the interface's encoding; a negative handle means the library
// refused it.
int CPdfExportNew::LoadFont(const CString& name) { return m_pdf.load_font(name.str(), GetPdfEncoding().str(), ""); }

int CPdfExportNew::LoadSymbolFont(const CSymbolSet& symbols) {
  if (symbols.m_charSet != SYMBOL_CHARSET) {
    const int font = LoadFont(symbols.m_fontName);
    if (font < 0) ShowFontLoadError(symbols.m_fontName);
    return font;
  }
  // Symbol-charset faces try each encoding in turn. A refusal or a library exception moves on to
  // the next, and the first handle wins. Faces beginning with "Cross" try winansi before builtin.
  // A single message follows, and only when all of them fail.
  std::vector<const char*> encodings = {"builtin", "winansi",   "cp1251", "macroman",  "macroman_apple",
                                        "ebcdic",  "ebcdic_37", "pdfdoc", "iso8859-X", "U+1251",
                                        "cp932",   "cp936",     "cp949",  "cp950"};
  if (symbols.m_fontName.Left(5) == "Cross") std::swap(encodings[0], encodings[1]);
  for (const char* encoding : encodings) {
    try {
      const int font = m_pdf.load_font(symbols.m_fontName.str(), encoding, "");
      if (font >= 0) return font;
    } catch (const PDFlib::Exception&) {
    }
  }
  ShowFontLoadError(symbols.m_fontName);
  return -1;
}

void CPdfExportNew::SetFillColor(COLORREF color) {
  // The library takes each channel as a fraction, so 255 gives 1.0.
  m_pdf.setcolor("fill", "rgb", GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0, 0);
}

bool CPdfExportNew::SetStyle(const CPdfTextStyle& style, int& font) {
  // The colour is set before the font, so it stays set even when the font fails and false comes
  // back.
  SetFillColor(style.m_color);
  font = LoadStyleFont(style);
  if (font < 0) return false;
  m_pdf.setfont(font, style.m_size);
  return true;
}

CString CPdfExportNew::GetPageTitleText(const CString& title) const {
  return PdfFormat("%s - %s", m_design ? m_design->GetDescription().GetString() : "", title.GetString());
}

bool CPdfExportNew::DrawPageHead(const CString& title, bool bookmark, int kind) {
  const CPdfData& s = *m_settings;
  const CString text = GetPageTitleText(title);
  const bool turned = kind == kPageTurned;
  // The page's top edge: its length, and its far end from the origin
  // (the height of the page as it is drawn; a turned page is drawn upright
  // and its top edge is the left one).
  double edge = PageWidth(), top = PageHeight();
  if (kind == kPageLandscape) std::swap(edge, top);
  if (turned) edge = PageHeight();
  // A line centred along the top edge, its baseline `depth` below it.
  auto put = [&](const CString& line, double width, double depth) {
    if (turned) m_pdf.fit_textline(line.str(), depth, (edge - width) / 2, "rotate=90");
    else m_pdf.show_xy(line.str(), (edge - width) / 2, top - depth);
  };
  int font = -1;
  // Lines stack downwards from the top margin, each baseline one font size below the last. With
  // margin 36, header 10 and title 14, the header sits 46 points and the title 60 points below the
  // top.
  double depth = s.m_marginTop;
  if (!s.m_headerText.IsEmpty()) {
    if (!SetStyle(s.m_headerStyle, font)) return false;
    depth += s.m_headerStyle.m_size;
    put(s.m_headerText, m_pdf.stringwidth(s.m_headerText.str(), font, s.m_headerStyle.m_size), depth);
  }
  if (!SetStyle(s.m_pageTitleStyle, font)) return false;
  depth += s.m_pageTitleStyle.m_size;
  put(text, m_pdf.stringwidth(text.str(), font, s.m_pageTitleStyle.m_size), depth);
  // A bookmark needs both the caller's request and the settings' switch.
  if (bookmark && s.m_createBookmarks) m_pdf.create_bookmark(text.str(), "");
  return true;
}

void CPdfExportNew::EndPage(int kind) {
  // The page stays open for its foot. Its kind is recorded so CloseAllPages can resume page n from
  // entry n - 1 of the list.
  m_pdf.suspend_page("");
  m_pageList.push_back(kind);
}

// The file is removed on both paths, so no temporary picture outlives the call.
int CPdfExportNew::LoadTemporaryImage(const CString& file) {
  int image = -1;
  try {
    image = m_pdf.load_image("auto", file.str(), "");
  } catch (...) {
    RemoveFile(file);
    throw;
  }
  RemoveFile(file);
  return image;
}

void CPdfExportNew::BeginPage(bool exchanged) {
  // An exchanged page takes the settings' height as its width, giving a landscape page from a
  // portrait setting.
  if (exchanged) m_pdf.begin_page_ext(PageHeight(), PageWidth(), "");
  else m_pdf.begin_page_ext(PageWidth(), PageHeight(), "");
}

// ---- Closing of all pages ----

void CPdfExportNew::CloseAllPages() {
  const int count = static_cast<int>(m_pageList.size());
  // Pages are resumed by number from 1 to the count, so the list's order must match the order in
  // which the pages were suspended. A kind outside the three is resumed but is neither given a
  // foot nor ended.
  for (int n = 1; n <= count; ++n) {
    m_pdf.resume_page(PdfFormat("pagenumber %d", n).str());
    switch (m_pageList[static_cast<size_t>(n - 1)]) {
      case kPageUpright:
      case kPageLandscape:
        DrawPageFoot(m_pageList[static_cast<size_t>(n - 1)], n, count);
        m_pdf.end_page_ext("");
        break;
      case kPageTurned:
        DrawPageFoot(kPageTurned, n, count);
        m_pdf.end_page_ext("rotate=90");
        break;
      default: break;
    }
  }
}

namespace {

CString VersionLine() {
  CString date;
  GetBuildDateText(date);
  return PdfFormat("%s, %s", date.GetString(), GetProductLabel().GetString());
}

CString PageNumberText(int page, int count) {
  CString site;
  GetWebSiteLink(site);
  CString text;
  // The page-number string takes the web site, this page's number and the page count, in that
  // order.
  text.Format(LoadResString(IDS_PDF_PAGE_NUMBER), site.GetString(), page, count);
  return text;
}

}  // namespace

bool CPdfExportNew::DrawPageFoot(int kind, int page, int count) {
  const CPdfData& s = *m_settings;
  const bool turned = kind == kPageTurned;
  // The page's bottom edge: its length (a turned page's bottom edge is the
  // right one of the upright page).
  const double edge = kind == kPageUpright ? PageWidth() : PageHeight();
  // A line at `along` points from the edge's start, its baseline `height`
  // above the edge.
  auto put = [&](const CString& line, double along, double height) {
    // On a turned page the baseline is measured in from the right edge, at PageWidth() - height,
    // and along runs up that edge.
    if (turned) m_pdf.fit_textline(line.str(), PageWidth() - height, along, "rotate=90");
    else m_pdf.fit_textline(line.str(), along, height, "");
  };
  int font = -1;
  if (!SetStyle(s.m_versionStyle, font)) return false;
  const bool footer = !s.m_footerText.IsEmpty();
  // The version line and the page number share one baseline, raised by the footer's size when
  // there is a footer; the footer sits one version-style size below it. With bottom margin 30,
  // footer 8 and version 9, they sit at 38 and the footer at 29.
  const double height = s.m_marginBottom + (footer ? s.m_footerStyle.m_size : 0);
  put(VersionLine(), s.m_marginLeft, height);
  const CString number = PageNumberText(page, count);
  const double width = m_pdf.stringwidth(number.str(), font, s.m_versionStyle.m_size);
  // The page number ends one right margin short of the edge's far end.
  put(number, edge - width - s.m_marginRight, height);
  if (footer) {
    if (!SetStyle(s.m_footerStyle, font)) return false;
    const double footerWidth = m_pdf.stringwidth(s.m_footerText.str(), font, s.m_footerStyle.m_size);
    put(s.m_footerText, (edge - footerWidth) / 2, height - s.m_versionStyle.m_size);
  }
  return true;
}
