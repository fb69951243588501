#pragma once
// Pixel and vertex formats by their DXGI numbers, the numbers the renderer's records, target files
// and tables keep; the device layer maps each to its own format.
namespace Orlavane::DxgiFormat {

constexpr int Unknown = 0;
constexpr int R32G32B32A32Float = 2;
constexpr int R32G32B32Float = 6;
constexpr int R16G16B16A16Float = 10;
constexpr int R16G16B16A16Unorm = 11;
constexpr int R16G16B16A16Snorm = 13;
constexpr int R32G32Float = 16;
constexpr int R8G8B8A8Unorm = 28;
constexpr int R16G16Float = 34;
constexpr int R16G16Unorm = 35;
constexpr int R16G16Snorm = 37;
constexpr int R32Typeless = 39;
constexpr int D32Float = 40;
constexpr int R32Float = 41;
constexpr int R16Uint = 57;
constexpr int B8G8R8A8Unorm = 87;
constexpr int B8G8R8X8Unorm = 88;

// Bytes of one pixel of a texture format that can be read back; 0 for any other format.
constexpr int BytesPerPixel(int format)
{
    switch (format) {
    case R32G32B32A32Float:
        return 16;
    case R16G16B16A16Float:
    case R16G16B16A16Unorm:
        return 8;
    case R8G8B8A8Unorm:
    case R32Float:
    case B8G8R8X8Unorm:
    case B8G8R8A8Unorm:
        return 4;
    case R16Uint:
        return 2;
    default:
        return 0;
    }
}

}
