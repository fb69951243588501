// The game program. The engine's start-up and frame loop arrive with the runtime;
// until then the program only says what it is.
#include <cstdio>

int main()
{
    std::printf("Lanternfold: the engine runtime is not built yet; nothing to play.\n");
    return 0;
}
