#pragma once
// The "Woops!" box shown after a fault, before the crash dump is written.
namespace Orlavane {

// Blocks until the user closes the box. Under tests (LF_TEST set) or without a display nothing
// is shown.
void ShowCrashBox();

}
