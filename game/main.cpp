// The game program: the game runs under the crash guard.
#include "Engine/GameMain.h"
#include "Platform/CrashGuard.h"

int main()
{
    return Orlavane::RunWithCrashGuard(&Orlavane::GameMain);
}
