# Rewrites includes moved by "engine/Platform keeps its crash handling apart in Crash/: the crash guard, its box and stack, the mini-dump writer and its formats, and the error box; files move only"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-platform-crash.sed
s#"Platform/CrashGuard.h"#"Platform/Crash/CrashGuard.h"#g
s#"Platform/CrashGuardBox.h"#"Platform/Crash/CrashGuardBox.h"#g
s#"Platform/CrashGuardStack.h"#"Platform/Crash/CrashGuardStack.h"#g
s#"Platform/MiniDumpFault.h"#"Platform/Crash/MiniDumpFault.h"#g
s#"Platform/MiniDumpFormat.h"#"Platform/Crash/MiniDumpFormat.h"#g
s#"Platform/MiniDumpWriter.h"#"Platform/Crash/MiniDumpWriter.h"#g
s#"Platform/ErrorBox.h"#"Platform/Crash/ErrorBox.h"#g
