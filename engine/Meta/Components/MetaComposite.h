#pragma once
// The component types of a composite type, indexed by their component ids.
#include "Containers/Array.h"
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class MetaComposite : public MetaCompBase {
public:
    LF_OBJECT(MetaComposite)

    // Stores componentType at its component id, growing the table to the owner's count.
    void Add(MetaData* componentType);
    // The owner's count of component ids handed out.
    u32 GetCompCount() const { return m_owner ? m_owner->ComponentCount() : 0; }

    Array<MetaData*> m_components;
};

LF_META_DECLARE(MetaComposite)

}
