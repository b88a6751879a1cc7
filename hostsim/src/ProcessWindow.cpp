// ProcessWindow.cpp: the host's process window and the log of what it was passed.
#include "hostsim/ProcessWindow.hpp"

#include "hostsim/Detail.hpp"

#include <algorithm>

namespace hostsim {
namespace {

// The log of every call and the window's current state. Both are emptied on reset.
struct WindowState {
    std::vector<ProcessWindowCall> log;
    ProcessWindowState window;
};

WindowState& State() {
    static WindowState state;
    return state;
}

const bool registered = detail::OnReset([] { State() = WindowState(); });

// Misuse is only recorded; the caller goes on and applies the call.
void RequireOpen(const char* selector) {
    if (!State().window.open)
        detail::RecordMisuse(std::string("ACAPI_Interface '") + selector +
                             "' while no process window is open");
}

} // namespace

const std::vector<ProcessWindowCall>& ProcessWindowLog() { return State().log; }
const ProcessWindowState& ProcessWindow() { return State().window; }

bool detail::IsProcessWindowSelector(API_InterfaceID code) {
    return code == IntSel_IPWD || code == IntSel_SPRP || code == IntSel_SPRV || code == IntSel_CPWD;
}

GSErrCode detail::ProcessWindowSelector(API_InterfaceID code, void* par1, void* par2) {
    ProcessWindowCall call;
    const auto* title = static_cast<const GS::UniString*>(par1);
    // SPRV passes its number in par1. IPWD and SPRP pass the title in par1 and the number in par2.
    const auto* number = static_cast<const Int32*>(code == IntSel_SPRV ? par1 : par2);
    // CPWD reads neither parameter.
    if (code != IntSel_SPRV && code != IntSel_CPWD && title != nullptr)
        call.title = title->Units();
    if (code != IntSel_CPWD && number != nullptr) {
        call.hasValue = true;
        call.value = *number;
    }
    ProcessWindowState& window = State().window;
    switch (code) {
    case IntSel_IPWD:
        call.selector = "IPWD";
        if (window.open)
            RecordMisuse("ACAPI_Interface 'IPWD' while the process window is open");
        // IPWD opens even over an open window, resets maximum and value, and counts each opening.
        window.open = true;
        window.title = call.title;
        window.phases = call.value;
        window.maximum = 0;
        window.value = 0;
        ++window.opened;
        break;
    case IntSel_SPRP:
        call.selector = "SPRP";
        RequireOpen("SPRP");
        window.title = call.title;
        window.maximum = call.value;
        window.value = 0;
        break;
    case IntSel_SPRV:
        call.selector = "SPRV";
        RequireOpen("SPRV");
        // The value is clamped to the maximum: with maximum 10, a value of 15 is stored as 10.
        window.value = std::min(call.value, window.maximum);
        break;
    default:
        // Only CPWD reaches here once IsProcessWindowSelector has gated the code. Closing a window
        // that is already closed is not flagged.
        call.selector = "CPWD";
        window.open = false;
        break;
    }
    State().log.push_back(call);
    // Every call except CPWD fails with APIERR_BADPARS when its number is missing, though it has
    // already been logged and applied.
    return call.hasValue || code == IntSel_CPWD ? NoError : APIERR_BADPARS;
}

} // namespace hostsim
