#include "Graphics/PhysicsID.h"

#include "Meta/Components/MetaNumber.h"
#include "Meta/Components/VectorMetaArray.h"
#include "Meta/Primitives/NumberConversion.h"
#include "Meta/Primitives/ToString.h"
#include "Meta/Special/DerivedMetaPrimitiveSerialize.h"
#include "Meta/Special/MetaSpecialProperty.h"

namespace Orlavane {

// Written and read as the plain number it holds.
template <>
struct TextForm<PhysicsID> {
    static void Write(PhysicsID value, StringBuilder& builder) { TextForm<u16>::Write(value.m_bits, builder); }
    static void Read(PhysicsID& value, StringRange& cursor) { TextForm<u16>::Read(value.m_bits, cursor); }
};

namespace {

class PhysicsIDNumber final : public MetaNumber {
public:
    double ToDouble(const void* value) override { return static_cast<const PhysicsID*>(value)->m_bits; }
    void FromDouble(void* value, double number) override
    {
        static_cast<PhysicsID*>(value)->m_bits = NumberFromDouble<u16>(number);
    }
};

void RegisterPhysicsIDMeta(MetaData* meta)
{
    meta->Set(new PhysicsIDNumber);
    meta->Set(new DerivedMetaPrimitiveSerialize<PhysicsID>);
    meta->Set(new DerivedMetaSpecialStringize<PhysicsID>);
    meta->Set(new MetaSpecialProperty);
}

}

LF_META_DEFINE_POD(PhysicsID, "PhysicsID", RegisterPhysicsIDMeta)
LF_META_DEFINE(Array<PhysicsID>, "Array<PhysicsID>", RegisterArrayMeta<PhysicsID>)
LF_META_DEFINE(Array<u16>, "Array<u16>", RegisterArrayMeta<u16>)

}
