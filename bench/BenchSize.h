#pragma once

#include <QtGlobal>

#include <algorithm>

// NIMBREL_BENCH_SHORT set: CI's check that a benchmark still runs to its end. Every count is cut to a
// thousandth (at least two), so the figures printed then mean nothing.
inline int benchSize(int full)
{
    static const bool isShort = qEnvironmentVariableIsSet("NIMBREL_BENCH_SHORT");
    return isShort ? std::max(2, full / 1000) : full;
}
