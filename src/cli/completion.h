#pragma once

#include <string>
#include <vector>

namespace gm::cli {

// What the shells offer at the cursor of a gmousectl command line, from the command
// registry, the options of --help and the settings of set. words are the words after
// "gmousectl", the last one the word being completed (may be empty). The reply is the
// candidates that start with it, or one of ":files" and ":dirs" (the shell completes a
// path then). Group, macro and function names come from the folders the line's
// --app-dir (or the default) names; nothing is written.
std::vector<std::string> completeWords(const std::vector<std::string>& words);

// The scripts of the shells: each asks `gmousectl __complete WORDS...` at every Tab.
std::string bashCompletionScript();
std::string zshCompletionScript();
std::string fishCompletionScript();

}  // namespace gm::cli
