#include "PhysicsImage.h"

#include <sstream>
#include <stdexcept>
#include <vector>

using Orlavane::PhysicsID;
using Orlavane::u16;
using Orlavane::u32;

namespace TestSupport {

namespace {

u16 MaskOf(char c)
{
    switch (c) {
    case '.':
        return 0;
    case '#':
        return PhysicsID::Solid;
    case 'x':
        return PhysicsID::Deadly;
    case '~':
        return PhysicsID::Solid | PhysicsID::Moving;
    default:
        if (c >= '0' && c <= '9')
            return static_cast<u16>(PhysicsID::FirstTrigger << (c - '0'));
        throw std::invalid_argument(std::string("no physics bits for '") + c + "'");
    }
}

}

PhysicsImage DrawPhysicsImage(const std::string& text, u32 block)
{
    std::vector<std::string> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == ';')
            continue;
        if (!rows.empty() && line.size() != rows[0].size())
            throw std::invalid_argument("rows of a physics image differ in length");
        rows.push_back(line);
    }
    PhysicsImage image;
    if (rows.empty())
        return image;
    image.width = static_cast<u32>(rows[0].size()) * block;
    image.height = static_cast<u32>(rows.size()) * block;
    image.pixels.Resize(static_cast<std::size_t>(image.width) * image.height);
    for (u32 y = 0; y < image.height; ++y) {
        for (u32 x = 0; x < image.width; ++x)
            image.pixels[static_cast<std::size_t>(y) * image.width + x] = MaskOf(rows[y / block][x / block]);
    }
    return image;
}

PhysicsImage LoadPhysicsImage(const std::string& name, u32 block)
{
    return DrawPhysicsImage(ReadWholeFile(DataPath("PhysicsImages/" + name)), block);
}

}
