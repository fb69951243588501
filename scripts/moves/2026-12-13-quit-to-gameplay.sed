# Rewrites includes moved by "How the running game ends lives in Gameplay"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-quit-to-gameplay.sed
s#"Program/Quit.h"#"Gameplay/Quit.h"#g
