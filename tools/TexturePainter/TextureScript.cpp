#include "TextureScript.h"

#include "PixelFont.h"

#include <map>
#include <set>

namespace Content {

namespace {

constexpr long MaxSide = 4096;
constexpr double MaxCoordinate = 65536;

bool HexDigit(char c, int& value)
{
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else
        return false;
    return true;
}

class Painter {
public:
    Painter(std::vector<PaintedTexture>& textures, ScriptError& error) : m_textures(textures), m_error(error) {}

    bool Run(const std::vector<ScriptLine>& lines)
    {
        for (const ScriptLine& line : lines) {
            if (!Command(line))
                return false;
        }
        if (m_textures.empty()) {
            m_error = {0, "names no texture"};
            return false;
        }
        return true;
    }

private:
    bool Fail(const ScriptLine& line, const std::string& message)
    {
        m_error = {line.number, message};
        return false;
    }

    bool Count(const ScriptLine& line, size_t words, const char* usage)
    {
        if (line.words.size() != words)
            return Fail(line, std::string("\"") + line.words[0] + "\" takes " + usage);
        return true;
    }

    bool ReadColor(const ScriptLine& line, size_t index, Color& color)
    {
        if (index >= line.words.size() || !ParseColor(line.words[index], color))
            return Fail(line, "word " + std::to_string(index + 1) + " should be a colour #rrggbb or #rrggbbaa");
        return true;
    }

    bool Numbers(const ScriptLine& line, size_t first, size_t count, double* out)
    {
        for (size_t i = 0; i < count; ++i)
            if (!ReadNumber(line, first + i, -MaxCoordinate, MaxCoordinate, out[i], m_error))
                return false;
        return true;
    }

