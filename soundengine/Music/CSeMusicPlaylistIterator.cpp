#include "Music/CSeMusicPlaylistIterator.h"

#include "Memory/SeNew.h"
#include "Music/Nodes/CSeMusicPlaylistNode.h"

namespace SE
{
namespace
{
bool IsStep(const SePlaylistItem& group)
{
    return group.groupType == SePlaylistItem::SequenceStep || group.groupType == SePlaylistItem::RandomStep;
}

bool IsRandom(const SePlaylistItem& group)
{
    return group.groupType == SePlaylistItem::RandomContinuous || group.groupType == SePlaylistItem::RandomStep;
}

CSePlaylistRandomInfo::Mode RandomMode(const SePlaylistItem& group)
{
    return group.randomMode == 1 ? CSePlaylistRandomInfo::Mode_Shuffle : CSePlaylistRandomInfo::Mode_Standard;
}

// A step group chooses without end; a continuous group counts its loops (0: for ever).
SeLoopRecord LoopOf(const SePlaylistItem& group)
{
    SeLoopRecord loop;
    loop.remaining = group.loopCount;
    loop.looping = true;
    loop.infinite = group.loopCount == 0 || IsStep(group);
    return loop;
}
} // namespace

CSeMusicPlaylistIterator::~CSeMusicPlaylistIterator()
{
    while (!m_stack.IsEmpty())
        Pop();
    m_stack.Term();
    // Choices never committed are forgotten.
    for (const Tentative& tentative : m_tentativeStates)
        SeDelete(g_DefaultPoolId, tentative.state);
    m_tentativeStates.Term();
}

SePlaylistGroupState* CSeMusicPlaylistIterator::StepState(const SePlaylistItem& group)
{
    auto* owner = const_cast<SePlaylistItem*>(&group);
    if (!owner->stepState)
        owner->stepState = MakeGroupState(group);
    if (!m_tentative || !owner->stepState)
        return owner->stepState;
    for (const Tentative& tentative : m_tentativeStates)
        if (tentative.group == &group)
            return tentative.state;
    SePlaylistGroupState* copy = MakeGroupState(group);
    if (!copy)
        return nullptr;
    copy->sequence = owner->stepState->sequence;
    if ((IsRandom(group) && !copy->random.CopyFrom(owner->stepState->random))
        || !m_tentativeStates.AddLast(Tentative{&group, copy}))
    {
        SeDelete(g_DefaultPoolId, copy);
        return nullptr;
    }
    return copy;
}

void CSeMusicPlaylistIterator::CommitTentativeStates()
{
    for (const Tentative& tentative : m_tentativeStates)
    {
        // The group's state is copied into rather than replaced: another play of the container
        // may be walking it.
        SePlaylistGroupState* own = tentative.group->stepState;
        own->sequence = tentative.state->sequence;
        if (IsRandom(*tentative.group))
            own->random.CopyFrom(tentative.state->random);
        for (Entry& entry : m_stack)
            if (entry.state == tentative.state)
                entry.state = own;
        SeDelete(g_DefaultPoolId, tentative.state);
    }
    m_tentativeStates.RemoveAll();
}

void CSeMusicPlaylistIterator::EndTentative()
{
    CommitTentativeStates();
    m_tentative = false;
}

SePlaylistGroupState* CSeMusicPlaylistIterator::MakeGroupState(const SePlaylistItem& group)
{
    auto* state = SeNew<SePlaylistGroupState>(g_DefaultPoolId);
    if (!state)
        return nullptr;
    for (const SePlaylistItem* child : group.children)
    {
        if (!state->playlist.Add(0, child->weight))
        {
            SeDelete(g_DefaultPoolId, state);
            return nullptr;
        }
    }
    if (IsRandom(group) && !state->random.Init(state->playlist, group.avoidRepeat, group.hasNonDefaultWeights))
    {
        SeDelete(g_DefaultPoolId, state);
        return nullptr;
    }
    return state;
}

bool CSeMusicPlaylistIterator::Push(const SePlaylistItem* group)
{
    SePlaylistGroupState* state = IsStep(*group) ? StepState(*group) : MakeGroupState(*group);
    if (!state)
        return false;
    if (!m_stack.AddLast(Entry{group, LoopOf(*group), state}))
    {
        if (!IsStep(*group))
            SeDelete(g_DefaultPoolId, state);
        return false;
    }
    return true;
}

void CSeMusicPlaylistIterator::Pop()
{
    const Entry& top = m_stack[m_stack.Length() - 1];
    if (!IsStep(*top.group))
        SeDelete(g_DefaultPoolId, top.state);
    m_stack.Erase(m_stack.Length() - 1);
}

SeInt32 CSeMusicPlaylistIterator::Choose(Entry& entry)
{
    const SePlaylistItem& group = *entry.group;
    bool ok = true;
    SeUInt16 index = 0;
    if (IsRandom(group))
    {
        index = entry.state->random.Next(entry.state->playlist, RandomMode(group), ok, &entry.loop);
    }
    else
    {
        index = entry.state->sequence.Next(static_cast<SeUInt16>(group.children.Length()), false, ok, &entry.loop);
    }
    return ok && index < group.children.Length() ? index : -1;
}

bool CSeMusicPlaylistIterator::Descend()
{
    // Every choice moves a sequence on or draws; a group whose children hold no segment is
    // passed by, and the walk is bounded however the tree is built.
    for (SeUInt32 guard = 0; !m_stack.IsEmpty() && guard < 0x10000; ++guard)
    {
        Entry& top = m_stack[m_stack.Length() - 1];
        const SeInt32 index = Choose(top);
        if (index < 0)
        {
            Pop();
            continue;
        }
        const SePlaylistItem* child = top.group->children[static_cast<SeUInt32>(index)];
        if (!child->IsGroup())
        {
            m_pCurrent = child;
            m_remainingLoops = child->loopCount;
            return true;
        }
        if (!child->children.IsEmpty() && child->hasSegment && !Push(child))
            return false;
    }
    return false;
}

SERESULT CSeMusicPlaylistIterator::Start()
{
    m_pCurrent = nullptr;
    if (!m_pRoot)
        return SE_Fail;
    if (!m_pRoot->IsGroup())
    {
        m_pCurrent = m_pRoot;
        m_remainingLoops = m_pRoot->loopCount;
        return SE_Success;
    }
    if (m_pRoot->children.IsEmpty() || !m_pRoot->hasSegment || !Push(m_pRoot))
        return SE_Fail;
    return Descend() ? SE_Success : SE_Fail;
}

void CSeMusicPlaylistIterator::Advance()
{
    if (!m_pCurrent)
        return;
    if (m_remainingLoops == 0)
        return;
    if (m_remainingLoops > 1)
    {
        --m_remainingLoops;
        return;
    }
    m_pCurrent = nullptr;
    // A step group plays one child per loop of its own; its last loop used, it is done.
    while (!m_stack.IsEmpty())
    {
        Entry& top = m_stack[m_stack.Length() - 1];
        if (!IsStep(*top.group) || top.group->loopCount == 0)
            break;
        if (top.loop.remaining > 1)
        {
            --top.loop.remaining;
            break;
        }
        Pop();
    }
    if (!m_stack.IsEmpty())
        Descend();
}

SERESULT CSeMusicPlaylistIterator::SeekToItem(SeUniqueID itemId)
{
    // Depth first without recursion: a bank's tree may be deep.
    const SePlaylistItem* found = nullptr;
    CSeArray<const SePlaylistItem*, 8> pending;
    bool ok = m_pRoot && pending.AddLast(m_pRoot);
    while (ok && !found && !pending.IsEmpty())
    {
        const SePlaylistItem* item = pending[pending.Length() - 1];
        pending.Erase(pending.Length() - 1);
        if (item->itemId == itemId)
            found = item;
        for (SeUInt32 i = 0; ok && !found && i < item->children.Length(); ++i)
            ok = pending.AddLast(item->children[i]) != nullptr;
    }
    pending.Term();
    if (!found)
        return SE_Fail;
    CommitTentativeStates();
    while (!m_stack.IsEmpty())
        Pop();
    m_pCurrent = nullptr;
    CSeArray<const SePlaylistItem*, 8> path;
    for (const SePlaylistItem* item = found; ok && item; item = item->parent)
        ok = path.AddLast(item) != nullptr;
    // The groups from the root down, each as if it had just chosen the child on the way.
    for (SeUInt32 i = path.Length(); ok && i-- > 1;)
    {
        const SePlaylistItem* group = path[i];
        ok = Push(group);
        for (SeUInt32 child = 0; ok && child < group->children.Length(); ++child)
        {
            if (group->children[child] != path[i - 1])
                continue;
            SePlaylistGroupState& state = *m_stack[m_stack.Length() - 1].state;
            if (IsRandom(*group))
                state.random.Take(state.playlist, RandomMode(*group), static_cast<SeUInt16>(child));
            else
                state.sequence.lastPosition = static_cast<SeInt16>(child);
        }
    }
    path.Term();
    if (!ok)
        return SE_Fail;
    if (!found->IsGroup())
    {
        m_pCurrent = found;
        m_remainingLoops = found->loopCount;
        return SE_Success;
    }
    if (found->children.IsEmpty() || !found->hasSegment || !Push(found))
        return SE_Fail;
    return Descend() ? SE_Success : SE_Fail;
}

SeUniqueID CSeMusicPlaylistIterator::CurrentSegment() const
{
    return m_pCurrent ? m_pCurrent->segmentId : 0;
}
} // namespace SE
