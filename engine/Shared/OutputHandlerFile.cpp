#include "Shared/OutputHandlerFile.h"

namespace Orlavane {

bool OutputHandlerFile::HandleError(StringRange)
{
    return true;
}

void OutputHandlerFile::Print(StringRange)
{
}

}
