// Checks that the includes of engine/ and soundengine/ point the ways tests/layout/*.deps allow.
//   include_check <source root> [<table folder>]
// Prints each refused include and exits with 1 when there is any.
#include "IncludeRules.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: include_check <source root> [<table folder>]\n");
        return 2;
    }
    std::filesystem::path root = argv[1];
    std::filesystem::path tables = argc == 3 ? std::filesystem::path(argv[2]) : root / "tests" / "layout";
    std::size_t problems = 0;
    for (const char* library : {"engine", "soundengine"}) {
        for (const std::string& problem : LayoutCheck::CheckLibraryWithTable(root, tables, library)) {
            std::printf("%s\n", problem.c_str());
            ++problems;
        }
    }
    if (problems != 0) {
        std::printf("%zu problem%s with the include directions\n", problems, problems == 1 ? "" : "s");
        return 1;
    }
    std::printf("includes of engine/ and soundengine/ point the allowed ways\n");
    return 0;
}
