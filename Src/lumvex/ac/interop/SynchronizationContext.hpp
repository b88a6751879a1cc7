// SynchronizationContext.hpp: writes plan objects into the open project and remembers the
// host identity of every object it wrote or read.
#pragma once

#include "lumvex/Progress.hpp"
#include "lumvex/ac/PlanObject.hpp"
#include "lumvex/ac/interop/SyncTypes.hpp"

#include <boost/functional/hash.hpp>
#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lumvex {
namespace ac {
namespace interop {

namespace detail {
class Model2APIVisitor;
}

class SynchronizationContext {
public:
    class Configuration {
    public:
        virtual ~Configuration() = default;
        virtual std::int32_t GetSyncMode(const PlanObject& object) const;
    };

    // An object whose create or modify the host refused, with the host's code.
    struct SyncFailure {
        std::shared_ptr<PlanObject> object;
        GSErrCode code;
    };

    explicit SynchronizationContext(const Configuration& configuration = Configuration());
    ~SynchronizationContext();
    SynchronizationContext(const SynchronizationContext&) = delete;
    SynchronizationContext& operator=(const SynchronizationContext&) = delete;

    // Writes every object of the range: the goal is the object count, one increment per
    // object. A failed write is kept in Failures() and the loop goes on; an exception leaves
    // it, the objects written before stay written and recorded.
    template <class Range> void Model2API(const Range& objects, IProgress& progress) {
        progress.SetGoal(
            static_cast<double>(std::distance(std::begin(objects), std::end(objects))));
        for (const auto& object : objects) {
            std::shared_ptr<PlanObject> copy = object;
            Model2API(copy);
            progress.Increment(1.0);
        }
    }

    // Writes one object: its own outcome, 0 when no resource writes its class.
    template <class T> SyncResult Model2API(std::shared_ptr<T> object) { return Dispatch(*object); }

    // The proxy recorded for the object; throws LumvexException for a null object or one
    // that this context has not written or read.
    template <class T> const PlanObjectProxy& GetProxy(const std::shared_ptr<T>& object) const {
        return ProxyOf(std::shared_ptr<PlanObject>(object));
    }

    // The proxy recorded for the object, or null.
    template <class T> const PlanObjectProxy* FindProxy(const std::shared_ptr<T>& object) const {
        const auto found = proxies.find(std::shared_ptr<PlanObject>(object));
        return found == proxies.end() ? nullptr : &found->second;
    }

    template <class T>
    void StoreSyncResult(const std::shared_ptr<T>& object, const PlanObjectProxy& proxy,
                         SyncResult result) {
        Store(std::shared_ptr<PlanObject>(object), proxy, result);
    }

    void StoreSyncFailure(const std::shared_ptr<PlanObject>& object, GSErrCode code);

    // Result of the last successful write or read; 0 before the first.
    SyncResult LastResult() const { return lastResult; }
    const std::vector<SyncFailure>& Failures() const { return failures; }
    // The object recorded under the uuid, or null.
    std::shared_ptr<PlanObject> FindByUuid(const boost::uuids::uuid& uuid) const;

private:
    friend class detail::Model2APIVisitor;

    SyncResult Dispatch(PlanObject& object);
    const PlanObjectProxy& ProxyOf(const std::shared_ptr<PlanObject>& object) const;
    void Store(const std::shared_ptr<PlanObject>& object, const PlanObjectProxy& proxy,
               SyncResult result);

    Configuration configuration;
    std::unique_ptr<detail::Model2APIVisitor> visitor;
    SyncResult lastResult{};
    std::unordered_map<std::shared_ptr<PlanObject>, PlanObjectProxy,
                       boost::hash<std::shared_ptr<PlanObject>>>
        proxies;
    std::unordered_map<boost::uuids::uuid, std::shared_ptr<PlanObject>,
                       boost::hash<boost::uuids::uuid>>
        objectsByUuid;
    // Outcome of the object being dispatched; set by the visitor.
    SyncResult visitResult{};
    std::vector<SyncFailure> failures;
};

} // namespace interop
} // namespace ac
} // namespace lumvex
