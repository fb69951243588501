#pragma once
// The road of every node item a bank holds: a node another bank loaded is listed in this bank
// again; a new one is created and read under the engine's global lock, and released when its read
// fails.
#include "Base/CSeIndexedObject.h"
#include "Base/SeGlobalLock.h"
#include "Platform/CSeAutoLock.h"

namespace SE
{
class CSeLoadedBank;

// Lists an object in the bank, which takes over its reference.
void KeepInBank(CSeLoadedBank& bank, CSeIndexedObject* object);
// The bank being loaded carries the motion fields.
bool BankFeedback();

// create(id) makes the node (null: out of memory), read(node) reads its body.
template <class TNode, class Create, class Read>
SERESULT LoadNewNode(SeUniqueID id, CSeLoadedBank& bank, Create create, Read read)
{
    TNode* node = nullptr;
    SERESULT result;
    {
        CSeAutoLock<CSeLock> global(SeGlobalLock());
        node = create(id);
        if (!node)
            return SE_InsufficientMemory;
        result = read(*node);
        if (result != SE_Success)
            node->Release();
    }
    if (result == SE_Success)
        KeepInBank(bank, node);
    return result;
}
} // namespace SE
