#pragma once
// What a header needs to declare that its type is reflected, without the whole registry.
#include <type_traits>

namespace Orlavane {

class MetaData;

// MetaOf<T>::Record() is T's static record; LF_META_DECLARE declares it, LF_META_DEFINE builds it.
template <typename T>
struct MetaOf;

// The record of T (defined with MetaData).
template <typename T>
inline MetaData* GetMetaData();

}

// Declares that Type is reflected (inside namespace Orlavane, after Type). Types with commas in
// their spelling go through an alias.
#define LF_META_DECLARE(Type)                                                                                          \
    template <>                                                                                                        \
    struct MetaOf<Type> {                                                                                              \
        static ::Orlavane::MetaData* Record();                                                                         \
    };
