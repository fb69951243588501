#include "UI/Browser/PipeFrames.h"

#include <cstring>

namespace Orlavane {

bool PipeFrames::Feed(const char* bytes, std::size_t count, std::vector<std::string>& frames)
{
    while (!m_broken && count > 0) {
        const void* end = std::memchr(bytes, '\0', count);
        std::size_t take = end ? static_cast<std::size_t>(static_cast<const char*>(end) - bytes) : count;
        if (m_partial.size() + take > m_maxFrame) {
            m_broken = true;
            m_partial.clear();
            m_partial.shrink_to_fit();
            break;
        }
        m_partial.append(bytes, take);
        if (!end)
            break;
        frames.push_back(std::move(m_partial));
        m_partial.clear();
        bytes += take + 1;
        count -= take + 1;
    }
    return !m_broken;
}

}
