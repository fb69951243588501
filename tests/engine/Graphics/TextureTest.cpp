#include "GL/GraphicsTestSupport.h"
#include "TestSupport.h"

#include "Engine/Engine.h"
#include "Graphics/Resources/Texture.h"
#include "Meta/Messaging/Messager.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <string>
#include <vector>

using namespace Orlavane;

namespace {

std::vector<unsigned char> Pixels(int width, int height, unsigned char seed)
{
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 13 + seed);
    return pixels;
}

std::string Png(int width, int height, const std::vector<unsigned char>& pixels)
{
    std::string bytes;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_png_to_func(append, &bytes, width, height, 4, pixels.data(), width * 4);
    return bytes;
}

// Textures hook into the engine's messages, so an engine lives for each test.
class TextureTest : public GraphicsTest {
protected:
    String WritePng(const char* name, int width, int height, unsigned char seed)
    {
        std::filesystem::path path = m_dir / name;
        TestSupport::WriteWholeFile(path, Png(width, height, Pixels(width, height, seed)));
        return String::FromCString(path.c_str());
    }
    void Send(const char* message) { m_engine.m_messager->Send(StringRange(message)); }

    TestSupport::TempDir m_dir;
    Engine m_engine;
};

TEST_F(TextureTest, ATextureLoadedBeforeTheDeviceWaitsForLoadTexture)
{
    GraphicsContext::Shutdown();
    Texture texture;
    texture.Load(WritePng("a.png", 4, 2, 1));
    EXPECT_FALSE(texture.Create());
    GraphicsContext::Initialize(&m_window);
    EXPECT_FALSE(texture.IsCreated());
    EXPECT_FALSE(texture.GetTexture().Valid());
    Send("LoadTexture");
    ASSERT_TRUE(texture.IsCreated());
    EXPECT_EQ(ReadBack(texture.GetTexture()), Pixels(4, 2, 1));
    // Made already: nothing changes.
    const TextureData* made = texture.GetTexture().Get();
    EXPECT_FALSE(texture.Create());
    Send("LoadTexture");
    EXPECT_EQ(texture.GetTexture().Get(), made);
    EXPECT_EQ(m_errors.Count(), 0u);
}

TEST_F(TextureTest, BytesFromMemoryAreMadeAtOnceWhenTheDeviceIsUp)
{
    std::string png = Png(3, 3, Pixels(3, 3, 7));
    Texture now;
    now.LoadFromMemory(String::FromLiteral("ignored.png"), StringRange(png));
    EXPECT_TRUE(now.IsCreated());
    EXPECT_TRUE(now.GetPath().Empty());
    EXPECT_EQ(now.GetKeptSize(), static_cast<int>(png.size()));
    EXPECT_EQ(ReadBack(now.GetTexture()), Pixels(3, 3, 7));

    GraphicsContext::Shutdown();
    Texture later;
    later.LoadFromMemory(String::FromLiteral("ignored.png"), StringRange(png));
    EXPECT_FALSE(later.IsCreated());
    GraphicsContext::Initialize(&m_window);
    Send("LoadTexture");
    EXPECT_EQ(ReadBack(later.GetTexture()), Pixels(3, 3, 7));
}

TEST_F(TextureTest, TheDeferredListCollectsEveryTexture)
{
    Texture first;
    Texture second;
    first.Load(WritePng("a.png", 2, 2, 1));
    second.Load(WritePng("b.png", 2, 2, 2));
    Texture::PendingList pending;
    m_engine.m_messager->Send(StringRange("AddTextureToArray"), pending);
    ASSERT_EQ(pending.Size(), 2u);
    // The entries hold whole pointers.
    EXPECT_NE(std::find(pending.begin(), pending.end(), reinterpret_cast<u64>(&first)), pending.end());
    EXPECT_NE(std::find(pending.begin(), pending.end(), reinterpret_cast<u64>(&second)), pending.end());
    Texture* popped = reinterpret_cast<Texture*>(pending.Back());
    EXPECT_TRUE(popped->Create());

    Send("AddTextureToArray");
    EXPECT_EQ(m_errors.Count("Function argument mismatch. Expected 2 arguments. (1 + message name)"), 2u);
}

TEST_F(TextureTest, ANewPathWaitsAndTheSamePathLoadsAnew)
{
    String a = WritePng("a.png", 2, 2, 1);
    String b = WritePng("b.png", 2, 2, 2);
    Texture texture;
    texture.Load(a);
    ASSERT_TRUE(texture.Create());
    texture.Load(b);
    EXPECT_FALSE(texture.Create());
    EXPECT_EQ(ReadBack(texture.GetTexture()), Pixels(2, 2, 1));
    texture.Load(b);
    EXPECT_EQ(ReadBack(texture.GetTexture()), Pixels(2, 2, 2));
}

TEST_F(TextureTest, ATextureWithoutSourceIsReportedOnceAndCountsAsMade)
{
    Texture texture;
    EXPECT_TRUE(texture.Create());
    EXPECT_TRUE(texture.IsCreated());
    EXPECT_FALSE(texture.Create());
    EXPECT_EQ(m_errors.Count("Cannot read texture, no source."), 1u);
}

// A colour volume turns back into its image on "ReloadFiles"; other textures are not touched.
TEST_F(TextureTest, OnlyVolumesReloadOnReloadFiles)
{
    Texture volume;
    volume.Load(WritePng("strip.png", 64, 2, 3));
    Texture plain;
    plain.Load(WritePng("plain.png", 2, 2, 4));
    volume.Create();
    plain.Create();
    const TextureData* plainTexture = plain.GetTexture().Get();
    volume.MakeVolume();
    ASSERT_TRUE(volume.IsVolume());
    EXPECT_EQ(volume.GetTexture()->depth, 32);
    EXPECT_EQ(volume.GetTexture()->width, 2);
    Send("ReloadFiles");
    EXPECT_FALSE(volume.IsVolume());
    EXPECT_EQ(volume.GetTexture()->depth, 1);
    EXPECT_EQ(ReadBack(volume.GetTexture()), Pixels(64, 2, 3));
    EXPECT_EQ(plain.GetTexture().Get(), plainTexture);
}

TEST_F(TextureTest, MessagesAfterATextureIsGoneReachNothing)
{
    {
        Texture gone;
        gone.Load(WritePng("a.png", 2, 2, 1));
    }
    Send("LoadTexture");
    Send("ReloadFiles");
    Texture::PendingList pending;
    m_engine.m_messager->Send(StringRange("AddTextureToArray"), pending);
    EXPECT_TRUE(pending.Empty());
}

}
