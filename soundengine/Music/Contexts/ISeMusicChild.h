#pragma once
// What a music context drives in each of its children (nested contexts and the voices of clips),
// and the link that chains the children of one parent.
#include "Base/SeTypes.h"
#include "LowerEngine/ISeVoiceOwner.h"

namespace SE
{
class ISeMusicChild
{
public:
    // Stops stopOffset samples into the current frame (SE_NO_STOP_OFFSET: at its end).
    virtual void Stop(SeUInt32 stopOffset) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    // A fade of an ancestor reached value; identity tells the ancestor's fades apart.
    virtual void ApplyFade(const void* identity, SeReal32 value) = 0;
    virtual void AddRef() = 0;
    virtual void Release() = 0;

    ISeMusicChild* NextSibling() const { return m_pNextSibling; }
    void SetNextSibling(ISeMusicChild* next) { m_pNextSibling = next; }

protected:
    ~ISeMusicChild() = default;

private:
    ISeMusicChild* m_pNextSibling = nullptr;
};
} // namespace SE
