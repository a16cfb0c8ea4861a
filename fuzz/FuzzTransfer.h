#pragma once

// The bodies of the table import's fuzz targets, shared by the libFuzzer executables and
// the replay test that runs them briefly with every test run. Each must return normally
// for any input: a crash, a sanitizer report or an escaping exception is a fault.

#include <cstddef>
#include <cstdint>

namespace fuzztransfer {

// The CP932 decoding, the quote count, the record assembler and the value splitter, with
// the delimiter and the column count taken from the first two bytes.
int importText(const uint8_t *data, size_t size);
// The .xlsx reader on the bytes as a file, also through the open workbook of the import.
int xlsxReader(const uint8_t *data, size_t size);
// The .xls path (FreeXL) on the bytes as a file, also through the open workbook.
int xlsReader(const uint8_t *data, size_t size);

} // namespace fuzztransfer
