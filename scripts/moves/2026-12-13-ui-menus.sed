# Rewrites includes moved by "engine/UI keeps its menus apart in Menus/"; run: git ls-files '*.cpp' '*.h' | xargs sed -i -f scripts/moves/2026-12-13-ui-menus.sed
s#"UI/LevelSelect.h"#"UI/Menus/LevelSelect.h"#g
s#"UI/MainMenu.h"#"UI/Menus/MainMenu.h"#g
s#"UI/MenuArguments.h"#"UI/Menus/MenuArguments.h"#g
s#"UI/MenuHandlers.h"#"UI/Menus/MenuHandlers.h"#g
s#"UI/OptionsMenu.h"#"UI/Menus/OptionsMenu.h"#g
