#pragma once
// Conversion of a value to and from double; the number types carry one (bool does not).
#include "Meta/Components/MetaCompBase.h"

namespace Orlavane {

class MetaNumber : public MetaCompBase {
public:
    LF_OBJECT(MetaNumber)

    virtual double ToDouble(const void* value) = 0;
    virtual void FromDouble(void* value, double number) = 0;
};

LF_META_DECLARE(MetaNumber)

}
