// ProcessWindow.cpp: the percentage shown and the host call with a title.
#include "lumvex/ac/dgx/ProcessWindow.hpp"

#include "lumvex/ContentCache.hpp"
#include "lumvex/NumericCast.hpp"
#include "lumvex/ac/dgx/DialogX.hpp"
#include "lumvex/ac/interop/HostRelease.hpp"

#include <algorithm>
#include <cmath>

namespace lumvex::ac::dgx {

namespace {
constexpr double kFullPercent = 100;
}

ProcessWindowX::ProcessWindowX(short resId) {
    DialogX<DG::ModalDialog> dialog(resId, ApplicationContentCache::Empty());
    title = dialog.GetTitle();
}

Int32 ProcessWindowX::Percent(double done, double goal) {
    double x = done / goal * kFullPercent;
    if (!std::isfinite(x))
        x = 0;
    // Limited before the conversion, which has no result for huge values.
    x = std::min(x, kFullPercent);
    return std::min<Int32>(TruncateToInt32(x >= 0 ? x + 0.5 : x - 0.5), 100);
}

void ProcessWindowX::Close() {
    if (const GSErrCode err = ACAPI_Interface(IntSel_CPWD))
        interop::ReportReleaseFailure("the process window", err, nullptr);
}

GSErrCode ProcessWindowX::ACAPI_InterfacePlz(API_InterfaceID id, const std::u16string& text,
                                             void* parameter) {
    GS::UniString hostText(text);
    return ACAPI_Interface(id, &hostText, parameter);
}

} // namespace lumvex::ac::dgx
