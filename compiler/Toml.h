// toml++ as the compiler uses it. Version 3.3 asserts some conditions of malformed input ("[,"
// for one) before it reports them as parse errors: with assertions on, a bad project would abort
// the compiler instead of being reported. Its error path handles them, so its assertions are off.
#pragma once
#ifndef TOML_ASSERT
#define TOML_ASSERT(expr) ((void)0)
#endif
#include <toml++/toml.h>
