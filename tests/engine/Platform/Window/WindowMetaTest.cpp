#include "Platform/Window/Window.h"

#include "../../Meta/MetaTestSupport.h"
#include "Containers/StringBuilder.h"
#include "Meta/MetaClass.h"
#include "Meta/Variants/Variant.h"

using namespace Orlavane;

namespace {

using WindowMetaTest = MetaTest;

TEST_F(WindowMetaTest, EnumsAreWrittenByNameAndTheInfoListsItsMembersInOrder)
{
    struct Case {
        MetaData* type;
        u8 value;
        const char* text;
    };
    const Case cases[] = {
        {GetMetaData<WindowEvent>(), 0, "\"minimized\""},
        {GetMetaData<WindowEvent>(), 14, "\"fileChange\""},
        {GetMetaData<WindowEvent>(), 9, "\"deviceConnected\""},
        {GetMetaData<WindowFormat>(), 2, "\"windowedFullscreen\""},
        {GetMetaData<KeyState>(), 1, "\"released\""},
        {GetMetaData<MouseButtons>(), 4, "\"x2\""},
    };
    for (const Case& c : cases) {
        StringBuilder builder;
        builder.Grow(32);
        u8 value = c.value;
        c.type->ToString(&value, builder);
        EXPECT_STREQ(builder.CStr(), c.text);
        StringRange cursor(c.text);
        u8 read = 0xEE;
        c.type->FromString(&read, cursor);
        EXPECT_EQ(read, c.value) << c.text;
    }

    MetaClass* info = GetMetaData<WindowEventInfo>()->GetComponent<MetaClass>();
    ASSERT_NE(info, nullptr);
    std::vector<std::string> names;
    for (const RawMember& member : info->m_rawMembers)
        names.emplace_back(member.name.CStr());
    EXPECT_EQ(names, (std::vector<std::string>{"mouseX", "mouseY", "mouseDX", "mouseDY", "wheel", "key"}));
    EXPECT_TRUE(StartupErrors().empty());
}

TEST_F(WindowMetaTest, PropertiesReadAndWriteTheWindow)
{
    Window window;
    MetaClass* type = GetMetaData<Window>()->GetComponent<MetaClass>();
    ASSERT_NE(type, nullptr);

    IVector2 scale(320, 200);
    type->SetMemberValue(&window, RefVariant(&scale, GetMetaData<IVector2>()), type->FindMember("Scale"));
    EXPECT_EQ(window.GetSize(), scale);
    String title = String::FromLiteral("Titled");
    type->SetMemberValue(&window, RefVariant(&title, GetMetaData<String>()), type->FindMember("Text"));
    EXPECT_STREQ(window.GetTitle().CStr(), "Titled");

    Variant format;
    type->GetMemberValue(type->FindMember("WindowFormat"), &window, format);
    ASSERT_NE(format.Get<WindowFormat>(), nullptr);
    EXPECT_EQ(*format.Get<WindowFormat>(), WindowFormat::windowed);
}

}
