#pragma once
// The records of a MetaClass's five tables.
#include "Containers/String.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/Variant.h"
#include "Meta/Variants/VariantFunction.h"

namespace Orlavane {

// Serialization visits only members whose flags have this bit.
constexpr u32 MemberSerialized = 2;

// A data field at a byte offset in the object.
struct RawMember {
    String name;
    MetaData* type = nullptr;
    u32 flags = 0;
    u32 offset = 0;
    // 1 when a live object copies the field again from its reloaded prototype.
    u32 reload = 0;
};

// A property reached through a getter (object) and a setter (object, value).
struct GetSetMember {
    String name;
    MetaData* type = nullptr;
    u32 flags = 0;
    u32 reload = 0;
    VariantFunction getter;
    VariantFunction setter;
};

// A function called with the object as its first argument.
struct FuncMember {
    String name;
    u32 unused = 0;
    VariantFunction function;
};

// A function called without an object.
struct StaticFuncMember {
    String name;
    VariantFunction function;
};

// A named value (the names of enums and bitsets).
struct ConstantMember {
    String name;
    Variant value;
};

}
