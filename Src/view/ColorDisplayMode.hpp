// ColorDisplayMode.hpp: an entry of the colour manager's display-mode pop-up.
#pragma once

#include <string>

namespace pelmo::dialogs {

// Shows colours by name (string 26030/1) or by NCS code (26030/2); the entry holds its text.
struct ColorDisplayMode {
    std::u16string text;

    bool operator==(const ColorDisplayMode& other) const { return text == other.text; }
};

} // namespace pelmo::dialogs
