// TypeTraits.hpp: small type traits of the framework.
#pragma once

#include <type_traits>

namespace lumvex {

// T without reference and const/volatile.
template <typename T> struct RemoveCR {
    using type = std::remove_cv_t<std::remove_reference_t<T>>;
};

} // namespace lumvex
