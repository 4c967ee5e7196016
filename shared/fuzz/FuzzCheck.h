#pragma once

#include <cstdio>
#include <cstdlib>

// A property a harness checks on every input: when it fails, libFuzzer keeps the input as a crash.
#define DW_FUZZ_CHECK(condition)                                                         \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
