#include "../Banks/BankEngineTest.h"
#include "../Sync/SyncTestSupport.h"

#include "Api/SoundEnginePlugins.h"
#include "BankItems.h"
#include "Base/SeGlobalLock.h"
#include "Objects/CSeAttenuationSet.h"
#include "Objects/CSeEffectObject.h"

#include <cmath>
#include <numbers>

using namespace SE;
using namespace SE::Tools;

namespace
{
constexpr SeUInt32 CompanyId = 0;
constexpr SeUInt32 EffectPluginId = 0x88;
constexpr SeUInt32 RefusingPluginId = 0x89;
const SeUInt32 EffectKey = (EffectPluginId << 16) | (CompanyId << 4) | SePluginTypeEffect;
const SeUInt32 RefusingKey = (RefusingPluginId << 16) | (CompanyId << 4) | SePluginTypeEffect;

// What parameter objects were given and when they went.
std::vector<std::string> g_params;

class RecordingParams final : public ISePluginParam
{
public:
    explicit RecordingParams(bool refuse) : m_refuse(refuse) {}
    SERESULT SetParameter(SePluginParamID, const void*, SeUInt32) override { return SE_Success; }
    ISePluginParam* Duplicate(ISePluginMemAlloc*) override { return nullptr; }
    SERESULT Init(ISePluginMemAlloc*, const void* block, SeUInt32 size) override
    {
        m_block.assign(static_cast<const char*>(block), size);
        g_params.push_back("init " + m_block);
        return m_refuse ? SE_InvalidFile : SE_Success;
    }
    SERESULT Term(ISePluginMemAlloc* allocator) override
    {
        g_params.push_back("term " + m_block);
        this->~RecordingParams();
        allocator->Free(this);
        return SE_Success;
    }
    SERESULT SetParameterBlock(const void*, SeUInt32) override { return SE_Success; }

private:
    bool m_refuse;
    std::string m_block;
};

template <bool Refuse>
ISePluginParam* MakeParams(ISePluginMemAlloc* allocator)
{
    return new (allocator->Malloc(sizeof(RecordingParams))) RecordingParams(Refuse);
}
ISePlugin* MakeNothing(ISePluginMemAlloc*)
{
    return nullptr;
}

BankDescription Bank(SeBankID bankId, std::vector<BankItem> items)
{
    BankDescription bank;
    bank.bankId = bankId;
    bank.items = std::move(items);
    return bank;
}

std::vector<uint8_t> Text(const std::string& text)
{
    return {text.begin(), text.end()};
}

const std::vector<BankGraphPoint> Falloff = {BankGraphPoint::Value(0.0f, 0.0f), BankGraphPoint::Value(100.0f, -12.0f)};

template <class T>
T* Find(SeIndexType table, SeUniqueID id)
{
    CSeIndexedObject* object = g_pIndex->Table(table).GetPtrAndAddRef(id);
    if (object)
        object->Release(); // the bank still holds it
    return static_cast<T*>(object);
}

class EffectObjects : public BankEngineTest
{
protected:
    void SetUp() override
    {
        BankEngineTest::SetUp();
        g_params.clear();
        ASSERT_EQ(SoundEngine::RegisterPlugin(
                      SePluginTypeEffect, CompanyId, EffectPluginId, &MakeNothing, &MakeParams<false>),
            SE_Success);
        ASSERT_EQ(SoundEngine::RegisterPlugin(
                      SePluginTypeEffect, CompanyId, RefusingPluginId, &MakeNothing, &MakeParams<true>),
            SE_Success);
        // The registrations stay until Term.
        m_baselineUsed = DefaultPoolUsed();
    }

    SERESULT Load(const BankDescription& description)
    {
        m_banks.push_back(std::make_unique<AlignedBank>(BankWriter::Write(description)));
        SeBankID bankId = 0;
        return SoundEngine::LoadBank(m_banks.back()->Data(), m_banks.back()->Size(), bankId);
    }

    std::vector<std::unique_ptr<AlignedBank>> m_banks;
};
}

