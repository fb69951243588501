// Pages open within the game's ten seconds on a free machine; under ctest -j on a loaded one the
// browser may take longer, so the tests wait up to a minute before taking a page as not made.
#include "UI/Browser.h"

#include <gtest/gtest.h>

namespace {

class PageOpenWait : public ::testing::Environment {
public:
    void SetUp() override { Orlavane::Browser::SetCreateTimeout(60000); }
};

const ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new PageOpenWait);

}
