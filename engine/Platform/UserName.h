#pragma once
// The name of the account the game runs under.
#include "Containers/String.h"

namespace Orlavane {

// Empty when the system cannot tell.
String GetWindowsUserName();

}