TEST_F(EffectObjects, AttenuationItemsLoadOrFailAsTheirBodiesSay)
{
    BankAttenuation coneless;
    coneless.propertyCurves = {0, 255, 1, 3}; // slot 3 was never filled: not attenuated
    coneless.curves = {{0, Falloff}, {2, {BankGraphPoint::Value(0.0f, 1.0f)}}};
    BankAttenuation onlyRtpcs;
    onlyRtpcs.rtpcs = {{0x61, 2, 1, 0, Falloff}};
    BankAttenuation tooManyCurves;
    tooManyCurves.curves.assign(5, {0, Falloff});
    BankAttenuation emptyCurve;
    emptyCurve.curves = {{0, Falloff}, {0, {}}};
    BankAttenuation nothing;
    BankAttenuation withCone;
    withCone.coneEnabled = true;
    withCone.curves = {{0, Falloff}};

    struct Case
    {
        const char* what;
        BankItem item;
        SERESULT result;
    };
    const Case cases[] = {
        {"no cone: indexes right after the flag", BankItems::Attenuation(0x100, coneless), SE_Success},
        {"game-parameter curves only", BankItems::Attenuation(0x100, onlyRtpcs), SE_Success},
        {"more curves than slots", BankItems::Attenuation(0x100, tooManyCurves), SE_InvalidFile},
        {"a curve without points", BankItems::Attenuation(0x100, emptyCurve), SE_InvalidParameter},
        {"neither curves nor game-parameter curves", BankItems::Attenuation(0x100, nothing), SE_Fail},
        {"cut in the cone", BankItems::Attenuation(0x100, withCone).Cut(12), SE_InvalidFile},
        {"cut in a curve", BankItems::Attenuation(0x100, coneless).Cut(20), SE_InvalidFile},
        {"curve count beyond the body", BankItems::Attenuation(0x100, coneless).SetCount("curves", 3), SE_InvalidFile},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Load(Bank(0x20, {c.item})), c.result) << c.what;
        if (c.result == SE_Success)
        {
            EXPECT_NE(Find<CSeAttenuationSet>(SeIndexType_Attenuation, 0x100), nullptr) << c.what;
            EXPECT_EQ(SoundEngine::UnloadBank(0x20), SE_Success);
        }
        ExpectNothingLeft();
    }

    ASSERT_EQ(Load(Bank(0x20, {BankItems::Attenuation(0x100, coneless)})), SE_Success);
    const auto* set = Find<CSeAttenuationSet>(SeIndexType_Attenuation, 0x100);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->IsConeEnabled());
    ASSERT_NE(set->PropertyCurve(0), nullptr);
    EXPECT_FLOAT_EQ(set->PropertyCurve(0)->Evaluate(50.0f), -6.0f);
    EXPECT_EQ(set->PropertyCurve(1), nullptr);
    ASSERT_NE(set->PropertyCurve(2), nullptr);
    EXPECT_EQ(set->PropertyCurve(2)->Scaling(), 2u);
    EXPECT_EQ(set->PropertyCurve(3), nullptr);
    EXPECT_EQ(set->PropertyCurve(4), nullptr);
}

TEST_F(EffectObjects, ConeAnglesBecomeHalfAnglesInRadiansWithinOneTurn)
{
    struct Case
    {
        float degrees;
        double halfRadians;
    };
    const Case cases[] = {{90.0f, std::numbers::pi / 4}, {360.0f, std::numbers::pi}, {720.0f, std::numbers::pi},
        {-30.0f, 0.0}, {0.0f, 0.0}, {std::nanf(""), 0.0}};
    for (const Case& c : cases)
    {
        BankAttenuation cone;
        cone.coneEnabled = true;
        cone.insideDegrees = c.degrees;
        cone.outsideDegrees = 180.0f;
        cone.coneMaxAttenuation = -9.0f;
        cone.coneLowPass = 40.0f;
        cone.curves = {{0, Falloff}};
        ASSERT_EQ(Load(Bank(0x21, {BankItems::Attenuation(0x101, cone)})), SE_Success);
        const auto* set = Find<CSeAttenuationSet>(SeIndexType_Attenuation, 0x101);
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->IsConeEnabled());
        EXPECT_NEAR(set->ConeInsideHalfAngle(), c.halfRadians, 1e-6) << c.degrees;
        EXPECT_NEAR(set->ConeOutsideHalfAngle(), std::numbers::pi / 2, 1e-6);
        EXPECT_EQ(set->ConeMaxAttenuation(), -9.0f);
        EXPECT_EQ(set->ConeLowPass(), 40.0f);
        ASSERT_EQ(SoundEngine::UnloadBank(0x21), SE_Success);
    }
    ExpectNothingLeft();
}

