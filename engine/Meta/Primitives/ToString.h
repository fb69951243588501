#pragma once
// The text forms of the primitive types: how a number or a flag is written into a StringBuilder
// and read from the front of a cursor. These are what the data files hold for every leaf number.
#include "Containers/Range.h"
#include "Meta/PrimitiveTypes.h"
#include "Meta/Special/DerivedMetaSpecialStringize.h"

namespace Orlavane {

class StringBuilder;

#define LF_PRIMITIVE_TEXT_FORM(Type)                                                                                   \
    template <>                                                                                                        \
    struct TextForm<Type> {                                                                                            \
        static void Write(Type value, StringBuilder& builder);                                                         \
        static void Read(Type& value, StringRange& cursor);                                                            \
    };

LF_PRIMITIVE_TEXT_FORM(bool)
LF_PRIMITIVE_TEXT_FORM(i8)
LF_PRIMITIVE_TEXT_FORM(i16)
LF_PRIMITIVE_TEXT_FORM(i32)
LF_PRIMITIVE_TEXT_FORM(i64)
LF_PRIMITIVE_TEXT_FORM(u8)
LF_PRIMITIVE_TEXT_FORM(u16)
LF_PRIMITIVE_TEXT_FORM(u32)
LF_PRIMITIVE_TEXT_FORM(u64)
LF_PRIMITIVE_TEXT_FORM(float)
LF_PRIMITIVE_TEXT_FORM(double)

#undef LF_PRIMITIVE_TEXT_FORM

// A number read as a double from the front of cursor (the reading of "double").
double ReadNumber(StringRange& cursor);

// While one lives on this thread, "float" and "double" are written in the shortest form that reads
// back to the same value and read exactly, for files whose numbers must come back whole (the
// player's saved places). Other files keep six significant digits.
class ExactFloatText {
public:
    ExactFloatText();
    ~ExactFloatText();
    ExactFloatText(const ExactFloatText&) = delete;
    ExactFloatText& operator=(const ExactFloatText&) = delete;

private:
    bool m_wasExact;
};

}
