/*
 * Checks the condition in every build, as nothing here depends on NDEBUG, and prints the place,
 * message and condition text before aborting.
 */
#pragma once
// Programming errors stop the program with a message that says what went wrong.

#include <cstdio>
#include <cstdlib>

// The do/while (0) makes the macro a single statement, so it fits an unbraced if/else.
#define CHISELRY_ASSERT(cond, msg)                                                                  \
    do {                                                                                            \
        if (!(cond)) {                                                                              \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, msg, #cond); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)
