// Feeds arbitrary bytes to the table import's readers (FuzzTransfer.h says which).
#include "FuzzTransfer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzztransfer::xlsReader(data, size);
}
