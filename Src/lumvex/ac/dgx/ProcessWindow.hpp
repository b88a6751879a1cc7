// ProcessWindow.hpp: runs one long task under the host's process window, showing the task's
// progress as a percentage.
#pragma once

#include "APISelectors.hpp"
#include "lumvex/Progress.hpp"

#include <string>
#include <utility>

namespace lumvex::ac::dgx {

class ProcessWindowX {
public:
    // A window titled as the add-on's dialog resource `resId`, read from a modal dialog made
    // and destroyed at once, never shown.
    explicit ProcessWindowX(short resId);
    // A window with this title.
    explicit ProcessWindowX(std::u16string title) : title(std::move(title)) {}

    // Runs task(progress) (the task takes a lumvex::IProgress&) with the window open: opened
    // with one phase of maximum 100, updated each time the progress calls back, closed when
    // the task ends. An exception from the task closes the window and passes on; progress is
    // then not ready. The progress callback is cleared on both paths. When the host does not
    // open the window, the task runs without it and nothing more is sent to the window.
    template <class F> void Execute(F&& task) {
        progress = SimpleProgress();
        progress.threshold = 0.01;
        progress.goal = 1.0;
        Int32 phases = 1;
        Int32 maximum = 100;
        Int32 percent = 0;
        const bool open = ACAPI_InterfacePlz(IntSel_IPWD, title, &phases) == NoError;
        try {
            if (open) {
                ACAPI_InterfacePlz(IntSel_SPRP, title, &maximum);
                progress.callback = [this, &maximum, &percent] {
                    percent = Percent(progress.done, progress.goal);
                    ACAPI_InterfacePlz(IntSel_SPRP, title, &maximum);
                    ACAPI_Interface(IntSel_SPRV, &percent);
                };
            }
            task(static_cast<IProgress&>(progress));
        } catch (...) {
            progress.callback = nullptr;
            if (open)
                Close();
            throw;
        }
        progress.ready = true;
        progress.callback = nullptr;
        if (open)
            Close();
    }

    // Closes the window ('CPWD'); a close the host answers with an error is reported.
    static void Close();

    // done / goal as a percentage, rounded half away from zero and limited to at most 100.
    // A non-finite quotient counts as 0.
    static Int32 Percent(double done, double goal);

    // Calls ACAPI_Interface(id, &text as a host string, parameter); answers its result.
    static GSErrCode ACAPI_InterfacePlz(API_InterfaceID id, const std::u16string& text,
                                        void* parameter);

    SimpleProgress progress;
    std::u16string title;
};

} // namespace lumvex::ac::dgx
