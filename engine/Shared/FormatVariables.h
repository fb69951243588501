#pragma once
// The OutputManager's store of named error variables: values of any reflected type, substituted
// into error texts by FormatString.
#include "Containers/HashMap.h"
#include "Containers/String.h"
#include "Meta/Variants/Variant.h"
#include "Shared/ErrorVariables.h"

namespace Orlavane {

class FormatVariables : public ErrorVariables {
public:
    ErrorVariables* Clone() const override { return new FormatVariables(*this); }
    void Set(const String& name, const RefVariant& value, bool overwrite) override;
    void SetInt(const String& name, int value, bool overwrite) override;
    String Format(StringRange text) const override;

    const HashMap<String, Variant>& Values() const { return m_values; }

private:
    HashMap<String, Variant> m_values;
};

}
