// PlanObject.hpp: the common root of the model's attributes and plan elements.
#pragma once

#include "lumvex/VirtualSharedFromThis.hpp"

#include <boost/uuid/uuid.hpp>
#include <iosfwd>
#include <memory>
#include <string>

namespace lumvex {
namespace ac {

class Attribute;
class PlanObjectVisitor;

// An object of the open project as the add-on sees it: plain data that the synchronisation
// layer writes into the project or reads back. Every plan object must be owned by a
// std::shared_ptr (std::make_shared): Accept reaches the object's own pointer through the
// single shared-self base, and throws std::bad_weak_ptr for an object no owner holds.
class PlanObject : public VirtualSharedFromThis<Attribute> {
public:
    // Calls the visitor's overload for the object's own class; a plain PlanObject visits nothing.
    virtual void Accept(PlanObjectVisitor& v);
    // Text for the synchronisation layer's messages.
    virtual std::string DisplayName() const;
    // Writes the object in readable lines; a plain PlanObject writes nothing.
    virtual std::ostream& PrintImpl(std::ostream& os) const;

    // The host guid of the object in standard big-endian uuid byte order once the
    // synchronisation layer has written or read it; all zero in a new object.
    boost::uuids::uuid uuid{};

protected:
    // The shared pointer that owns `self`, cast to its own class; std::bad_weak_ptr when the
    // object is not owned by a shared pointer.
    template <class Self> static std::shared_ptr<Self> SharedSelf(Self* self) {
        VirtualSharedFromThisBase& base = *self;
        return std::dynamic_pointer_cast<Self>(base.shared_from_this());
    }
};

} // namespace ac
} // namespace lumvex
