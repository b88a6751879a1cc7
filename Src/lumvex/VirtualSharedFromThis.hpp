// VirtualSharedFromThis.hpp: shared-from-this for class lattices. Every instance of the
// template shares one virtual base, so a class with several such bases holds one weak
// self-pointer and each base yields a shared pointer of its own type.
#pragma once

#include <memory>

namespace lumvex {

class VirtualSharedFromThisBase : public std::enable_shared_from_this<VirtualSharedFromThisBase> {
public:
    virtual ~VirtualSharedFromThisBase() = default;
};

template <typename T> class VirtualSharedFromThis : public virtual VirtualSharedFromThisBase {
public:
    // Throws std::bad_weak_ptr when no shared_ptr owns the object.
    std::shared_ptr<T> shared_from_this() {
        return std::dynamic_pointer_cast<T>(VirtualSharedFromThisBase::shared_from_this());
    }
    std::shared_ptr<const T> shared_from_this() const {
        return std::dynamic_pointer_cast<const T>(VirtualSharedFromThisBase::shared_from_this());
    }
};

} // namespace lumvex
