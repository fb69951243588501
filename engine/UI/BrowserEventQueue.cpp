#include "UI/BrowserEventQueue.h"

#include "Containers/ThreadGuard.h"

namespace Orlavane {

void BrowserEventQueue::Push(BrowserEvent event)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_events.push_back(std::move(event));
}

void BrowserEventQueue::TakeAll(std::vector<BrowserEvent>& events)
{
    LF_ASSERT_MAIN_THREAD();
    events.clear();
    std::lock_guard<std::mutex> hold(m_lock);
    events.swap(m_events);
}

void BrowserEventQueue::Clear()
{
    LF_ASSERT_MAIN_THREAD();
    std::vector<BrowserEvent> dropped;
    std::lock_guard<std::mutex> hold(m_lock);
    dropped.swap(m_events);
}

std::size_t BrowserEventQueue::Size() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_events.size();
}

}
