#include "Hierarchy/SeNodeItemLoading.h"

#include "Banks/CSeBankManager.h"
#include "Banks/CSeLoadedBank.h"

namespace SE
{
void KeepInBank(CSeLoadedBank& bank, CSeIndexedObject* object)
{
    if (!bank.AppendObject(object))
        object->Release();
}

bool BankFeedback()
{
    return g_pBankMgr && g_pBankMgr->GetFeedbackFlag();
}
} // namespace SE
