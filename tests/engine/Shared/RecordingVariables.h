#pragma once
// A stand-in for the reflection layer's variable store: keeps int variables and replaces $name$
// with them, throwing for unknown names as a nested error report would.
#include "Containers/StringBuilder.h"
#include "Shared/ErrorVariables.h"

#include <map>
#include <stdexcept>
#include <string>

class RecordingVariables : public Orlavane::ErrorVariables {
public:
    ErrorVariables* Clone() const override { return new RecordingVariables(*this); }
    void Set(const Orlavane::String&, const Orlavane::RefVariant&, bool) override {}
    void SetInt(const Orlavane::String& name, int value, bool overwrite) override
    {
        auto [it, inserted] = values.emplace(name.CStr(), value);
        if (!inserted && overwrite)
            it->second = value;
    }
    Orlavane::String Format(Orlavane::StringRange text) const override
    {
        std::string in(text.View()), out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] != '$') {
                out += in[i];
                continue;
            }
            std::size_t close = in.find('$', i + 1);
            std::string name = in.substr(i + 1, close - i - 1);
            auto it = values.find(name);
            if (it == values.end())
                throw std::runtime_error("unknown variable");
            out += std::to_string(it->second);
            i = close;
        }
        return Orlavane::String::FromCString(out.c_str());
    }

    std::map<std::string, int> values;
};
