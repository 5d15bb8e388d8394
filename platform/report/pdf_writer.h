// File: platform/report/pdf_writer.h
// The system's one PDF drawing: a Document (document.h) drawn with cairo in DejaVu Sans, and
// saved into a print folder of the machine under a name that is never taken twice, so a
// person can open what would have been printed.
//
//   std::string path;
//   if (uint32_t e = PrintToFolder(doc, "C:\\ORLENNE\\print", "Checks", path)) fail(e);
//   // path == "C:\\ORLENNE\\print\\Checks.pdf", then "...\\Checks-2.pdf", ...
//
// Who may call it: the host stand-in's printing and the profile library's printed lists.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/report/document.h"

namespace platform::report {

// TextWidth: the width in points of a text drawn at this size and weight.
double TextWidth(std::string_view text, double size, bool bold);

// RenderPdf: the PDF of a document (an empty document gives one blank page, as a printer
// would feed one sheet). Raises platform::base::Exception when cairo fails.
std::string RenderPdf(const Document& doc);

// PrintToFolder: RenderPdf saved as <folder>\<baseName>.pdf, else <baseName>-2.pdf, -3, ...:
// the first name not taken, so that no existing file is ever replaced. A report is whole or
// absent: it is written under a temporary name in the folder, put on the disk and only then
// renamed to its name; the temporary files that writers killed meanwhile left in the folder
// are removed first. The folder is made when missing; baseName is cut to its last path
// component and stripped of characters that cannot stand in a file name. 0 and the Windows
// path in savedPath, or a Windows error code of the first step that failed, the close
// included (nothing is then left in the folder).
[[nodiscard]] uint32_t PrintToFolder(const Document& doc, std::string_view winFolder, std::string_view baseName,
                                     std::string& savedPath);

}  // namespace platform::report
