// A CSV file of block list rules, as Import reads it: Nimbrel's own, callattendant's, or anything else.
#include "BlockListCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const BlockListCsv::Contents contents =
        BlockListCsv::read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    static_cast<void>(BlockListCsv::write(contents.rules));
    return 0;
}
