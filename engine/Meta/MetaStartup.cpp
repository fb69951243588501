#include "Meta/MetaStartup.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaComponent.h"
#include "Meta/Components/MetaComposite.h"
#include "Meta/MetaData.h"

namespace Orlavane {

void StartMeta()
{
    MetaData::SetDeferRegistration(true);
    MetaOf<MetaComponent>::Record()->Register();
    // Registration may build further records (types first used by another's registration); walk
    // by index.
    const Array<MetaData*>& all = MetaData::AllMetas();
    for (std::size_t i = 0; i < all.Size(); ++i)
        all[i]->Register();
    MetaData::SetDeferRegistration(false);
    for (std::size_t i = 0; i < all.Size(); ++i)
        all[i]->InitialiseOnUse();
    MetaData::FinalizeAll();
    u32 kinds = GetMetaData<MetaData>()->ComponentCount();
    if (kinds >= MetaData::ComponentSlots + 1)
        ReportError("EngineMain", __LINE__, "Need to set metaComponentsCount to %u", kinds);
}

void TearDownMeta()
{
    const Array<MetaData*>& all = MetaData::AllMetas();
    for (std::size_t i = 0; i < all.Size(); ++i)
        all[i]->Clear();
    MetaData::ForgetRegistrations();
    ForgetMetaKinds();
}

}