TEST_F(EffectObjects, EffectItemsCarryParametersMediaAndCurves)
{
    BankEffectObject registered;
    registered.pluginId = EffectKey;
    registered.params = Text("room");
    registered.media = {{0, 0x3001}, {2, 0x3002}};
    registered.rtpcs = {{0x61, 5, 1, 0, Falloff}, {0x62, 6, 2, 0, {}}};
    BankEffectObject unknownPlugin;
    unknownPlugin.pluginId = (0x77u << 16) | SePluginTypeEffect;
    unknownPlugin.params = Text("lost");
    unknownPlugin.media = {{1, 0x3003}};
    BankEffectObject noPlugin;

    ASSERT_EQ(Load(Bank(0x22,
                  {BankItems::EffectShareSet(0x200, registered), BankItems::CustomEffect(0x201, unknownPlugin),
                      BankItems::CustomEffect(0x202, noPlugin)})),
        SE_Success);
    const auto* shareSet = Find<CSeEffectObject>(SeIndexType_FxShareSet, 0x200);
    const auto* custom = Find<CSeEffectObject>(SeIndexType_FxCustom, 0x201);
    const auto* bare = Find<CSeEffectObject>(SeIndexType_FxCustom, 0x202);
    ASSERT_TRUE(shareSet && custom && bare);
    EXPECT_TRUE(shareSet->IsShareSet());
    EXPECT_FALSE(custom->IsShareSet());
    EXPECT_EQ(g_params, (std::vector<std::string>{"init room"}));

    EXPECT_EQ(shareSet->PluginId(), EffectKey);
    EXPECT_NE(shareSet->PluginParams(), nullptr);
    EXPECT_EQ(shareSet->MediaId(0), 0x3001u);
    EXPECT_EQ(shareSet->MediaId(2), 0x3002u);
    EXPECT_EQ(shareSet->MediaId(1), CSeEffectObject::NoMedia);
    ASSERT_EQ(shareSet->Rtpcs().Length(), 2u);
    EXPECT_EQ(shareSet->Rtpcs().begin()->curve.Count(), 2u);
    EXPECT_EQ((shareSet->Rtpcs().begin() + 1)->curve.Count(), 0u);

    // A plug-in nobody registered: the effect loads, without parameters.
    EXPECT_EQ(custom->PluginId(), unknownPlugin.pluginId);
    EXPECT_EQ(custom->PluginParams(), nullptr);
    EXPECT_EQ(custom->MediaId(1), 0x3003u);
    EXPECT_EQ(bare->PluginId(), CSeEffectObject::NoPlugin);
    EXPECT_EQ(bare->PluginParams(), nullptr);

    ASSERT_EQ(SoundEngine::UnloadBank(0x22), SE_Success);
    EXPECT_EQ(g_params, (std::vector<std::string>{"init room", "term room"}));
    ExpectNothingLeft();
}

