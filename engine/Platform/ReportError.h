#pragma once
// Reports a failed system call: the caller's message together with the system's text for the
// error that call left in errno. Like ReportError, it breaks into an attached debugger when asked.

namespace Orlavane {

// source may be a path, as for ReportError.
void ReportWindowsError(const char* source, unsigned line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}
