#pragma once
// The pending pipeline state in the shape and numbers of Direct3D 11 descriptions, which pass
// files hold as they are: blend factors (1 zero, 2 one, 5 source alpha, 6 inverse source alpha
// ...), blend operations (1 add ... 5 max), cull modes (1 none, 2 front, 3 back), fill modes
// (2 wireframe, 3 solid) and comparisons (1 never ... 8 always). Each description is a key of
// its state cache, compared on the fields that change after start-up.
#include "Containers/HashKey.h"
#include "Meta/PrimitiveTypes.h"

namespace Orlavane {

namespace BlendFactor {
constexpr int Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6, DestAlpha = 7,
              InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, SrcAlphaSat = 11;
}
namespace BlendOp {
constexpr int Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5;
}
namespace CullMode {
constexpr int None = 1, Front = 2, Back = 3;
}
namespace FillMode {
constexpr int Wireframe = 2, Solid = 3;
}
namespace Comparison {
constexpr int Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7, Always = 8;
}

struct RenderTargetBlendDesc {
    bool blendEnable = false;
    int srcBlend = BlendFactor::One;
    int destBlend = BlendFactor::Zero;
    int blendOp = BlendOp::Add;
    int srcBlendAlpha = BlendFactor::One;
    int destBlendAlpha = BlendFactor::Zero;
    int blendOpAlpha = BlendOp::Add;
    u8 renderTargetWriteMask = 15;
};

struct BlendDesc {
    bool alphaToCoverageEnable = false;
    bool independentBlendEnable = false;
    RenderTargetBlendDesc renderTarget0;
};

struct RasterizerDesc {
    int fillMode = FillMode::Solid;
    int cullMode = CullMode::None;
    bool frontCounterClockwise = false;
    int depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool depthClipEnable = true;
    bool scissorEnable = true;
    bool multisampleEnable = false;
    bool antialiasedLineEnable = false;
};

// The depth buffers have no stencil: stencil stays off with its reference and masks unused.
struct DepthStencilDesc {
    bool depthEnable = true;
    // 0 writes nothing, 1 writes depth.
    int depthWriteMask = 1;
    int depthFunc = Comparison::Less;
    bool stencilEnable = false;
};

bool operator==(const BlendDesc& a, const BlendDesc& b);
bool operator==(const RasterizerDesc& a, const RasterizerDesc& b);
bool operator==(const DepthStencilDesc& a, const DepthStencilDesc& b);

// Mixes each hashed field and folds the mixes together.
std::uint32_t HashStateFields(const int* fields, int count);

template <>
struct HashKey<BlendDesc> {
    static std::uint32_t Hash(const BlendDesc& d);
    static bool Equal(const BlendDesc& a, const BlendDesc& b) { return a == b; }
};

template <>
struct HashKey<RasterizerDesc> {
    static std::uint32_t Hash(const RasterizerDesc& d);
    static bool Equal(const RasterizerDesc& a, const RasterizerDesc& b) { return a == b; }
};

template <>
struct HashKey<DepthStencilDesc> {
    static std::uint32_t Hash(const DepthStencilDesc& d);
    static bool Equal(const DepthStencilDesc& a, const DepthStencilDesc& b) { return a == b; }
};

}
