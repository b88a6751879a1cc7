// AddOnHost.hpp: the test-facing side of what the host does with a loaded add-on: its
// registered palettes and project-event subscription, and the host's own calls of the add-on's
// menu handler, palette callbacks and event handler.
#pragma once

#include "APIAddOnCalls.hpp"

#include <optional>
#include <vector>

namespace hostsim {

struct RegisteredPalette {
    Int32 referenceID = 0;
    APIPaletteControlCallBackProc callBack = nullptr;
    GSFlags controlFlags = 0;
    GS::Guid guid;
};
// The palettes registered now, in the order registered.
const std::vector<RegisteredPalette>& RegisteredPalettes();
std::optional<RegisteredPalette> FindRegisteredPalette(Int32 referenceID);

// The events subscribed to (0 when none) and the handler.
GSFlags ProjectEventMask();
APIProjectEventHandlerProc ProjectEventHandler();

// The host's calls into the add-on. Each answers what the add-on answered; an exception that
// the add-on lets out is recorded as escaped and answers APIERR_GENERAL.
//
// The menu handler installed for menuResID with that menu and item; APIERR_BADID when none is
// installed.
GSErrCode RunMenuCommand(short menuResID, short itemIndex = 1);
// The palette's callback; APIERR_BADID when no palette of the id is registered.
GSErrCode SendPaletteMessage(Int32 referenceID, API_PaletteMessageID message, long long param = 0);
// The subscribed handler when the event is in the mask; otherwise nothing happens and 0 is
// answered (the host delivers only what was subscribed).
GSErrCode FireProjectEvent(API_NotifyEventID event, Int32 param = 0);

} // namespace hostsim
