// Shader stages compiled from GLSL at run time, one separable program per stage in one pipeline,
// with the constants of each stage's one uniform block.
#include "Containers/FailIf.h"
#include "Containers/ReportError.h"
#include "Containers/ThreadGuard.h"
#include "Graphics/GL/GLDevice.h"
#include "Shared/OutputManager.h"

#include <cstring>
#include <string>
#include <string_view>

namespace Orlavane {

namespace {

GLenum StageType(int stage)
{
    return stage == ShaderStage::Vertex  ? GL_VERTEX_SHADER
        : stage == ShaderStage::Geometry ? GL_GEOMETRY_SHADER
                                         : GL_FRAGMENT_SHADER;
}

GLuint& StageProgram(ShaderData& shader, int stage)
{
    return stage == ShaderStage::Vertex  ? shader.vertexShader
        : stage == ShaderStage::Geometry ? shader.geometryShader
                                         : shader.pixelShader;
}

// The compiler's or the linker's text about a shader or a program.
std::string InfoLog(
    GLuint object, void (*getLength)(GLuint, GLenum, GLint*), void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*))
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0)
        getLog(object, length, nullptr, log.data());
    return log.c_str();
}

// A separable program of one stage; 0 with the compiler's or linker's text in log on failure.
GLuint BuildProgram(GLenum type, const char* source, GLint length, std::string& log)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    GLuint program = glCreateProgram();
    glProgramParameteri(program, GL_PROGRAM_SEPARABLE, GL_TRUE);
    glAttachShader(program, shader);
    glLinkProgram(program);
    glDetachShader(program, shader);
    glDeleteShader(shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

struct UniformShape {
    int columns;
    int rows;
    int scalarBytes;
};

// Columns and rows of a plain uniform type; false for opaque types (samplers, images ...).
bool ShapeOf(GLenum type, UniformShape& shape)
{
    switch (type) {
    case GL_FLOAT:
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_BOOL:
        shape = {1, 1, 4};
        return true;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_UNSIGNED_INT_VEC2:
    case GL_BOOL_VEC2:
        shape = {1, 2, 4};
        return true;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_UNSIGNED_INT_VEC3:
    case GL_BOOL_VEC3:
        shape = {1, 3, 4};
        return true;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_UNSIGNED_INT_VEC4:
    case GL_BOOL_VEC4:
        shape = {1, 4, 4};
        return true;
    case GL_DOUBLE:
        shape = {1, 1, 8};
        return true;
    case GL_DOUBLE_VEC2:
        shape = {1, 2, 8};
        return true;
    case GL_DOUBLE_VEC3:
        shape = {1, 3, 8};
        return true;
    case GL_DOUBLE_VEC4:
        shape = {1, 4, 8};
        return true;
    case GL_FLOAT_MAT2:
        shape = {2, 2, 4};
        return true;
    case GL_FLOAT_MAT3:
        shape = {3, 3, 4};
        return true;
    case GL_FLOAT_MAT4:
        shape = {4, 4, 4};
        return true;
    case GL_FLOAT_MAT2x3:
        shape = {2, 3, 4};
        return true;
    case GL_FLOAT_MAT2x4:
        shape = {2, 4, 4};
        return true;
    case GL_FLOAT_MAT3x2:
        shape = {3, 2, 4};
        return true;
    case GL_FLOAT_MAT3x4:
        shape = {3, 4, 4};
        return true;
    case GL_FLOAT_MAT4x2:
        shape = {4, 2, 4};
        return true;
    case GL_FLOAT_MAT4x3:
        shape = {4, 3, 4};
        return true;
    default:
        return false;
    }
}

// The bytes a constant spans in the buffer: the last array element and the last matrix row (or
// column) take only what they hold, as the reflection of D3D reports them.
u32 ConstantSize(const UniformShape& shape, GLint arraySize, GLint arrayStride, GLint matrixStride, bool rowMajor)
{
    u32 element;
    if (shape.columns == 1) {
        element = static_cast<u32>(shape.rows * shape.scalarBytes);
    } else {
        int lines = rowMajor ? shape.rows : shape.columns;
        int perLine = rowMajor ? shape.columns : shape.rows;
        element = static_cast<u32>((lines - 1) * matrixStride + perLine * shape.scalarBytes);
    }
    if (arraySize > 1)
        element += static_cast<u32>((arraySize - 1) * arrayStride);
    return element;
}

// Reads where each constant of the program's one block lies, and makes the buffer behind it,
// bound at the stage's own binding point.
void ReflectConstants(GLuint program, int stage, ShaderConstants& constants)
{
    LF_FAIL_IF(constants.reflected, void(), "Already initialized!");
    constants.reflected = true;
    GLint blocks = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM_BLOCK, GL_ACTIVE_RESOURCES, &blocks);
    if (blocks > 1)
        LF_ERROR("There are %i constant buffers! There can only be one!", blocks);

    GLint uniforms = 0;
    glGetProgramInterfaceiv(program, GL_UNIFORM, GL_ACTIVE_RESOURCES, &uniforms);
    for (GLint i = 0; i < uniforms; ++i) {
        const GLenum properties[] = {
            GL_BLOCK_INDEX, GL_OFFSET, GL_TYPE, GL_ARRAY_SIZE, GL_ARRAY_STRIDE, GL_MATRIX_STRIDE, GL_IS_ROW_MAJOR};
        GLint values[7] = {};
        glGetProgramResourceiv(program, GL_UNIFORM, static_cast<GLuint>(i), 7, properties, 7, nullptr, values);
        char name[256] = {};
        glGetProgramResourceName(program, GL_UNIFORM, static_cast<GLuint>(i), sizeof name, nullptr, name);
        if (char* bracket = std::strstr(name, "[0]"); bracket && bracket[3] == '\0')
            *bracket = '\0';
        UniformShape shape;
        if (!ShapeOf(static_cast<GLenum>(values[2]), shape))
            continue;
        if (values[0] < 0) {
            LF_ERROR("Uniform '%s' is outside the constant buffer and can't be set!", name);
            continue;
        }
        if (values[0] != 0)
            continue;
        ConstantVariable variable;
        variable.offset = static_cast<u32>(values[1]);
        variable.size = ConstantSize(shape, values[3], values[4], values[5], values[6] != 0);
        constants.variables.Insert(String::FromCString(name), variable);
    }
    if (blocks < 1)
        return;

    const GLenum sizeProperty = GL_BUFFER_DATA_SIZE;
    GLint size = 0;
    glGetProgramResourceiv(program, GL_UNIFORM_BLOCK, 0, 1, &sizeProperty, 1, nullptr, &size);
    glUniformBlockBinding(program, 0, static_cast<GLuint>(stage));
    constants.data.Resize(static_cast<std::size_t>(size));
    std::memset(constants.data.Data(), 0, constants.data.Size());
    glCreateBuffers(1, &constants.buffer);
    glNamedBufferData(constants.buffer, size, constants.data.Data(), GL_DYNAMIC_DRAW);
    if (!CheckGL("GetDevice()->CreateBuffer(&buffer_desc, &data, &m_buffer)")) {
        glDeleteBuffers(1, &constants.buffer);
        constants.buffer = 0;
    }
    constants.dirty = false;
}

