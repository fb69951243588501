#pragma once
// The changes the directory watcher gathers before it posts them: a path seen again with the same
// action (an editor writing a file twice in a row) is kept once, in the order first seen.
#include "Meta/PrimitiveTypes.h"

#include <string>
#include <vector>

namespace Orlavane {

class ChangeBatch {
public:
    struct Change {
        std::string path;
        u8 action;
    };

    void Add(const std::string& path, u8 action);
    bool Empty() const { return m_changes.empty(); }
    // The changes gathered so far; the batch is empty afterwards.
    std::vector<Change> Take();

private:
    std::vector<Change> m_changes;
};

}
