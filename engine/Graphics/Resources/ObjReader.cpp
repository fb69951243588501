#include "Graphics/Resources/ObjReader.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace Orlavane {

namespace {

// Triangles keep their indices in 16 bits.
constexpr long MaxIndex = 65535;

locale_t CLocale()
{
    static locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

void Report(const char* name, int line, const char* what)
{
    std::printf("objobj: %s [%d] - %s\n", name, line, what);
}

// The fields of a line after its keyword: runs of spaces separate them (a tab does not). Each
// field is zero-terminated in place, so the C conversions stop at its end. The storage is kept
// from line to line.
class Fields {
public:
    void Split(std::string& rest)
    {
        m_fields.Clear();
        char* cursor = rest.data();
        char* end = cursor + rest.size();
        while (cursor < end) {
            while (cursor < end && *cursor == ' ')
                *cursor++ = '\0';
            if (cursor == end)
                break;
            m_fields.PushBack(cursor);
            while (cursor < end && *cursor != ' ')
                ++cursor;
        }
    }
    std::size_t Size() const { return m_fields.Size(); }
    char* operator[](std::size_t i) const { return m_fields[i]; }

private:
    Array<char*> m_fields;
};

// A number at the front of a zero-terminated field in the "C" locale's decimal form, an optional
// leading '+' included; the end of what was read, or text when no number starts there.
template <typename T>
const char* ReadNumber(const char* text, T& value)
{
    const char* first = text[0] == '+' && text[1] != '-' ? text + 1 : text;
    const char* last = first + std::strlen(first);
    std::from_chars_result result = std::from_chars(first, last, value);
    if (result.ec == std::errc::invalid_argument)
        return text;
    if (result.ec == std::errc::result_out_of_range) {
        // Beyond the type's range the C conversions' saturated values are taken.
        char* end = nullptr;
        if constexpr (std::is_floating_point_v<T>)
            value = strtof_l(first, &end, CLocale());
        else
            value = strtol_l(first, &end, 10, CLocale());
    }
    return result.ptr;
}

// The leading fields that read as numbers, at most count of them, into values.
std::size_t ReadFloats(const Fields& fields, float* values, std::size_t count)
{
    std::size_t read = 0;
    for (; read < count && read < fields.Size(); ++read) {
        if (ReadNumber(fields[read], values[read]) == fields[read])
            break;
    }
    return read;
}

// One index at cursor, moved past it; false when no number starts there.
bool ReadIndex(char*& cursor, long& index)
{
    const char* end = ReadNumber(cursor, index);
    if (end == cursor)
        return false;
    cursor += end - cursor;
    return true;
}

struct Corner {
    long position = 0;
    long texcoord = 0;
    long normal = 0;
};

// "p", "p/t", "p/t/n" or "p//n"; an index the corner does not give stays 0.
bool ReadCorner(char* text, Corner& corner)
{
    char* cursor = text;
    if (!ReadIndex(cursor, corner.position))
        return false;
    if (*cursor == '/') {
        ++cursor;
        if (*cursor != '/' && *cursor != '\0' && !ReadIndex(cursor, corner.texcoord))
            return false;
        if (*cursor == '/') {
            ++cursor;
            if (!ReadIndex(cursor, corner.normal))
                return false;
        }
    }
    return *cursor == '\0';
}

// 0 (absent) or 1 to count.
bool IndexInRange(long index, std::size_t count, bool optional)
{
    if (index == 0)
        return optional;
    return index >= 1 && static_cast<unsigned long>(index) <= count;
}

class Reader {
public:
    Reader(const char* name, ObjData& data) : m_name(name), m_data(data) {}

    void ReadLine(std::string_view line)
    {
        ++m_line;
        if (line.size() <= 1)
            return;
        std::size_t space = line.find(' ');
        if (space == std::string_view::npos)
            return;
        std::string_view keyword = line.substr(0, space);
        m_rest.assign(line.substr(space));
        Fields& fields = m_fields;
        fields.Split(m_rest);
        if (keyword == "v")
            ReadPosition(fields);
        else if (keyword == "f")
            ReadFace(line.substr(space), fields);
        else if (keyword.starts_with("vn"))
            ReadNormal(fields);
        else if (keyword.starts_with("vt"))
            ReadTexcoord(fields);
    }

private:
    void ReadPosition(const Fields& fields)
    {
        float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (ReadFloats(fields, v, 4) < 3)
            return Report(m_name, m_line, "illegal vertex format");
        m_data.positions.PushBack({v[0], v[1], v[2], v[3]});
    }

    void ReadNormal(const Fields& fields)
    {
        float v[3];
        if (ReadFloats(fields, v, 3) < 3)
            return Report(m_name, m_line, "illegal normal format");
        m_data.normals.PushBack({v[0], v[1], v[2]});
    }

    void ReadTexcoord(const Fields& fields)
    {
        float v[3] = {0.0f, 0.0f, 0.0f};
        if (ReadFloats(fields, v, 3) < 1)
            return Report(m_name, m_line, "illegal vertex texture format");
        m_data.texcoords.PushBack({v[0], v[1], v[2]});
    }

    // The corners make a fan around the first one; a face with any bad corner adds nothing.
    void ReadFace(std::string_view rest, const Fields& fields)
    {
        u32 mask = rest.find("//") != std::string_view::npos ? ObjTriangle::WithNormals
            : rest.find('/') != std::string_view::npos       ? ObjTriangle::WithAll
                                                             : ObjTriangle::PositionsOnly;
        if (fields.Size() < 3)
            return Report(m_name, m_line, "illegal face format");
        m_corners.Clear();
        for (std::size_t i = 0; i < fields.Size(); ++i) {
            Corner corner;
            if (!ReadCorner(fields[i], corner) || !IndexInRange(corner.position, m_data.positions.Size(), false)
                || !IndexInRange(corner.texcoord, m_data.texcoords.Size(), true)
                || !IndexInRange(corner.normal, m_data.normals.Size(), true))
                return Report(m_name, m_line, "illegal face format");
            if (corner.position > MaxIndex || corner.texcoord > MaxIndex || corner.normal > MaxIndex)
                return Report(m_name, m_line, "index above 65535");
            m_corners.PushBack(corner);
        }
        for (std::size_t k = 2; k < m_corners.Size(); ++k)
            AddTriangle(m_corners[0], m_corners[k - 1], m_corners[k], mask);
    }

    void AddTriangle(const Corner& a, const Corner& b, const Corner& c, u32 mask)
    {
        const Corner* corners[3] = {&a, &b, &c};
        ObjTriangle triangle;
        for (int i = 0; i < 3; ++i) {
            triangle.position[i] = static_cast<u16>(corners[i]->position);
            triangle.texcoord[i] = static_cast<u16>(corners[i]->texcoord);
            triangle.normal[i] = static_cast<u16>(corners[i]->normal);
        }
        triangle.mask = mask;
        m_data.triangles.PushBack(triangle);
    }

    const char* m_name;
    ObjData& m_data;
    int m_line = 0;
    std::string m_rest;
    Fields m_fields;
    Array<Corner> m_corners;
};

bool IsLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

}

ObjData ReadObjText(const char* name, const char* text, std::size_t length)
{
    ObjData data;
    if (!text)
        return data;
    const char* zero = static_cast<const char*>(std::memchr(text, '\0', length));
    std::size_t end = zero ? static_cast<std::size_t>(zero - text) : length;

    Reader reader(name ? name : "", data);
    std::size_t i = 0;
    while (i < end) {
        while (i < end && IsLineBreak(text[i]))
            ++i;
        if (i == end)
            break;
        std::size_t start = i;
        while (i < end && !IsLineBreak(text[i]))
            ++i;
        reader.ReadLine(std::string_view(text + start, i - start));
    }
    return data;
}

}
