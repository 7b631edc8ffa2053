#pragma once

#include <string>
#include <string_view>

namespace gm::cli {

// The manual pages, made at build time from what --help prints: gmousectl's from its
// command registry, options and settings; gmouse's from the text of `gmouse --help`.
std::string gmousectlManPage();
std::string windowManPage(std::string_view helpText);

}  // namespace gm::cli
