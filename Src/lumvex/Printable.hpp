// Printable.hpp: the printing interface of catalogue elements.
#pragma once

#include <ostream>

namespace lumvex {

// T is the class that derives from it. The derived class frames the printed text; PrintImpl
// writes the object's own fields. Objects are never destroyed through a Printable pointer.
template <typename T> class Printable {
public:
    virtual void PrintImpl(std::ostream& out) const = 0;

protected:
    Printable() = default;
    Printable(const Printable&) = default;
    Printable& operator=(const Printable&) = default;
    ~Printable() = default;
};

} // namespace lumvex
