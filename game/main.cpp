// The game program: the game runs under the crash guard.
#include "Platform/Crash/CrashGuard.h"
#include "Program/GameMain.h"

int main()
{
    return Orlavane::RunWithCrashGuard(&Orlavane::GameMain);
}
