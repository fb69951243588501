#pragma once
// Image files decoded for textures by stb_image: PNG, JPEG, BMP, TGA, GIF, PSD, HDR, PIC and PNM,
// every one turned into rows of R, G, B, A bytes, top row first.
#include <cstddef>

namespace Orlavane {

class DecodedImage {
public:
    // No image larger than this many pixels is decoded, whatever its width and height.
    static constexpr long long MaxPixels = 1LL << 26;

    DecodedImage() = default;
    ~DecodedImage();
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    // Decodes bytes; an image wider or higher than maxSide, or above MaxPixels, is refused before
    // it is decoded. False with Failure() telling why.
    bool Decode(const void* bytes, std::size_t size, int maxSide);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const unsigned char* Pixels() const { return m_pixels; }
    const char* Failure() const { return m_failure; }

private:
    int m_width = 0;
    int m_height = 0;
    unsigned char* m_pixels = nullptr;
    const char* m_failure = "";
};

}
