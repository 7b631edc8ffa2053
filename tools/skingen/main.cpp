/*
 * Reads three option pairs, then renders the skin pictures offscreen through SkinGenerator. It
 * reports each error to stderr and prints the picture count and run time even when the run fails.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QGuiApplication>

#include "skin_generator.h"

// skingen --layouts <folder with INI_CN> --style <skin_style.ini> --out <skin folder>
int main(int argc, char** argv) {
    // Offscreen rendering needs no display. A platform the user has already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string layouts;
    std::string style;
    std::string out;
    // Arguments are taken in option-value pairs. Unknown options are skipped along with their
    // value, and a trailing unpaired argument is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--layouts") layouts = argv[i + 1];
        else if (option == "--style") style = argv[i + 1];
        else if (option == "--out") out = argv[i + 1];
    }
    if (layouts.empty() || style.empty() || out.empty()) {
        std::fprintf(stderr, "usage: skingen --layouts DIR --style FILE --out DIR\n");
        // Exit code 2 means usage, 1 means the generator failed, and 0 means success.
        return 2;
    }
    QGuiApplication app(argc, argv);
    const auto start = std::chrono::steady_clock::now();
    gm::skingen::SkinGenerator generator(layouts, style, out);
    std::vector<std::string> errors;
    const bool ok = generator.run(errors);
    for (const std::string& error : errors) std::fprintf(stderr, "skingen: %s\n", error.c_str());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start).count();
    std::printf("skingen: %d pictures in %lld ms\n", generator.picturesWritten(), static_cast<long long>(ms));
    return ok ? 0 : 1;
}
