// File: platform/report/pdf_writer.cpp
#include "platform/report/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>

#include "platform/base/errors.h"
#include "platform/base/text.h"
#include "platform/winenv/files.h"

namespace platform::report {
namespace {

// Measuring in TextWidth and drawing in DrawText both use this family, so the widths that layouts
// wrap by match the widths that get drawn.
constexpr const char* kFontFamily = "DejaVu Sans";
// Bounds the renaming loop in PrintToFolder. Once this many names are taken, it gives up rather
// than looping forever.
constexpr int kMaxNameTries = 10000;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

void SetFont(cairo_t* cr, double size, bool bold) {
  cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
}

// Advance is the pen movement after the text, not its ink box, so trailing blanks count. Alignment
// and TextWidth both rely on this.
double Advance(cairo_t* cr, const std::string& utf8) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, utf8.c_str(), &extents);
  return extents.x_advance;
}

void DrawText(cairo_t* cr, const PlacedText& t) {
  // Document texts are Windows-1252, while cairo's text calls take UTF-8, so every text is
  // converted before it is measured or shown.
  const std::string utf8 = platform::base::AnsiToUtf8(t.text);
  SetFont(cr, t.size, t.bold);
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double advance = Advance(cr, utf8);
  double x = t.x;
  // With a width, the text is aligned inside [x, x + width] and clipped there. For example, a
  // width of 100 with an advance of 40 at kCenter gives x = t.x + 30. The save and restore keep
  // the clip from reaching later texts.
  if (t.width > 0) {
    if (t.align == Align::kRight) x = t.x + t.width - advance;
    if (t.align == Align::kCenter) x = t.x + (t.width - advance) / 2;
    cairo_save(cr);
    cairo_rectangle(cr, t.x, t.y, t.width, font.height);
    cairo_clip(cr);
  } else {
    if (t.align == Align::kRight) x = t.x - advance;
    if (t.align == Align::kCenter) x = t.x - advance / 2;
  }
  // PlacedText.y is the top of the line, and cairo draws from the baseline, so the ascent is
  // added.
  cairo_move_to(cr, x, t.y + font.ascent);
  cairo_show_text(cr, utf8.c_str());
  if (t.width > 0) cairo_restore(cr);
}

void DrawLine(cairo_t* cr, const PlacedLine& l) {
  cairo_set_line_width(cr, l.thickness);
  cairo_move_to(cr, l.x1, l.y1);
  cairo_line_to(cr, l.x2, l.y2);
  cairo_stroke(cr);
}

// This is cairo's write callback. It appends each chunk of the PDF stream to the string passed as
// closure and always reports success.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Check(cairo_status_t status, const char* step) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw platform::base::Exception(std::string("PDF drawing failed at ") + step + ": " +
                                    cairo_status_to_string(status));
  }
}

// FileNamePart: the last component of a name, without characters a file name cannot hold.
std::string FileNamePart(std::string_view name) {
  // For example, "C:\out\Chk?s." is cut after the last separator to "Chk?s.". Dropping '?' gives
  // "Chks.", and trimming the trailing dot gives "Chks".
  const size_t slash = name.find_last_of("\\/:");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  std::string out;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 || std::string_view("<>\"|?*").find(c) != std::string_view::npos) continue;
    out += c;
  }
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out.empty() ? "report" : out;
}

}  // namespace

double TextWidth(std::string_view text, double size, bool bold) {
  // One measuring context for every call (layouts measure word by word, on the UI thread).
  static const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1), cairo_surface_destroy);
  // Created on the first call and shared by all later ones; the font is set anew each time.
  static const Context cr(cairo_create(surface.get()), cairo_destroy);
  SetFont(cr.get(), size, bold);
  return Advance(cr.get(), platform::base::AnsiToUtf8(text));
}

std::string RenderPdf(const Document& doc) {
  std::string bytes;
  {
    // The page size comes from Width and Height, so landscape swaps the sides. Output accumulates
    // in bytes through AppendBytes.
    Surface surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, doc.Width(), doc.Height()),
                    cairo_surface_destroy);
    Check(cairo_surface_status(surface.get()), "creating the document");
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   platform::base::AnsiToUtf8(doc.title).c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Corvane");
    Context cr(cairo_create(surface.get()), cairo_destroy);
    // An empty document still gets one blank page.
    const size_t pages = doc.pages.empty() ? 1 : doc.pages.size();
    for (size_t i = 0; i < pages; ++i) {
      if (i < doc.pages.size()) {
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        // Lines are drawn before texts, so texts lie over the rules.
        for (const PlacedLine& l : doc.pages[i].lines) DrawLine(cr.get(), l);
        for (const PlacedText& t : doc.pages[i].texts) DrawText(cr.get(), t);
      }
      cairo_show_page(cr.get());
      Check(cairo_status(cr.get()), "drawing a page");
    }
    // The context is released before the surface is finished. Finishing flushes the rest of the
    // PDF into bytes, and only then is its status checked.
    cr.reset();
    cairo_surface_finish(surface.get());
    Check(cairo_surface_status(surface.get()), "finishing the document");
  }
  return bytes;
}

uint32_t PrintToFolder(const Document& doc, std::string_view winFolder, std::string_view baseName,
                       std::string& savedPath) {
  savedPath.clear();
  // Rendering happens before the folder is touched, so a cairo exception leaves the disk
  // unchanged.
  const std::string bytes = RenderPdf(doc);
  if (uint32_t e = platform::winenv::ForceFolders(winFolder)) return e;
  std::string folder(winFolder);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  // What a writer killed while it wrote left here goes first: a report is whole or absent.
  (void)platform::winenv::RemoveStaleTempFiles(winFolder);
  const std::string base = FileNamePart(baseName);
  // nameOf(1) gives folder + "Chks.pdf", and nameOf(3) gives folder + "Chks-3.pdf".
  auto nameOf = [&](int n) { return folder + base + (n == 1 ? "" : "-" + std::to_string(n)) + ".pdf"; };
  // Written whole under a temporary name, then given the first name not taken (never
  // replacing a report); a failure or a kill on the way leaves no file under a report's name.
  platform::winenv::NewFile file;
  if (uint32_t e = file.Open(nameOf(1))) return e;
  if (uint32_t e = file.Write(bytes.data(), bytes.size())) return e;
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const uint32_t e = file.Place(nameOf(n));
    if (e == 80) continue;  // taken: try the next name, never replace
    if (e != 0) return e;
    savedPath = nameOf(n);
    return 0;
  }
  // Every name up to kMaxNameTries was taken, and the same code as a single taken name is
  // returned.
  return 80;
}

}  // namespace platform::report
