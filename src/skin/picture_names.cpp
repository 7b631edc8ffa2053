/*
 * Maps a page number and a picture state to the skin file holding that whole-window picture, from
 * a fixed table with one row per page.
 */
#include "skin/picture_names.h"

#include <array>

namespace gm {

namespace {

constexpr std::array<std::array<std::string_view, 3>, kPageCount> kPictures{{
    {"main_normal.jpg", "main_over.jpg", "main_down.jpg"},
    {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"},
    {"mac_normal.jpg", "mac_over.jpg", "mac_down.jpg"},
    {"led_normal.jpg", "led_over.jpg", "led_down.jpg"},
}};

}  // namespace

std::string_view PictureFor(int page, PictureState state) {
    if (page < 0 || page >= kPageCount) {
        return {};
    }
    // The state's enum value picks the column, so each row lists its files in the order Normal,
    // Over, Down.
    return kPictures[static_cast<std::size_t>(page)][static_cast<std::size_t>(state)];
}

}  // namespace gm