TEST_F(EffectObjects, ParametersThatRefuseTheirBlockFailTheBank)
{
    BankEffectObject refusing;
    refusing.pluginId = RefusingKey;
    refusing.params = Text("bad");
    BankEffectObject good;
    good.pluginId = EffectKey;
    good.params = Text("ok");
    EXPECT_EQ(Load(Bank(0x23, {BankItems::EffectShareSet(0x203, good), BankItems::CustomEffect(0x204, refusing)})),
        SE_InvalidFile);
    EXPECT_EQ(g_params, (std::vector<std::string>{"init ok", "init bad", "term bad", "term ok"}));
    ExpectNothingLeft();

    struct Case
    {
        const char* what;
        BankItem item;
    };
    const Case truncated[] = {
        {"block longer than the body", BankItems::EffectShareSet(0x205, good).SetCount("paramsSize", 200)},
        {"media beyond the body", BankItems::EffectShareSet(0x205, good).SetCount("media", 3)},
        {"cut before the curves", BankItems::EffectShareSet(0x205, good).Cut(16)},
    };
    for (const Case& c : truncated)
    {
        g_params.clear();
        EXPECT_EQ(Load(Bank(0x24, {c.item})), SE_InvalidFile) << c.what;
        ExpectNothingLeft();
    }
}

TEST_F(EffectObjects, AShareSetOfTwoBanksIsReadOnceAndGoesWithTheLast)
{
    BankEffectObject first;
    first.pluginId = EffectKey;
    first.params = Text("first");
    BankEffectObject second = first;
    second.params = Text("second");
    ASSERT_EQ(Load(Bank(0x25, {BankItems::EffectShareSet(0x206, first)})), SE_Success);
    ASSERT_EQ(Load(Bank(0x26, {BankItems::EffectShareSet(0x206, second)})), SE_Success);
    EXPECT_EQ(g_params, (std::vector<std::string>{"init first"}));

    ASSERT_EQ(SoundEngine::UnloadBank(0x25), SE_Success);
    EXPECT_NE(Find<CSeEffectObject>(SeIndexType_FxShareSet, 0x206), nullptr);
    ASSERT_EQ(SoundEngine::UnloadBank(0x26), SE_Success);
    EXPECT_EQ(Find<CSeEffectObject>(SeIndexType_FxShareSet, 0x206), nullptr);
    EXPECT_EQ(g_params, (std::vector<std::string>{"init first", "term first"}));
    ExpectNothingLeft();
}

TEST_F(EffectObjects, LiveInstancesFollowTheEffectsCurvesUntilTheyAreRemoved)
{
    BankEffectObject effect;
    effect.pluginId = EffectKey;
    effect.rtpcs = {{0x61, 5, 1, 0, Falloff}, {0x61, 6, 2, 0, Falloff}};
    ASSERT_EQ(Load(Bank(0x27, {BankItems::CustomEffect(0x207, effect)})), SE_Success);
    auto* object = Find<CSeEffectObject>(SeIndexType_FxCustom, 0x207);
    ASSERT_NE(object, nullptr);

    RecordingSubscriber told, untold;
    {
        CSeAutoLock<CSeLock> lock(SeGlobalLock());
        ASSERT_EQ(object->SubscribeRTPCs(&told, nullptr), SE_Success);
        ASSERT_EQ(object->SubscribeRTPCs(&untold, nullptr), SE_Success);
        EXPECT_NE(g_pRTPCMgr->FindSubscription(&told, 5), nullptr);
        EXPECT_NE(g_pRTPCMgr->FindSubscription(&told, 6), nullptr);

        object->RemoveRTPC(5, 1, true);
        EXPECT_EQ(g_pRTPCMgr->FindSubscription(&told, 5), nullptr);
        EXPECT_NE(g_pRTPCMgr->FindSubscription(&told, 6), nullptr);
        // Without telling, the live instances keep the curve; later instances do not get it.
        object->RemoveRTPC(6, 2, false);
        EXPECT_NE(g_pRTPCMgr->FindSubscription(&told, 6), nullptr);
        EXPECT_EQ(object->Rtpcs().Length(), 0u);

        object->UnsubscribeRTPCs(&told);
        object->UnsubscribeRTPCs(&untold);
        EXPECT_EQ(g_pRTPCMgr->FindSubscription(&told, 6), nullptr);
        EXPECT_EQ(g_pRTPCMgr->FindSubscription(&untold, 6), nullptr);
    }
    ASSERT_EQ(SoundEngine::UnloadBank(0x27), SE_Success);
    // The game-parameter manager keeps its record of the parameter: only the objects must go.
    EXPECT_EQ(IndexedObjects(), 0u);
}
