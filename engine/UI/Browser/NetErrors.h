#pragma once
// The browser names a failed load's error ("net::ERR_CONNECTION_REFUSED"); players and pages know
// it by the browser's number for that error (-102).
#include <string_view>

namespace Orlavane {

// The browser's net error number for its error text; -2 (a failure without a known name) for a
// name it does not give.
int NetErrorCode(std::string_view errorText);

}
