#pragma once

// The main window's definition-document commands: "テーブル定義書を出力",
// "テーブル定義書を出力 （空シート）" and "ユーザー定義を出力" on the active worksheet.
namespace DefinitionBooks {

void registerCommands();

} // namespace DefinitionBooks
