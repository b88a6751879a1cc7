// APIResource.hpp: the resource base that carries one host record between a model object
// and the project, with the common write and read-back flows.
#pragma once

#include "lumvex/ac/interop/SyncTypes.hpp"
#include "lumvex/ac/interop/SynchronizationContext.hpp"

#include <memory>

namespace lumvex {
namespace ac {
namespace interop {

class APIResourceBase {
public:
    virtual ~APIResourceBase() = default;
};

template <class T> class APIResource : public APIResourceBase {
public:
    // Host identity held in the record after a create, modify or read.
    virtual PlanObjectProxy GetProxy() const = 0;
    virtual API_Guid* APIGuid() = 0;
    virtual void Model2ApiImpl(T& object, SynchronizationContext& context) = 0;
    virtual void Api2ModelImpl(T& object, SynchronizationContext& context,
                               DefinititionLevel level) {}
    virtual GSErrCode CreateAPIObjectImpl() = 0;
    virtual GSErrCode ModifyAPIObjectImpl() = 0;
    // Resources without a search of their own cannot be read back.
    virtual GSErrCode SearchAPIObjectImpl(DefinititionLevel level) { return kSearchNotSupported; }

    // Create, else modify when the name exists. A refused write is recorded as a failure in
    // the context and answers Failed; a write outside an undoable command throws.
    virtual SyncResult Model2Api(const std::shared_ptr<T>& object,
                                 SynchronizationContext& context) {
        Model2ApiImpl(*object, context);
        SyncResult result;
        GSErrCode err = CreateAPIObjectImpl();
        if (err == APIERR_ATTREXIST) {
            err = ModifyAPIObjectImpl();
            result = SyncResult::Modified;
        } else {
            result = SyncResult::Created;
        }
        if (err == APIERR_REFUSEDCMD)
            throw SyncException(APIERR_REFUSEDCMD,
                                "I'm afraid, you forgot to open an undoable session, Pilot!");
        if (err != NoError) {
            context.StoreSyncFailure(object, err);
            return SyncResult::Failed;
        }
        const PlanObjectProxy proxy = GetProxy();
        object->uuid = GuidToUuid(*APIGuid());
        context.StoreSyncResult(object, proxy, result);
        return result;
    }

    // Finds the host object, fills the model object from it and records it as imported.
    void Api2Model(const std::shared_ptr<T>& object, SynchronizationContext& context,
                   DefinititionLevel level) {
        const GSErrCode err = SearchAPIObjectImpl(level);
        if (err != NoError)
            throw SyncException(err, "Model2Api or Api2Model synchronization failed!");
        Api2ModelImpl(*object, context, level);
        object->uuid = GuidToUuid(*APIGuid());
        context.StoreSyncResult(object, GetProxy(), SyncResult::Imported);
    }
};

} // namespace interop
} // namespace ac
} // namespace lumvex
