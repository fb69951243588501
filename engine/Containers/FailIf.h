#pragma once
// Check, report, return in one line: when the condition holds, the message goes through the error
// idiom with this file and line as its source, and the function returns ret (`void()` in a
// function returning nothing).
#include "Containers/ReportError.h"

#define LF_FAIL_IF(cond, ret, ...)                                                                                     \
    do {                                                                                                               \
        if (cond) {                                                                                                    \
            LF_ERROR(__VA_ARGS__);                                                                                     \
            return ret;                                                                                                \
        }                                                                                                              \
    } while (false)
