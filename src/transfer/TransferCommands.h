#pragma once

// The main-window commands of the table data transfer: "インポート(&I)" (dxTableImport),
// "エクスポート(&X)" (dxTableExport) and "エクスポート(DMPファイル)" (dxExportDmp), each
// calling its launcher on the active worksheet.
namespace TransferCommands {

void registerCommands();

} // namespace TransferCommands