Handle<ShaderData> CreateShader(const char* source, std::size_t length, String& error, int stage)
{
    if (!Ready())
        return Handle<ShaderData>();
    Handle<ShaderData> shader = Handle<ShaderData>::Make();
    GraphicsContext::CompileShader(source, length, shader, error, stage);
    return shader;
}

}

bool GraphicsContext::CompileShader(
    const char* source, std::size_t length, const Handle<ShaderData>& shader, String& error, int stage)
{
    if (!Ready() || !shader.Valid() || stage < ShaderStage::Vertex || stage > ShaderStage::Pixel)
        return false;
    // The text may come with its terminating zero, which is no part of the source.
    while (length > 0 && source[length - 1] == '\0')
        --length;
    std::string log;
    GLuint program = BuildProgram(StageType(stage), source ? source : "", static_cast<GLint>(length), log);
    if (!program) {
        if (log.empty())
            log = "The shader did not compile.";
        error = String::FromCString(log.c_str());
        if (OutputManager* manager = OutputManager::Instance())
            manager->Print("Shader Compile Error:\n%s", log.c_str());
        return false;
    }
    GLuint& slot = StageProgram(*shader, stage);
    glDeleteProgram(slot);
    slot = program;
    ReflectConstants(program, stage, shader->constants);
    if (stage == ShaderStage::Pixel)
        shader->pixelMayDiscard =
            std::string_view(source ? source : "", length).find("discard") != std::string_view::npos;
    return true;
}

Handle<ShaderData> GraphicsContext::CreateVertexShader(const char* source, std::size_t length, String& error)
{
    LF_ASSERT_MAIN_THREAD();
    return CreateShader(source, length, error, ShaderStage::Vertex);
}

Handle<ShaderData> GraphicsContext::CreatePixelShader(const char* source, std::size_t length, String& error)
{
    LF_ASSERT_MAIN_THREAD();
    return CreateShader(source, length, error, ShaderStage::Pixel);
}

Handle<ShaderData> GraphicsContext::CreateGeometryShader(const char* source, std::size_t length, String& error)
{
    LF_ASSERT_MAIN_THREAD();
    return CreateShader(source, length, error, ShaderStage::Geometry);
}

bool GraphicsContext::BindShader(const Handle<ShaderData>& shader)
{
    if (!Ready() || !shader.Valid())
        return false;
    GLDevice& d = Device();
    bool any = false;
    const struct {
        int stage;
        GLbitfield bit;
    } stages[] = {{ShaderStage::Pixel, GL_FRAGMENT_SHADER_BIT}, {ShaderStage::Vertex, GL_VERTEX_SHADER_BIT},
        {ShaderStage::Geometry, GL_GEOMETRY_SHADER_BIT}};
    for (const auto& s : stages) {
        GLuint program = StageProgram(*shader, s.stage);
        if (!program)
            continue;
        glUseProgramStages(d.pipeline, s.bit, program);
        d.boundShaders[s.stage] = shader;
        any = true;
    }
    return any;
}

void GraphicsContext::UnbindGeometryShader()
{
    if (!Ready())
        return;
    GLDevice& d = Device();
    glUseProgramStages(d.pipeline, GL_GEOMETRY_SHADER_BIT, 0);
    d.boundShaders[ShaderStage::Geometry].Release();
}

const Handle<ShaderData>& GraphicsContext::GetBoundShader(int stage)
{
    static const Handle<ShaderData> none;
    if (stage < ShaderStage::Vertex || stage > ShaderStage::Pixel)
        return none;
    return Device().boundShaders[stage];
}

bool GraphicsContext::SetConstant(ShaderConstants& constants, const String& name, const void* bytes, u32 size)
{
    if (constants.data.Empty())
        return false;
    const auto* cell = constants.variables.Find(name);
    if (!cell)
        return false;
    const ConstantVariable& variable = cell->value;
    LF_FAIL_IF(size != variable.size, false, "Given size %u doesn't match constant '%s' size %u", size, name.CStr(),
        variable.size);
    u8* target = constants.data.Data() + variable.offset;
    if (std::memcmp(target, bytes, size) == 0)
        return true;
    std::memcpy(target, bytes, size);
    constants.dirty = true;
    return true;
}

}
