// SelectionEventGuard.cpp: memo, current database and group suspension around one click.
#include "controllers/SelectionEventGuard.hpp"

#include "lumvex/Exceptions.hpp"
#include "lumvex/TextConversion.hpp"
#include "lumvex/ac/interop/ErrorNames.hpp"
#include "lumvex/ac/interop/HostRelease.hpp"
#include "lumvex/ac/interop/ReportWriter.hpp"

#include <cstring>
#include <exception>
#include <string>

namespace pelmo {
namespace {

constexpr Int32 kFloorPlan = 1;

// With an empty element list, the call switches the suspension state. Callers therefore read the
// current state before calling it.
GSErrCode ToggleGroupSuspension() {
    return ACAPI_Element_Tool(GS::Array<API_Guid>(), ToolSel_SUSP, nullptr);
}

std::string Failure(const char* what, GSErrCode error) {
    return what + lumvex::ac::interop::GetErrorName(error);
}

// Swallows every exception so that it can be used from noexcept restore paths.
void ReportText(const std::string& text) noexcept {
    try {
        lumvex::ac::interop::WriteReportText(lumvex::U(text + "\n"), true);
    } catch (...) {
        // Nothing is left to tell the user with.
    }
}

// Composing the message can itself throw, so it is guarded as well.
void ReportFailure(const char* what, GSErrCode error) noexcept {
    try {
        ReportText(Failure(what, error));
    } catch (...) {
    }
}

} // namespace

SelectionEventGuard::SelectionEventGuard(API_Guid element, API_ElementMemo& memo, bool hasMemo,
                                         unsigned long long memoMask)
    : memo(&memo) {
    std::memset(&savedDatabase, 0, sizeof savedDatabase);
    // The caller's record is cleared before anything else, so a memo that is never fetched is
    // released from a zeroed record.
    std::memset(&memo, 0, sizeof memo);
    bool databaseChanged = false;
    bool groupsToggled = false;
    // Every failing step throws through fail and lands in the catch below. Only steps whose flag
    // has already been set are undone there.
    const auto fail = [](const char* what, GSErrCode error) {
        throw lumvex::LumvexException(Failure(what, error));
    };
    // An error code or an exception of any step undoes the steps before it.
    try {
        if (hasMemo)
            if (GSErrCode e = ACAPI_Element_GetMemo(element, &memo, memoMask))
                fail("Cannot obtain memo: ", e);
        if (GSErrCode e = ACAPI_Database(DbSel_GDAT, &savedDatabase))
            fail("Cannot query current database type: ", e);
        // The database is switched only when it is not already the floor plan, and databaseChanged
        // records that it was.
        if (savedDatabase.typeID != kFloorPlan) {
            API_DatabaseInfo floorPlan;
            std::memset(&floorPlan, 0, sizeof floorPlan);
            floorPlan.typeID = kFloorPlan;
            if (GSErrCode e = ACAPI_Database(DbSel_CDAT, &floorPlan))
                fail("Cannot change the current database: ", e);
            databaseChanged = true;
        }
        if (GSErrCode e = ACAPI_Environment(EnvSel_ISSG, &savedGroupSuspension))
            fail("Cannot query the current group suspension settings: ", e);
        // Groups are toggled only when they were not already suspended.
        if (!savedGroupSuspension) {
            if (GSErrCode e = ToggleGroupSuspension())
                fail("Cannot change the group suspension settings: ", e);
            groupsToggled = true;
        }
    } catch (...) {
        // Restores only the steps completed so far and then rethrows the original exception.
        _Restore(databaseChanged, groupsToggled);
        throw;
    }
}

// Construction succeeded, so the database was switched exactly when the saved type is not the
// floor plan. Passing true for groups is harmless: _RestoreSteps toggles only when the current
// state differs from the saved one.
SelectionEventGuard::~SelectionEventGuard() { _Restore(savedDatabase.typeID != kFloorPlan, true); }

bool SelectionEventGuard::_Restore(bool databaseChanged, bool groupsToggled) noexcept {
    try {
        return _RestoreSteps(databaseChanged, groupsToggled);
    } catch (const std::exception& e) {
        ReportText(std::string("Cannot restore the host after a paint click: ") + e.what());
    } catch (...) {
        ReportText("Cannot restore the host after a paint click: unknown exception");
    }
    return false;
}

bool SelectionEventGuard::_RestoreSteps(bool databaseChanged, bool groupsToggled) {
    // The memo is released first, so it is freed even when a later restore step fails.
    lumvex::ac::interop::ReleaseElementMemo(*memo);
    if (databaseChanged)
        if (GSErrCode e = ACAPI_Database(DbSel_CDAT, &savedDatabase)) {
            ReportFailure("Cannot change the current database: ", e);
            return false;
        }
    if (!groupsToggled)
        return true;
    bool suspended = false;
    // The state is read again rather than assumed, because toggling flips whatever state is
    // current.
    if (GSErrCode e = ACAPI_Environment(EnvSel_ISSG, &suspended)) {
        ReportFailure("Cannot query the current group suspension settings: ", e);
        return false;
    }
    if (suspended != savedGroupSuspension)
        if (GSErrCode e = ToggleGroupSuspension()) {
            ReportFailure("Cannot change back the group suspension settings: ", e);
            return false;
        }
    return true;
}

} // namespace pelmo
