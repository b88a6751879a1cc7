/*
 * Writes plan objects into the host project through a visitor that holds this context. Dispatch
 * clears visitResult and returns what the visitor left there. The visitor records outcomes through
 * Store or StoreSyncFailure, and Store files each proxy under the object's pointer and each object
 * under its uuid.
 */
#include "lumvex/ac/interop/SynchronizationContext.hpp"

#include "lumvex/Exceptions.hpp"
#include "lumvex/ac/interop/Model2APIVisitor.hpp"
#include "lumvex/ac/interop/Stringize.hpp"

namespace lumvex {
namespace ac {
namespace interop {

// Ignores the object, so every object gets the same mode.
std::int32_t SynchronizationContext::Configuration::GetSyncMode(const PlanObject&) const {
    return 2;
}

SynchronizationContext::SynchronizationContext(const Configuration& configuration)
    : configuration(configuration), visitor(std::make_unique<detail::Model2APIVisitor>(this)) {
    // Each map rehashes once it holds more elements than buckets.
    proxies.max_load_factor(1.0f);
    objectsByUuid.max_load_factor(1.0f);
}

SynchronizationContext::~SynchronizationContext() = default;

SyncResult SynchronizationContext::Dispatch(PlanObject& object) {
    // Nested writes (a material's fill) dispatch inside this one; the visitor sets the
    // outcome after they are done, so what is read here is this object's own.
    visitResult = SyncResult{};
    object.Accept(*visitor);
    return visitResult;
}

const PlanObjectProxy&
SynchronizationContext::ProxyOf(const std::shared_ptr<PlanObject>& object) const {
    if (!object)
        throw LumvexException("SynchronizationContext.GetProxy(): obj is null!");
    // The key is the shared pointer, so only a pointer to this same object matches, not an equal
    // copy.
    const auto found = proxies.find(object);
    if (found == proxies.end())
        throw LumvexException(lumvex::detail::Stringize([&object](std::ostream& os) {
            os << "SynchronizationContext.GetProxy(): " << object->DisplayName()
               << " not imported yet :(";
        }));
    return found->second;
}

void SynchronizationContext::Store(const std::shared_ptr<PlanObject>& object,
                                   const PlanObjectProxy& proxy, SyncResult result) {
    proxies[object] = proxy;
    // A later object with the same uuid replaces this one here, while both keep their proxies.
    objectsByUuid[object->uuid] = object;
    // Only successful stores move lastResult; a failure leaves it as it was.
    lastResult = result;
}

void SynchronizationContext::StoreSyncFailure(const std::shared_ptr<PlanObject>& object,
                                              GSErrCode code) {
    failures.push_back(SyncFailure{object, code});
}

std::shared_ptr<PlanObject>
SynchronizationContext::FindByUuid(const boost::uuids::uuid& uuid) const {
    const auto found = objectsByUuid.find(uuid);
    return found == objectsByUuid.end() ? nullptr : found->second;
}

} // namespace interop
} // namespace ac
} // namespace lumvex
