# Rewrites includes moved by "The program's set-up, main loop and quitting live in engine/Program, above the subsystems they run, so Engine/ no longer includes the renderer, the pages, the input or game play; behaviour is unchanged"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-program-root.sed
# Engine::Quit is now QuitProgram, declared in Program/Quit.h (with QuitRequestWaitMs).
s#"Engine/GameLoop.h"#"Program/GameLoop.h"#g
s#"Engine/GameMain.h"#"Program/GameMain.h"#g
s/Engine::QuitRequestWaitMs/QuitRequestWaitMs/g
s/Engine::Quit()/QuitProgram()/g
