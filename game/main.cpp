// The game program: the game runs under the crash guard.
#include "Platform/CrashGuard.h"
#include "Program/GameMain.h"

int main()
{
    return Orlavane::RunWithCrashGuard(&Orlavane::GameMain);
}
