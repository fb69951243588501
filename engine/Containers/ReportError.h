#pragma once
// The error idiom every check of the engine uses: push the message on the OutputManager, show
// the composed error, break into an attached debugger when asked to, pop the message, go on.

namespace Orlavane {

// source may be a path: its directory and extension are dropped before it is shown.
void ReportError(const char* source, unsigned line, const char* format, ...) __attribute__((format(printf, 3, 4)));

}

// Reports a check that failed here, with this file and line as its source.
#define LF_ERROR(...) ::Orlavane::ReportError(__FILE__, __LINE__, __VA_ARGS__)
