#include "Meta/Components/MetaComposite.h"

#include "Containers/ReportError.h"
#include "Meta/Components/MetaKindRegistration.h"

namespace Orlavane {

namespace {

void RegisterMetaCompositeMeta(MetaData* meta)
{
    MetaClassBuilder<MetaComposite> metaClass = RegisterMetaKind<MetaComposite>(meta);
    metaClass.Function("GetCompCount", VariantFunction::FromMethod<&MetaComposite::GetCompCount>());
}

}

LF_META_DEFINE_KIND(MetaComposite, "MetaComposite", RegisterMetaCompositeMeta)

void MetaComposite::Add(MetaData* componentType)
{
    u32 count = GetCompCount();
    if (m_components.Size() < count) {
        std::size_t old = m_components.Size();
        m_components.Resize(count);
        for (std::size_t i = old; i < count; ++i)
            m_components[i] = nullptr;
    }
    i32 id = componentType->ComponentId();
    if (id < 0 || static_cast<std::size_t>(id) >= m_components.Size()) {
        ReportError("Array", 261, "Extraction index %i out of bounds.", id);
        return;
    }
    m_components[static_cast<std::size_t>(id)] = componentType;
}

}
