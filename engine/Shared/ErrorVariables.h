#pragma once
// The named values that error texts refer to between dollar signs ("$line$"). Values are of any
// reflected type, so the store and its substitution come from the reflection layer, which hands
// one to OutputManager::SetVariables; until then error texts are shown unformatted.
#include "Containers/Range.h"
#include "Containers/String.h"

namespace Orlavane {

class RefVariant;

class ErrorVariables {
public:
    virtual ~ErrorVariables() = default;
    virtual ErrorVariables* Clone() const = 0;
    // Copies the referenced value in under name; an existing value is replaced only with overwrite.
    virtual void Set(const String& name, const RefVariant& value, bool overwrite) = 0;
    virtual void SetInt(const String& name, int value, bool overwrite) = 0;
    // The text with every $name$ replaced by that variable's text form. May throw when the text
    // names an unknown variable (the report of a nested error).
    virtual String Format(StringRange text) const = 0;
};

}
