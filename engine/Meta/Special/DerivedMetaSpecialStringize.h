#pragma once
// The text form of a type T, written and read by TextForm<T>.
#include "Meta/Special/MetaSpecialStringize.h"

namespace Orlavane {

// TextForm<T>::Write (value, builder) and TextForm<T>::Read (value, cursor), specialised beside
// each type's registration.
template <typename T>
struct TextForm;

template <typename T>
class DerivedMetaSpecialStringize final : public MetaSpecialStringize {
public:
    void ToString(const void* value, StringBuilder& builder) override
    {
        TextForm<T>::Write(*static_cast<const T*>(value), builder);
    }
    void FromString(void* value, StringRange& cursor) override { TextForm<T>::Read(*static_cast<T*>(value), cursor); }
};

}
