#pragma once

#include <functional>
#include <string>
#include <string_view>

// The program's messages in its two interface languages. Every message the program shows
// is known here in Chinese and in English; showMessage() gives the one of the interface
// language once the window has said which language that is.
namespace gm {

// The text in the wanted language: a known message (in either language) becomes its
// counterpart, a message made of a name and a known ending ("'NAME' Double name!")
// keeps the name; any other text stays as it is.
std::u16string messageInLanguage(std::u16string_view text, bool english);

// Where showMessage() and confirm() learn the interface language: true for English.
// Without a source (the command line, tests) texts are shown as they are given.
void setMessageLanguageSource(std::function<bool()> english);
// The text for the current interface language (unchanged without a source).
std::u16string localizedMessage(std::u16string_view text);

}  // namespace gm
