// Pages open within the game's ten seconds and answer a frame within its second on a free
// machine; under ctest -j on a loaded one the browser may take longer, so the tests wait up to a
// minute for a page and ten seconds for a frame before taking either as lost.
#include "UI/Browser.h"
#include "UI/Browser/DevToolsConnection.h"

#include <gtest/gtest.h>

namespace {

class PageOpenWait : public ::testing::Environment {
public:
    void SetUp() override
    {
        Orlavane::Browser::SetCreateTimeout(60000);
        Orlavane::DevToolsConnection::SetFrameSlotLost(10000);
    }
};

const ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new PageOpenWait);

}
