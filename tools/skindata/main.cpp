// gmouse_skindata: the build step that makes the product's data files.
//
//   gmouse_skindata generate <source folder> <staging folder>
//   gmouse_skindata deploy <staging folder> <skin folder> <state folder>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "skindata/skin_data_deployer.h"
#include "skindata/skin_data_generator.h"

namespace {

// Exit status 2 sets a bad command line apart from a failed run, which returns 1.
int usage() {
    std::fputs("usage: gmouse_skindata generate <source folder> <staging folder>\n"
               "       gmouse_skindata deploy <staging folder> <skin folder> <state folder>\n",
               stderr);
    return 2;
}

// Notes go to stdout and errors to stderr. The status is 0 only when the run reported success and
// no error was collected.
int finish(bool ok, const std::vector<std::string>& notes, const std::vector<std::string>& errors) {
    for (const std::string& note : notes) {
        std::printf("gmouse_skindata: %s\n", note.c_str());
    }
    for (const std::string& error : errors) {
        std::fprintf(stderr, "gmouse_skindata: error: %s\n", error.c_str());
    }
    return ok && errors.empty() ? 0 : 1;
}

}  // namespace

// Arguments exclude the program name and the counts must match exactly; anything else prints
// usage. Only deploy gets the notes vector, so generate prints no notes.
int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::vector<std::string> notes;
    std::vector<std::string> errors;
    if (args.size() == 3 && args[0] == "generate") {
        const bool ok = gm::skindata::generateSkinData(std::filesystem::path(args[1]),
                                                       std::filesystem::path(args[2]), errors);
        return finish(ok, notes, errors);
    }
    if (args.size() == 4 && args[0] == "deploy") {
        const bool ok = gm::skindata::deploySkinData(std::filesystem::path(args[1]),
                                                     std::filesystem::path(args[2]),
                                                     std::filesystem::path(args[3]), notes, errors);
        return finish(ok, notes, errors);
    }
    return usage();
}
