#pragma once

// The main-window commands of the tools: "データベース情報" (dxDbInfo) and
// "コード生成" (dxCreateCode), each acting on the active worksheet.
namespace ToolCommands {

void registerCommands();

} // namespace ToolCommands
