// SelectionEventGuard.hpp: prepares the host around the handling of one clicked element.
#pragma once

#include "HostAPI.hpp"

namespace pelmo {

// While it lives: the element's memo is fetched into the caller's record, the floor plan is the
// current database and groups are suspended. Destruction releases the memo and puts the
// database and the group suspension back as they were.
class SelectionEventGuard {
public:
    // Throws lumvex::LumvexException naming the failed step and the host error. The steps done
    // before the failure are undone first (memo released, database and suspension restored).
    SelectionEventGuard(API_Guid element, API_ElementMemo& memo, bool hasMemo,
                        unsigned long long memoMask);
    // Never throws; a restore that fails is written to the session report with the alert and
    // the remaining restore steps are skipped.
    ~SelectionEventGuard();

    SelectionEventGuard(const SelectionEventGuard&) = delete;
    SelectionEventGuard& operator=(const SelectionEventGuard&) = delete;

private:
    // Restores what construction did; false after a reported failure.
    bool _Restore(bool databaseChanged, bool groupsToggled) noexcept;
    bool _RestoreSteps(bool databaseChanged, bool groupsToggled);

    API_ElementMemo* memo;
    API_DatabaseInfo savedDatabase;
    bool savedGroupSuspension = false;
};

} // namespace pelmo
