// ControlX.hpp: the owner of one host dialog object (a panel or an item), the base of the
// toolkit's panels and controls.
#pragma once

#include "lumvex/Exceptions.hpp"

#include <boost/core/noncopyable.hpp>
#include <memory>

namespace lumvex::ac::dgx {

// `Derived` is the control class itself (curiously recurring), `DGObject` the host class it
// owns. Neither copyable nor movable: observers and the host refer to controls by address.
template <class Derived, class DGObject> class ControlX : private boost::noncopyable {
public:
    // Throws LumvexException "Control already initialized!" once the host object exists.
    void CheckNotInitialized() const {
        if (hostObject)
            throw LumvexException("Control already initialized!");
    }

    // The owned host object, null until it is made; the dialogs reach the host operations
    // they need through it.
    std::unique_ptr<DGObject> hostObject;
};

} // namespace lumvex::ac::dgx
