// MatchVisitor.hpp: a variant visitor made of one callable, with a default for the rest.
#pragma once

#include <boost/variant/static_visitor.hpp>
#include <type_traits>
#include <utility>

namespace lumvex {
namespace detail {

// Calls F on the alternatives it accepts and returns its result; every other alternative gives
// a value-initialised Result (a null pointer for pointer results).
template <typename Result, typename F> class MatchVisitor : public boost::static_visitor<Result> {
public:
    explicit MatchVisitor(F f) : callable(std::move(f)) {}

    template <typename U> Result operator()(const U& value) const {
        if constexpr (std::is_invocable<const F&, const U&>::value)
            return callable(value);
        else
            return Result();
    }

private:
    F callable;
};

template <typename Result, typename F> MatchVisitor<Result, F> MakeMatchVisitor(F f) {
    return MatchVisitor<Result, F>(std::move(f));
}

} // namespace detail
} // namespace lumvex
