#include "Shared/ExternalDataErrors.h"

#include <atomic>

namespace Orlavane {

namespace {

thread_local int t_scopes = 0;
std::atomic<bool> g_inPlay{false};

}

ExternalDataErrors::ExternalDataErrors()
{
    ++t_scopes;
}

ExternalDataErrors::~ExternalDataErrors()
{
    --t_scopes;
}

void ExternalDataErrors::SetInPlay(bool external)
{
    g_inPlay = external;
}

bool ExternalDataErrors::Active()
{
    return t_scopes > 0 || g_inPlay;
}

}
