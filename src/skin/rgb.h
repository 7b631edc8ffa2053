#pragma once

namespace gm {

// A colour of the program's own drawing, as 8-bit channels.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace gm
