// Pages open within the game's ten seconds and answer a frame within its second on a free
// machine; under ctest -j on a loaded one the browser may take longer, so the tests wait longer
// for a page and a frame before taking either as lost.
#include "UI/UI.h"

#include <gtest/gtest.h>

namespace {

class PageOpenWait : public ::testing::Environment {
public:
    void SetUp() override { Orlavane::UI::UseLoadedMachineWaits(); }
};

const ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new PageOpenWait);

}
