// ProcessWindow.hpp: the host's process window ('IPWD', 'SPRP', 'SPRV', 'CPWD' of
// ACAPI_Interface): what each call was passed, by value, and the window's state.
#pragma once

#include "APISelectors.hpp"

#include <string>
#include <vector>

namespace hostsim {

struct ProcessWindowCall {
    std::string selector;  // "IPWD", "SPRP", "SPRV" or "CPWD"
    std::u16string title;  // 'IPWD' and 'SPRP': the title passed; else empty
    bool hasValue = false; // false for 'CPWD' and for a null value pointer
    Int32 value = 0;       // phases ('IPWD'), maximum ('SPRP') or value ('SPRV')
};
// Every process-window call since the last Reset, in order. A call that an injected fault
// answered is not in it (the window did not see it).
const std::vector<ProcessWindowCall>& ProcessWindowLog();

struct ProcessWindowState {
    bool open = false;
    std::u16string title;
    Int32 phases = 0;
    Int32 maximum = 0;
    Int32 value = 0; // limited to at most the maximum
    int opened = 0;  // times opened since the last Reset
};
const ProcessWindowState& ProcessWindow();

namespace detail {
// ACAPI_Interface's behaviour for the four process-window selectors. A phase or value while
// the window is closed, and an open window opened again, are recorded as misuse.
GSErrCode ProcessWindowSelector(API_InterfaceID code, void* par1, void* par2);
bool IsProcessWindowSelector(API_InterfaceID code);
} // namespace detail

} // namespace hostsim
