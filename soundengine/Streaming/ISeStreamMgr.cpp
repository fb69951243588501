#include "Streaming/ISeStreamMgr.h"

namespace SE
{
ISeStreamMgr* ISeStreamMgr::m_pStreamMgr = nullptr;

ISeStreamMgr::~ISeStreamMgr()
{
    m_pStreamMgr = nullptr;
}
} // namespace SE
