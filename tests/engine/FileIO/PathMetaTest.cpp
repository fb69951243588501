#include "../Meta/MetaTestSupport.h"

#include "FileIO/Path.h"
#include "Meta/Components/MetaNotPOD.h"
#include "Meta/MetaClass.h"
#include "Meta/MetaData.h"
#include "Meta/Variants/Variant.h"

#include <string>

using namespace Orlavane;

namespace {

using PathMetaTest = MetaTest;

TEST_F(PathMetaTest, DataReadsTheTextAndWritesAParsedPath)
{
    MetaData* meta = GetMetaData<Path>();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(MetaData::FindByName("Path"), meta);
    MetaClass* metaClass = meta->GetComponent<MetaClass>();
    ASSERT_NE(metaClass, nullptr);
    MemberId data = metaClass->FindMember(StringRange("Data"));
    ASSERT_EQ(data.kind, MemberKind::getset);
    EXPECT_STREQ(metaClass->m_getSetMembers[data.index].name.CStr(), "data");

    Path path{StringRange("./Resources/Default/Systems.trr")};
    Variant value;
    metaClass->GetMemberValue(data, &path, value);
    ASSERT_NE(value.Get<StringRange>(), nullptr);
    EXPECT_EQ(value.Get<StringRange>()->View(), "./Resources/Default/Systems.trr");

    StringRange folder("./Resources/Default");
    metaClass->SetMemberValue(&path, RefVariant::Of(folder), data);
    EXPECT_EQ(path.Text().View(), "./Resources/Default\\");
    EXPECT_FALSE(path.IsFile());

    // Copies made through the record own their text.
    Path file{StringRange("./a/b.trr")};
    auto* copy = static_cast<Path*>(meta->GetComponent<MetaNotPOD>()->NewCopy(&file));
    file.SetText(StringRange("./c/d.e"));
    EXPECT_EQ(copy->GetFileName().View(), "b.trr");
    meta->GetComponent<MetaNotPOD>()->Delete(copy);
    EXPECT_EQ(m_errors.Count(), 0u);
}

}
