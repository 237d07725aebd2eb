// Where the file dialogs of the exports start: in the folder last chosen
// for that kind of file in this session, else beside the design (the folder
// of its file), else in the folder of the design dialogs. Never in the
// process's current folder.
#pragma once

#include "platform/base.h"

// kNone: no memory of its own (the design's folder or the design dialogs').
enum class ExportKind { kBeadedImage, kOriginalPicture, kPaletteExcel, kPaletteXml, kNone };

// designPath: the design's file (empty when it has none).
CString ExportStartFolder(ExportKind kind, const CString& designPath);
// The path the user chose for that kind; its folder is the next start.
void RememberExportFolder(ExportKind kind, const CString& chosenPath);
// Forgets every remembered folder (tests).
void ForgetExportFolders();
