#include "Platform/ChangeBatch.h"

#include <utility>

namespace Orlavane {

void ChangeBatch::Add(const std::string& path, u8 action)
{
    // Batches hold a handful of changes: a search beats a map here.
    for (const Change& change : m_changes) {
        if (change.action == action && change.path == path)
            return;
    }
    m_changes.push_back(Change{path, action});
}

std::vector<ChangeBatch::Change> ChangeBatch::Take()
{
    std::vector<Change> changes = std::move(m_changes);
    m_changes.clear();
    return changes;
}

}
