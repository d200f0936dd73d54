#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz targets share. A target checks what must hold for every input with
// FUZZ_CHECK: a failure aborts, so that libFuzzer keeps the input and the replay of the
// test suite fails on it.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            fuzz::fail(#condition, __FILE__, __LINE__);                                                                \
    } while (false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

[[noreturn]] void fail(const char* condition, const char* file, int line);

// A program folder of this process, made on first use and removed at exit; ends in '/'.
const QString& programFolder();

// Replaces the file's content with the input; aborts when it cannot, since every later
// check would be about some other content.
void writeInput(const QString& path, const std::uint8_t* data, std::size_t size);

} // namespace fuzz