    bool Command(const ScriptLine& line)
    {
        const std::string& name = line.words[0];
        if (name == "texture")
            return Texture(line);
        if (m_textures.empty())
            return Fail(line, "\"" + name + "\" comes before any \"texture\"");
        Canvas& canvas = m_textures.back().canvas;
        double n[6] = {};
        Color color;
        if (name == "fill") {
            if (!Count(line, 2, "a colour") || !ReadColor(line, 1, color))
                return false;
            canvas.Fill(color);
        } else if (name == "gradient") {
            if (line.words.size() != 4 && line.words.size() != 8)
                return Fail(line, "\"gradient\" takes vertical|horizontal, two colours and maybe x y w h");
            const bool vertical = line.words[1] == "vertical";
            if (!vertical && line.words[1] != "horizontal")
                return Fail(line, "\"gradient\" runs vertical or horizontal, not \"" + line.words[1] + "\"");
            Color to;
            if (!ReadColor(line, 2, color) || !ReadColor(line, 3, to))
                return false;
            double r[4] = {0, 0, static_cast<double>(canvas.Width()), static_cast<double>(canvas.Height())};
            if (line.words.size() == 8 && !Numbers(line, 4, 4, r))
                return false;
            canvas.Gradient(static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]),
                static_cast<int>(r[3]), vertical, color, to);
        } else if (name == "rect") {
            if (!Count(line, 6, "x y w h and a colour") || !Numbers(line, 1, 4, n) || !ReadColor(line, 5, color))
                return false;
            canvas.Rect(
                static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]), static_cast<int>(n[3]), color);
        } else if (name == "frame") {
            if (!Count(line, 7, "x y w h, a thickness and a colour") || !Numbers(line, 1, 5, n)
                || !ReadColor(line, 6, color))
                return false;
            const int x = static_cast<int>(n[0]), y = static_cast<int>(n[1]);
            const int w = static_cast<int>(n[2]), h = static_cast<int>(n[3]), t = static_cast<int>(n[4]);
            canvas.Rect(x, y, w, t, color);
            canvas.Rect(x, y + h - t, w, t, color);
            canvas.Rect(x, y + t, t, h - 2 * t, color);
            canvas.Rect(x + w - t, y + t, t, h - 2 * t, color);
        } else if (name == "circle" || name == "glow") {
            if (!Count(line, 5, "cx cy r and a colour") || !Numbers(line, 1, 3, n) || !ReadColor(line, 4, color))
                return false;
            if (name == "circle")
                canvas.Circle(n[0], n[1], n[2], color);
            else
                canvas.Glow(n[0], n[1], n[2], color);
        } else if (name == "line") {
            if (!Count(line, 7, "x0 y0 x1 y1, a width and a colour") || !Numbers(line, 1, 5, n)
                || !ReadColor(line, 6, color))
                return false;
            canvas.Line(n[0], n[1], n[2], n[3], n[4], color);
        } else if (name == "noise") {
            long amount = 0, seed = 0;
            if (!Count(line, 3, "an amount and a seed") || !ReadInteger(line, 1, 0, 255, amount, m_error)
                || !ReadInteger(line, 2, 0, 0xFFFFFFFFL, seed, m_error))
                return false;
            canvas.Noise(static_cast<int>(amount), static_cast<uint32_t>(seed));
        } else if (name == "colorcube") {
            if (!Count(line, 1, "nothing"))
                return false;
            if (canvas.Width() != canvas.Height() * canvas.Height())
                return Fail(line, "\"colorcube\" needs a texture n*n wide and n high");
            canvas.ColorCube();
        } else if (name == "text") {
            return Text(line, canvas);
        } else {
            return Fail(line, "unknown command \"" + name + "\"");
        }
        return true;
    }

    bool Texture(const ScriptLine& line)
    {
        long w = 0, h = 0;
        if (!Count(line, 4, "a file name, a width and a height") || !ReadInteger(line, 2, 1, MaxSide, w, m_error)
            || !ReadInteger(line, 3, 1, MaxSide, h, m_error))
            return false;
        const std::string& path = line.words[1];
        if (!IsPlainRelativePath(path) || path.size() < 5 || path.compare(path.size() - 4, 4, ".png") != 0)
            return Fail(line, "\"" + path + "\" should be a relative path ending in .png");
        if (!m_paths.insert(path).second)
            return Fail(line, "\"" + path + "\" is painted twice");
        m_textures.push_back({path, Canvas(static_cast<int>(w), static_cast<int>(h))});
        return true;
    }

    bool Text(const ScriptLine& line, Canvas& canvas)
    {
        if (line.words.size() < 6)
            return Fail(line, "\"text\" takes x or center, y, a scale, a colour and the words");
        double y = 0;
        long scale = 0;
        Color color;
        if (!ReadNumber(line, 2, -MaxCoordinate, MaxCoordinate, y, m_error)
            || !ReadInteger(line, 3, 1, 64, scale, m_error) || !ReadColor(line, 4, color))
            return false;
        const std::string words = line.Rest(5);
        if (const char missing = PixelFont::FirstMissing(words))
            return Fail(line, std::string("the font has no '") + missing + "'");
        double x = 0;
        if (line.words[1] == "center")
            x = (canvas.Width() - PixelFont::TextWidth(words, static_cast<int>(scale))) / 2;
        else if (!ReadNumber(line, 1, -MaxCoordinate, MaxCoordinate, x, m_error))
            return false;
        PixelFont::Draw(canvas, static_cast<int>(x), static_cast<int>(y), static_cast<int>(scale), color, words);
        return true;
    }

    std::vector<PaintedTexture>& m_textures;
    ScriptError& m_error;
    std::set<std::string> m_paths;
};

}

bool ParseColor(const std::string& word, Color& color)
{
    if ((word.size() != 7 && word.size() != 9) || word[0] != '#')
        return false;
    uint8_t channels[4] = {0, 0, 0, 255};
    for (size_t i = 1; i < word.size(); i += 2) {
        int hi = 0, lo = 0;
        if (!HexDigit(word[i], hi) || !HexDigit(word[i + 1], lo))
            return false;
        channels[(i - 1) / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool PaintTextures(const std::string& description, std::vector<PaintedTexture>& textures, ScriptError& error)
{
    textures.clear();
    Painter painter(textures, error);
    return painter.Run(SplitLines(description));
}

}
