#include "Containers/ReportError.h"
#include "Meta/Components/MetaInherited.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/Variants/RefVariant.h"
#include "Shared/OutputHandlerFile.h"
#include "Shared/OutputHandlerStd.h"
#include "Shared/OutputHandlerVS.h"
#include "Shared/OutputHandlerWindow.h"
#include "Shared/OutputManagerImpl.h"

#include "../Meta/MetaTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orlavane;

using OutputManagerMeta = MetaTest;

// The engine makes its manager and the four handlers through their records, by name.
TEST_F(OutputManagerMeta, ManagerAndHandlersAreMadeThroughTheirRecords)
{
    EXPECT_TRUE(StartupErrors().empty());
    MetaData* managerType = MetaData::FindByName("OutputManagerImpl");
    ASSERT_NE(managerType, nullptr);
    EXPECT_TRUE(managerType->IsImmortal());
    auto* manager = static_cast<OutputManager*>(
        managerType->GetComponent<MetaInherited>()->GetBasePointer(managerType->New(), GetMetaData<OutputManager>()));
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetMeta(), managerType);

    const char* handlers[] = {"OutputHandlerVS", "OutputHandlerFile", "OutputHandlerWindow", "OutputHandlerStd"};
    for (const char* name : handlers) {
        MetaData* type = MetaData::FindByName(name);
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->IsImmortal()) << name;
        void* object = type->New();
        auto* handler = static_cast<OutputHandler*>(
            type->GetComponent<MetaInherited>()->GetBasePointer(object, GetMetaData<OutputHandler>()));
        ASSERT_NE(handler, nullptr) << name;
        void* mostDerived = nullptr;
        EXPECT_EQ(handler->GetVirtualMeta(&mostDerived), type);
        EXPECT_EQ(mostDerived, object);
        manager->AddHandler(handler);
    }
    EXPECT_EQ(static_cast<OutputManagerImpl*>(manager)->Handlers().Size(), 4u);
    delete manager;
    EXPECT_TRUE(m_errors.Errors().empty());
}

TEST_F(OutputManagerMeta, AbstractTypesCannotBeMade)
{
    EXPECT_TRUE(GetMetaData<OutputManager>()->IsImmortal());
    EXPECT_FALSE(GetMetaData<OutputHandler>()->IsImmortal());
    EXPECT_EQ(GetMetaData<OutputManager>()->GetComponent<MetaNotPOD>()->New(), nullptr);
    EXPECT_EQ(GetMetaData<OutputHandler>()->GetComponent<MetaNotPOD>()->New(), nullptr);
    EXPECT_TRUE(m_errors.Contains("Cannot new uinstantiable class 'OutputManager"));
    EXPECT_TRUE(m_errors.Contains("Cannot new uinstantiable class 'OutputHandler"));
}

// A fresh manager substitutes its variables into error texts without being given a store.
TEST_F(OutputManagerMeta, FreshManagerFormatsItsVariables)
{
    OutputManagerImpl& manager = m_errors.Manager();
    manager.SetIntVariable(String::FromCString("line"), 12, true);
    float ratio = 0.5f;
    manager.SetVariable(String::FromCString("ratio"), RefVariant::Of(ratio), true);
    ReportError("f", 1, "line $line$, ratio $ratio$, $$5");
    ASSERT_EQ(m_errors.Count(), 1u);
    EXPECT_EQ(m_errors.Errors()[0], "\nf(1): line 12, ratio 0.5, $5\n");
}
