// DynamicPtrCast.hpp: a range adaptor that sees shared pointers as pointers to a derived class.
#pragma once

#include <boost/range/adaptor/transformed.hpp>
#include <memory>

namespace lumvex {
namespace ranges {

// std::dynamic_pointer_cast from From to To as a function object; an object that is not a To
// gives an empty pointer.
template <class From, class To> struct DynamicPtrCast {
    using result_type = std::shared_ptr<To>;
    std::shared_ptr<To> operator()(const std::shared_ptr<From>& p) const {
        return std::dynamic_pointer_cast<To>(p);
    }
};

// A lazy view of a range of std::shared_ptr<From> as std::shared_ptr<To>.
template <class From, class To, class Range>
using DynamicPtrCastRange = boost::transformed_range<DynamicPtrCast<From, To>, Range>;

template <class From, class To, class Range>
DynamicPtrCastRange<From, To, Range> CastAll(Range& range) {
    return boost::adaptors::transform(range, DynamicPtrCast<From, To>());
}

} // namespace ranges
} // namespace lumvex
