// TexturePainter: paints every texture of a description into PNG files under a folder, or, on a
// malformed description, names its line, writes nothing and exits with 1.
//   TexturePainter <description.tex> <output folder>
#include "StagedFiles.h"
#include "TextureScript.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: TexturePainter <description.tex> <output folder>\n");
        return 2;
    }
    const std::string file = argv[1];
    std::string text;
    if (!Content::ReadWholeFile(file, text)) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 1;
    }
    std::vector<Content::PaintedTexture> textures;
    Content::ScriptError error;
    if (!Content::PaintTextures(text, textures, error)) {
        std::fprintf(stderr, "%s\n", error.Describe(file).c_str());
        return 1;
    }
    std::vector<Content::OutputFile> outputs;
    for (const Content::PaintedTexture& texture : textures)
        outputs.push_back({std::filesystem::path(argv[2]) / texture.path, texture.canvas.EncodePng()});
    std::string failure;
    if (!Content::WriteAllOrNone(outputs, failure)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), failure.c_str());
        return 1;
    }
    return 0;
}
